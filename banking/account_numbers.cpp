#include "banking/account_numbers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "banking/csv_file_facts.h"
#include "banking/mt940_parser.h"
#include "banking/statement_chars.h"
#include "banking/statement_labels.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

bool IsDigit(char c) { return IsDigitChar(c); }
bool IsLetter(char c) { return IsAsciiLetterChar(c); }
bool IsLetterOrDigit(char c) { return IsDigit(c) || IsLetter(c); }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// A character of a number's group as ReadAccountWord reads it: a digit,
// or a mask ("*" for any character that hides a digit, "X").
bool IsNumberGroupChar(char c) { return IsDigit(c) || c == '*' || c == 'X' || c == 'x'; }

// A character of an IBAN's group: a letter or digit, or a mask.
bool IsIbanGroupChar(char c) { return IsLetterOrDigit(c) || c == '*'; }

bool IsX(char c) { return c == 'X' || c == 'x'; }

// A character of a number the reader cannot place, as ReadAccountWord
// reads it: neither a digit, a letter, a mask nor a separator of groups.
constexpr char kUnplaced = '?';
bool IsMask(char c) { return c == '*' || IsX(c); }

// A German bank code: eight digits.
constexpr size_t kBankCodeDigits = 8;
// The digits of a German account number at most.
constexpr size_t kAccountNumberDigits = 10;
// The digits from which a run of digits is account-like.
constexpr size_t kAccountLikeDigits = 6;

constexpr std::array<IbanCountry, 89> kIbanCountries = {{
    {"AD", "nnnnnnnncccccccccccc"},
    {"AE", "nnnnnnnnnnnnnnnnnnn"},
    {"AL", "nnnnnnnncccccccccccccccc"},
    {"AT", "nnnnnnnnnnnnnnnn"},
    {"AZ", "aaaacccccccccccccccccccc"},
    {"BA", "nnnnnnnnnnnnnnnn"},
    {"BE", "nnnnnnnnnnnn"},
    {"BG", "aaaannnnnncccccccc"},
    {"BH", "aaaacccccccccccccc"},
    {"BI", "nnnnnnnnnnnnnnnnnnnnnnn"},
    {"BR", "nnnnnnnnnnnnnnnnnnnnnnnac"},
    {"BY", "ccccnnnncccccccccccccccc"},
    {"CH", "nnnnncccccccccccc"},
    {"CR", "nnnnnnnnnnnnnnnnnn"},
    {"CY", "nnnnnnnncccccccccccccccc"},
    {"CZ", "nnnnnnnnnnnnnnnnnnnn"},
    {"DE", "nnnnnnnnnnnnnnnnnn"},
    {"DJ", "nnnnnnnnnnnnnnnnnnnnnnn"},
    {"DK", "nnnnnnnnnnnnnn"},
    {"DO", "ccccnnnnnnnnnnnnnnnnnnnn"},
    {"EE", "nnnnnnnnnnnnnnnn"},
    {"EG", "nnnnnnnnnnnnnnnnnnnnnnnnn"},
    {"ES", "nnnnnnnnnnnnnnnnnnnn"},
    {"FI", "nnnnnnnnnnnnnn"},
    {"FK", "aannnnnnnnnnnn"},
    {"FO", "nnnnnnnnnnnnnn"},
    {"FR", "nnnnnnnnnncccccccccccnn"},
    {"GB", "aaaannnnnnnnnnnnnn"},
    {"GE", "aannnnnnnnnnnnnnnn"},
    {"GI", "aaaaccccccccccccccc"},
    {"GL", "nnnnnnnnnnnnnn"},
    {"GR", "nnnnnnncccccccccccccccc"},
    {"GT", "cccccccccccccccccccccccc"},
    {"HN", "aaaannnnnnnnnnnnnnnnnnnn"},
    {"HR", "nnnnnnnnnnnnnnnnn"},
    {"HU", "nnnnnnnnnnnnnnnnnnnnnnnn"},
    {"IE", "aaaannnnnnnnnnnnnn"},
    {"IL", "nnnnnnnnnnnnnnnnnnn"},
    {"IQ", "aaaannnnnnnnnnnnnnn"},
    {"IS", "nnnnnnnnnnnnnnnnnnnnnn"},
    {"IT", "annnnnnnnnncccccccccccc"},
    {"JO", "aaaannnncccccccccccccccccc"},
    {"KW", "aaaacccccccccccccccccccccc"},
    {"KZ", "nnnccccccccccccc"},
    {"LB", "nnnncccccccccccccccccccc"},
    {"LC", "aaaacccccccccccccccccccccccc"},
    {"LI", "nnnnncccccccccccc"},
    {"LT", "nnnnnnnnnnnnnnnn"},
    {"LU", "nnnccccccccccccc"},
    {"LV", "aaaaccccccccccccc"},
    {"LY", "nnnnnnnnnnnnnnnnnnnnn"},
    {"MC", "nnnnnnnnnncccccccccccnn"},
    {"MD", "cccccccccccccccccccc"},
    {"ME", "nnnnnnnnnnnnnnnnnn"},
    {"MK", "nnnccccccccccnn"},
    {"MN", "nnnnnnnnnnnnnnnn"},
    {"MR", "nnnnnnnnnnnnnnnnnnnnnnn"},
    {"MT", "aaaannnnncccccccccccccccccc"},
    {"MU", "aaaannnnnnnnnnnnnnnnnnnaaa"},
    {"NI", "aaaannnnnnnnnnnnnnnnnnnn"},
    {"NL", "aaaannnnnnnnnn"},
    {"NO", "nnnnnnnnnnn"},
    {"OM", "nnncccccccccccccccc"},
    {"PK", "aaaacccccccccccccccc"},
    {"PL", "nnnnnnnnnnnnnnnnnnnnnnnn"},
    {"PS", "aaaaccccccccccccccccccccc"},
    {"PT", "nnnnnnnnnnnnnnnnnnnnn"},
    {"QA", "aaaaccccccccccccccccccccc"},
    {"RO", "aaaacccccccccccccccc"},
    {"RS", "nnnnnnnnnnnnnnnnnn"},
    {"RU", "nnnnnnnnnnnnnnccccccccccccccc"},
    {"SA", "nncccccccccccccccccc"},
    {"SC", "aaaannnnnnnnnnnnnnnnnnnnaaa"},
    {"SD", "nnnnnnnnnnnnnn"},
    {"SE", "nnnnnnnnnnnnnnnnnnnn"},
    {"SI", "nnnnnnnnnnnnnnn"},
    {"SK", "nnnnnnnnnnnnnnnnnnnn"},
    {"SM", "annnnnnnnnncccccccccccc"},
    {"SO", "nnnnnnnnnnnnnnnnnnn"},
    {"ST", "nnnnnnnnnnnnnnnnnnnnn"},
    {"SV", "aaaannnnnnnnnnnnnnnnnnnn"},
    {"TL", "nnnnnnnnnnnnnnnnnnn"},
    {"TN", "nnnnnnnnnnnnnnnnnnnn"},
    {"TR", "nnnnnncccccccccccccccc"},
    {"UA", "nnnnnnccccccccccccccccccc"},
    {"VA", "nnnnnnnnnnnnnnnnnn"},
    {"VG", "aaaannnnnnnnnnnnnnnn"},
    {"XK", "nnnnnnnnnnnnnnnn"},
    {"YE", "aaaannnncccccccccccccccccc"},
}};

}  // namespace

std::span<const IbanCountry> IbanCountries() { return kIbanCountries; }

namespace {

// The country of the IBANs `word` begins with, in either case; none for
// no IBAN country.
const IbanCountry* IbanCountryOf(std::string_view word) {
  if (word.size() < 2) return nullptr;
  const char code[2] = {static_cast<char>(word[0] & ~0x20), static_cast<char>(word[1] & ~0x20)};
  for (const IbanCountry& country : kIbanCountries) {
    if (country.code == std::string_view(code, 2)) return &country;
  }
  return nullptr;
}

// The characters of an IBAN before its account part: country and check
// digits.
constexpr size_t kIbanHeadLength = 4;

// The length of the IBANs of the country `word` begins with, in either
// case; 0 for no IBAN country.
size_t IbanLengthOf(std::string_view word) {
  const IbanCountry* country = IbanCountryOf(word);
  return country ? kIbanHeadLength + country->bban.size() : 0;
}

// Whether the IBAN `word` begins with may hold a letter at `at` (counted
// from its first character): only where its country's account part has
// letters; anywhere in an IBAN of a country the registry does not hold.
bool IbanMayHoldLetterAt(std::string_view word, size_t at) {
  const IbanCountry* country = IbanCountryOf(word);
  if (!country) return at >= kIbanHeadLength;
  return at >= kIbanHeadLength && at - kIbanHeadLength < country->bban.size() &&
         country->bban[at - kIbanHeadLength] != 'n';
}

// The remainder of `text` (letters and digits, either case, letters as 10
// to 35) modulo 97, as IBAN check digits are made (ISO 13616).
int IbanRemainder(std::string_view text) {
  int rest = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      rest = (rest * 10 + (c - '0')) % 97;
    } else {
      rest = (rest * 100 + (c & ~0x20) - 'A' + 10) % 97;
    }
  }
  return rest;
}

// Whether the IBAN `text` (letters and digits, either case) has check
// digits that agree with it (the country and check digits moved behind the
// rest give 1), and the length of its country's IBANs where that is known.
bool IbanCheckDigitsAgree(std::string_view text) {
  const size_t length = IbanLengthOf(text);
  if (text.size() < 5 || (length > 0 && text.size() != length) ||
      !std::all_of(text.begin(), text.end(), IsLetterOrDigit)) {
    return false;
  }
  return IbanRemainder(std::string(text.substr(4)) + std::string(text.substr(0, 4))) == 1;
}

// Whether `word`, read by ReadAccountWord, begins like an IBAN in either
// case: two letters and two check digits ("DE89", "de89370400..."), or an
// IBAN country and masks in their place ("DE**", "DEXX"); then letters,
// digits and masks.
bool BeginsLikeAnIban(std::string_view word) {
  if (word.size() < 4 || !IsLetter(word[0]) || !IsLetter(word[1]) ||
      !std::all_of(word.begin(), word.end(), IsIbanGroupChar)) {
    return false;
  }
  if (IsDigit(word[2]) && IsDigit(word[3])) return !(IsX(word[0]) && IsX(word[1]));
  return IsNumberGroupChar(word[2]) && IsNumberGroupChar(word[3]) && IbanLengthOf(word) > 0;
}

// One blank-separated word of an account text, as the bank wrote it and as
// it is read: in a word of the number a mask character hides a digit and
// reads "*" ("•", "·", "#", ".", "…"), unless it stands alone between two
// digits (the "." of "0532.0130.00" separates groups and hides nothing, as
// does a comma or apostrophe there); a dash reads "-"; any other character
// ("|", "~", "_") reads kUnplaced, as the reader cannot tell whether it
// hides a digit; punctuation around the word and a full stop ending it are
// none of it. A label word (letters without a digit: "VISA", "Nr.:",
// "(Girokonto)"; a BIC) is read as written; a word of masks and X alone
// ("••••", "XXXX") or an IBAN's beginning masked ("DE••") belongs to the
// number.
struct AccountWord {
  std::string_view written;
  std::string read;
  bool label = false;
};

// Punctuation that encloses or ends a word ("(4111 •••• •••• 1111)",
// "DE89...3000,"): it stands beside the number, in no digit's place.
constexpr std::string_view kOpening = "([{\"'";
constexpr std::string_view kClosing = ")]}\"',;:";

// A full stop after a digit, letter or closing punctuation ends the
// sentence the number stands in ("Kontonummer: 532013000.", "... 2222.",
// "(... 1111)."); a run of dots ("....") and a dot after a mask hide digits.
bool EndsWithFullStop(std::string_view word) {
  if (word.size() < 2 || word.back() != '.') return false;
  const char before = word[word.size() - 2];
  return IsLetterOrDigit(before) || kClosing.find(before) != std::string_view::npos;
}

std::string_view WithoutEnclosingPunctuation(std::string_view word) {
  while (!word.empty() && kOpening.find(word.front()) != std::string_view::npos) {
    word.remove_prefix(1);
  }
  while (!word.empty() &&
         (kClosing.find(word.back()) != std::string_view::npos || EndsWithFullStop(word))) {
    word.remove_suffix(1);
  }
  return word;
}

// The countries of ISO 3166 by their two letters, and Kosovo's, which BICs
// and IBANs write as "XK": the codes one after another, in order.
constexpr std::string_view kCountryCodes =
    "ADAEAFAGAIALAMAOAQARASATAUAWAXAZBABBBDBEBFBGBHBIBJBLBMBNBOBQBRBSBTBVBWBYBZCACCCDCFCGCHCICKCLCM"
    "CN"
    "COCRCUCVCWCXCYCZDEDJDKDMDODZECEEEGEHERESETFIFJFKFMFOFRGAGBGDGEGFGGGHGIGLGMGNGPGQGRGSGTGUGWGYHK"
    "HM"
    "HNHRHTHUIDIEILIMINIOIQIRISITJEJMJOJPKEKGKHKIKMKNKPKRKWKYKZLALBLCLILKLRLSLTLULVLYMAMCMDMEMFMGMH"
    "MK"
    "MLMMMNMOMPMQMRMSMTMUMVMWMXMYMZNANCNENFNGNINLNONPNRNUNZOMPAPEPFPGPHPKPLPMPNPRPSPTPWPYQARERORSRU"
    "RW"
    "SASBSCSDSESGSHSISJSKSLSMSNSOSRSSSTSVSXSYSZTCTDTFTGTHTJTKTLTMTNTOTRTTTVTWTZUAUGUMUSUYUZVAVCVEVG"
    "VI"
    "VNVUWFWSXKYEYTZAZMZW";

bool IsCountryCode(char a, char b) {
  const char code[2] = {static_cast<char>(a & ~0x20), static_cast<char>(b & ~0x20)};
  for (size_t at = 0; at + 1 < kCountryCodes.size(); at += 2) {
    if (kCountryCodes[at] == code[0] && kCountryCodes[at + 1] == code[1]) return true;
  }
  return false;
}

// A BIC ("BYLADEM1001", "GENODEF1S10") in the shape ISO 9362 gives it: four
// letters of the bank, the two of a country, two letters or digits of its
// place and three of a branch or none, its letters all in one case. It
// names the bank beside the number and is none of it. A word of the label
// vocabulary is that label ("Kontonummer", "Kreditkarte", "Referenz"),
// never a BIC; six X in front are a mask ("XXXXXX1111").
bool IsBic(std::string_view word) {
  if (word.size() != 8 && word.size() != 11) return false;
  const std::string_view letters = word.substr(0, 6);
  if (!std::all_of(letters.begin(), letters.end(), IsLetter) ||
      std::all_of(letters.begin(), letters.end(), IsX) ||
      !std::all_of(word.begin() + 6, word.end(), IsLetterOrDigit) ||
      !IsCountryCode(word[4], word[5])) {
    return false;
  }
  const bool upper =
      std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool lower =
      std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return upper != lower && StatementLabelOf(word) == kNoStatementLabel;
}

AccountWord ReadAccountWord(std::string_view whole) {
  const std::string_view written = WithoutEnclosingPunctuation(whole);
  AccountWord word{written, {}, false};
  // Punctuation alone (",", ":", "(") between two groups: the reader
  // cannot place it.
  if (written.empty() && !whole.empty()) return {whole, std::string(1, kUnplaced), false};
  const auto digitAt = [&written](size_t at) {
    return at < written.size() && IsDigit(written[at]);
  };
  const auto digitOrMaskAt = [&written](size_t at) {
    if (at >= written.size()) return false;
    char32_t next = 0;
    platform::DecodeUtf8At(written, at, next);
    return (next >= '0' && next <= '9') || IsMaskCodePoint(next);
  };
  bool digit = false;
  bool otherLetter = false;  // a letter other than a mask's X
  bool digitBefore = false;  // the character before is a digit
  bool maskBefore = false;   // the character before is a mask
  // Digits alone from the word's start up to here, and how many.
  bool digitsAlone = true;
  size_t leadingDigits = 0;
  for (size_t at = 0; at < written.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(written, at, cp);
    const bool isDigit = cp >= '0' && cp <= '9';
    if (isDigit) {
      digit = true;
      word.read += static_cast<char>(cp);
      leadingDigits += digitsAlone ? 1 : 0;
    } else if (IsLetterCodePoint(cp)) {
      otherLetter = otherLetter || (cp != 'X' && cp != 'x');
      word.read += written.substr(at, length);
    } else if (IsDashCodePoint(cp)) {
      word.read += '-';
    } else if (cp == '/') {
      // A slash after a bank code ("37040044/532013000") or beside
      // anything but digits and masks parts bank and number; one between
      // two groups of a number ("0532/0130/00", "4111/••••/••••/1111")
      // separates them and hides nothing.
      const bool bankCode = digitsAlone && leadingDigits == kBankCodeDigits;
      if (!(digitBefore || maskBefore) || !digitOrMaskAt(at + length) || bankCode) {
        word.read += '/';
      }
    } else if (digitBefore && digitAt(at + length) &&
               (IsMaskCodePoint(cp) || IsGroupMarkCodePoint(cp))) {
      // It stands alone between two digits of one group: it hides
      // nothing.
    } else if (IsMaskCodePoint(cp)) {
      word.read += '*';
    } else {
      // A character banks write neither for a hidden digit nor between
      // groups ("|", "~", "_"): the reader cannot place it.
      word.read += kUnplaced;
    }
    digitsAlone = digitsAlone && isDigit;
    digitBefore = isDigit;
    maskBefore = IsMaskCodePoint(cp);
    at += length;
  }
  if ((!digit && otherLetter && !BeginsLikeAnIban(word.read)) || IsBic(written)) {
    word.label = true;
    word.written = whole;
    word.read = std::string(whole);
  }
  return word;
}

// A word that stands between groups of one number ("/", "-", "–"), or a
// character alone there that the reader cannot place ("|", "~", "_").
bool IsGroupSeparator(const AccountWord& word) {
  return !word.label && !word.read.empty() &&
         word.read.find_first_not_of(std::string("-/") + kUnplaced) == std::string::npos;
}

// Whether `read` holds a character the reader cannot place.
bool HoldsUnplaced(std::string_view read) { return read.find(kUnplaced) != std::string_view::npos; }

// Whether a word, as ReadAccountWord reads it, may be a group of a number:
// it shows a digit or a mask.
bool ShowsDigitOrMask(const AccountWord& word) {
  return !word.label && std::any_of(word.read.begin(), word.read.end(),
                                    [](char c) { return IsDigit(c) || IsMask(c); });
}

// Where the check letter (CIN) of an Italian or San Marino IBAN stands:
// right after the country and check digits.
constexpr size_t kIbanCheckLetterAt = 4;

// Whether the IBAN beginning with `word` is of a country whose IBANs hold
// a check letter after their check digits (ISO 13616: Italy, San Marino).
bool HasIbanCheckLetter(std::string_view word) {
  if (word.size() < 4 || !IsDigit(word[2]) || !IsDigit(word[3])) return false;
  const char a = static_cast<char>(word[0] & ~0x20);
  const char b = static_cast<char>(word[1] & ~0x20);
  return (a == 'I' && b == 'T') || (a == 'S' && b == 'M');
}

// Whether the X at `at` of `text` (words as ReadAccountWord reads them) is
// such an IBAN's check letter: its text begins with the IBAN, the X stands
// after the check digits and a digit follows it.
bool IsIbanCheckLetterAt(std::string_view text, size_t at) {
  std::string head;
  size_t position = 0;
  for (size_t k = 0; k < text.size() && head.size() < kIbanCheckLetterAt + 2; ++k) {
    if (text[k] == ' ') continue;
    if (k == at) position = head.size();
    head += text[k];
  }
  return position == kIbanCheckLetterAt && head.size() == kIbanCheckLetterAt + 2 &&
         HasIbanCheckLetter(head) && IsDigit(head.back());
}

// How MaskedForm reads a run of X beside the letters of an IBAN's bank
// code that it cannot place ("GB48NWBKXXXXXXXX926819", whose check digits
// agree with letters there, or an IBAN masked elsewhere too, which cannot
// be checked).
enum XReading {
  kXAsCheckDigitsTell,  // letters where the check digits agree, else masks
  kXAsMask,
  kXAsLetter,
};

// `text` with every character that hides a digit written "*" (ReadAccountWord)
// and a mask written with "X" ("4998XXXXXXXX1234", "4998 XXXX XXXX 1234",
// "4998-XXXX-XXXX-1234", "XXXX XXXX XXXX XXXX", "DEXX XXXX ...") written
// so too: a run of X between digits, masks, an IBAN's country code or the
// ends, and a group of X alone ("GB29 NWBK XXXX XXXX 9268 19"); not the X
// of a name ("BILLLULLXXX"). Label words stay as written. In an IBAN
// written without its groups, X beside the letters of its bank code and
// beside a digit or mask ("GB29NWBKXXXXXXXX926819") are masks where the
// IBAN's check digits do not agree with letters there (every IBAN's do);
// where they agree, or the IBAN is masked elsewhere too, the reader cannot
// place them: `reading` decides, and `unplaced`, when given, is set.
std::string MaskedForm(std::string_view number, bool* unplaced = nullptr,
                       XReading reading = kXAsCheckDigitsTell) {
  std::string text;
  for (std::string_view written : BlankSeparatedWords(number)) {
    if (!text.empty()) text += ' ';
    text += ReadAccountWord(written).read;
  }
  const auto isX = [&text](size_t i) { return text[i] == 'x' || text[i] == 'X'; };
  const auto inRun = [&text, &isX](size_t i) {
    return isX(i) || text[i] == '*' || text[i] == ' ' || text[i] == '-';
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isX(i) || IsIbanCheckLetterAt(text, i)) continue;
    // The run of X, "*" and blanks around it, and what stands beside it.
    size_t begin = i;
    while (begin > 0 && inRun(begin - 1)) --begin;
    size_t end = i;
    while (end < text.size() && inRun(end)) ++end;
    const bool digitBefore = begin > 0 && IsDigit(text[begin - 1]);
    const bool digitAfter = end < text.size() && IsDigit(text[end]);
    // The two letters an IBAN begins with ("DEXX XXXX ...").
    const bool countryBefore = begin == 2 && IsLetter(text[0]) && IsLetter(text[1]);
    const bool letterBefore = begin > 0 && IsLetter(text[begin - 1]) && !countryBefore;
    const bool letterBeside = letterBefore || (end < text.size() && IsLetter(text[end]));
    const bool stars =
        std::string_view(text).substr(begin, end - begin).find('*') != std::string_view::npos;
    const bool whole = (begin == 0 || countryBefore) && end == text.size();
    // Groups of their own between the blanks ("NWBK XXXX XXXX 9268").
    const bool ownGroups = (begin == 0 || text[begin] == ' ' || text[begin - 1] == ' ') &&
                           (end == text.size() || text[end - 1] == ' ' || text[end] == ' ');
    bool mask = (!letterBeside || ownGroups) && (digitBefore || digitAfter || stars || whole);
    if (!mask && letterBeside && (digitBefore || digitAfter || stars)) {
      const size_t blank = text.rfind(' ', begin);
      const size_t wordBegin = blank == std::string::npos ? 0 : blank + 1;
      const size_t wordEnd = std::min(text.find(' ', end), text.size());
      const std::string_view word = std::string_view(text).substr(wordBegin, wordEnd - wordBegin);
      if (BeginsLikeAnIban(word) && begin >= wordBegin + 4) {
        const bool checkable = word.find('*') == std::string_view::npos;
        if (checkable && !IbanCheckDigitsAgree(word)) {
          mask = true;
        } else {
          if (unplaced) *unplaced = true;
          mask = reading == kXAsMask || (reading == kXAsCheckDigitsTell && !checkable);
        }
      }
    }
    if (mask) {
      for (size_t k = begin; k < end; ++k) {
        if (isX(k)) text[k] = '*';
      }
    }
    i = end;
  }
  return text;
}

// What a label word inside an account's value cell names.
enum CellLabel { kNoCellLabel, kNumberCellLabel, kBankCellLabel };

CellLabel CellLabelOf(std::string_view word) {
  if (std::any_of(word.begin(), word.end(), IsDigit)) return kNoCellLabel;
  switch (StatementLabelOf(word)) {
    case kAccountNumberLabel:
      return kNumberCellLabel;
    case banking::kBankLabel:
      return kBankCellLabel;
    default:
      return kNoCellLabel;
  }
}

// The length of a German IBAN.
constexpr size_t kGermanIbanLength = 22;
// Label words before a number that are passed over ("Mastercard Gold
// Business 5500 ...").
constexpr int kLabelWordsBeforeNumber = 3;
// Digits and masks that a number after a label word holds at least, as
// an account's number does ("VISA …1111"; "Girokonto 2" names none).
constexpr size_t kNumberAfterLabel = 5;
// Masks that a number showing no digit holds at least ("•••• •••• ••••
// ••••", not a "..." in place of a number).
constexpr size_t kMasksOfANumber = 4;

// A group of an IBAN as its joined number keeps it: a group that shows a
// digit or a mask and no other letter than X writes its X as bullets, so
// that they stay masks beside a bank code's letters ("NWBK" "XXXX").
// The check letter (CIN) after an Italian or San Marino IBAN's check
// digits is part of the number ("IT60 X054 2811 ..."), not a mask:
// `checkLetter` tells that the group begins with it.
std::string IbanGroupWritten(const AccountWord& group, bool checkLetter) {
  const std::string_view read = group.read;
  const bool otherLetter =
      std::any_of(read.begin(), read.end(), [](char c) { return IsLetter(c) && !IsX(c); });
  if (otherLetter || std::none_of(read.begin(), read.end(), IsX)) return std::string(group.written);
  if (checkLetter && read.size() > 1 && IsX(read[0]) &&
      std::none_of(read.begin() + 1, read.end(), IsX)) {
    return std::string(group.written);
  }
  std::string written;
  for (char c : group.written) {
    if (IsX(c)) {
      written += "\u2022";
    } else {
      written += c;
    }
  }
  return written;
}

// The number of `words` from `first` on, the words at `skipped` left out
// (a bank and its label): after at most three label words ("VISA 4111
// •••• •••• 1111", "Mastercard 5500 ..."), an IBAN joined from its groups
// in either case, masked or not ("DE12 5001 0517 ...", "de89 3704 ...",
// "DE89 3704 •••• •••• 0130 00", "DE89 37040 04405 32013 000"), else the
// first word holding a digit or a mask and the groups of up to four after
// it ("987654321", "0532 0130 00", "4998 **** **** 1234", "•••• ••••
// •••• 1234"); a German bank code with the number beside it
// ("37040044/532013000", "37040044 / 532013000", "37040044 532013000") as
// one. A mask never ends the number; text after it (a name, "BIC ...",
// "(Visa)") is not part of it, nor is a group that an IBAN of its
// country's whole length has no room for. `cuts` gets the lengths after
// each group that shows a digit, where earlier versions cut the number;
// `asEarlierVersions` reads a bank code and a number beside it by a blank
// as they did, the bank code alone.
FoundNumber ReadNumberOfWords(const std::vector<std::string_view>& all, size_t first,
                              const std::vector<bool>& skipped, bool asEarlierVersions,
                              std::vector<size_t>& cuts) {
  std::vector<std::string_view> words;
  for (size_t i = first; i < all.size(); ++i) {
    if (!skipped[i]) words.push_back(all[i]);
  }
  FoundNumber found;
  size_t next = 0;
  const auto take = [&words, &next]() {
    return next < words.size() ? words[next++] : std::string_view();
  };
  std::string_view written = take();
  AccountWord word = ReadAccountWord(written);
  // A label word, or a dash, "/" or punctuation alone between it and the
  // number.
  const auto passedOver = [](const AccountWord& w) { return w.label || IsGroupSeparator(w); };
  int labels = 0;
  while (!written.empty() && labels < kLabelWordsBeforeNumber && passedOver(word)) {
    written = take();
    word = ReadAccountWord(written);
    ++labels;
  }
  if (written.empty() || passedOver(word)) return found;
  // A figure of a name before an account-like word ("Girokonto 2 DE89 3704
  // ...", "Konto 24 0532013000") is none of its number.
  while (AllDigits(word.read) && word.read.size() < kAccountLikeDigits && word.read[0] != '0' &&
         next < words.size()) {
    const std::string after = ReadAccountWord(words[next]).read;
    if (!BeginsLikeAnIban(after) &&
        static_cast<size_t>(std::count_if(after.begin(), after.end(), IsDigit)) <
            kAccountLikeDigits) {
      break;
    }
    written = take();
    word = ReadAccountWord(written);
  }
  const std::string firstRead = word.read;
  // A German bank code and the number written apart from it by a blank or
  // a "/" ("37040044 532013000", "37040044 / 532013000") are one account,
  // as "37040044/532013000": the bank code is not its number.
  if (AllDigits(firstRead) && firstRead.size() == kBankCodeDigits) {
    size_t after = next;
    std::string_view beside = after < words.size() ? words[after++] : std::string_view();
    const bool slash = beside == "/";
    if (slash) beside = after < words.size() ? words[after++] : std::string_view();
    const std::string number = ReadAccountWord(beside).read;
    if (AllDigits(number) && number.size() <= kAccountNumberDigits &&
        (slash || (number.size() > 4 && !asEarlierVersions))) {
      found.number = firstRead + "/" + number;
      return found;
    }
  }
  const bool iban = BeginsLikeAnIban(firstRead);
  const size_t ibanLength = iban ? IbanLengthOf(firstRead) : 0;
  std::string number(word.written);
  size_t length = platform::CountCodePoints(firstRead);
  size_t digits = 0;
  size_t masks = 0;
  const auto count = [&digits, &masks](std::string_view read) {
    for (char c : read) {
      digits += IsDigit(c) ? 1 : 0;
      masks += IsMask(c) ? 1 : 0;
    }
  };
  count(firstRead);
  // An earlier version cut a number only after a group that shows a digit.
  bool digitInLast = std::any_of(firstRead.begin(), firstRead.end(), IsDigit);
  bool masked = false;
  for (size_t k = 2; iban && k < firstRead.size(); ++k) {
    masked = masked || (IsMask(firstRead[k]) && !IsIbanCheckLetterAt(firstRead, k));
  }
  for (bool secondGroup = true;; secondGroup = false) {
    if (length > kMaxAccountIdLength) {
      found.tooLong = true;
      break;
    }
    AccountWord group = ReadAccountWord(take());
    // A separator alone between two groups ("0532 - 0130 - 00"); one the
    // reader cannot place stays with the number, which is then asked.
    std::string_view kept;
    if (IsGroupSeparator(group) && next < words.size()) {
      const AccountWord after = ReadAccountWord(words[next]);
      if (ShowsDigitOrMask(after)) {
        if (HoldsUnplaced(group.read)) kept = group.written;
        group = after;
        ++next;
      }
    }
    const std::string_view read = group.read;
    const size_t groupLength = platform::CountCodePoints(read);
    const bool maskGroup = !read.empty() && std::all_of(read.begin(), read.end(), IsMask);
    if (read.empty()) break;
    if (iban) {
      if (!std::all_of(read.begin(), read.end(),
                       [](char c) { return IsIbanGroupChar(c) || c == kUnplaced; })) {
        break;
      }
      // A letter where the country's IBANs hold a digit ends the IBAN (an
      // X there is a mask).
      bool letterOutOfPlace = false;
      for (size_t k = 0; k < read.size() && ibanLength > 0; ++k) {
        letterOutOfPlace = letterOutOfPlace || (IsLetter(read[k]) && !IsX(read[k]) &&
                                                !IbanMayHoldLetterAt(firstRead, length + k));
      }
      if (letterOutOfPlace) break;
      const bool letters = !maskGroup && std::none_of(read.begin(), read.end(), [](char c) {
        return IsDigit(c) || c == '*';
      });
      if (ibanLength > 0 && !masked) {
        // Groups of any length ("DE89 37040 04405 32013 000") up to the
        // country's length, not beyond it ("AT61 1904 3002 3457 3201
        // 12345": the last group is no part of it).
        if (length >= ibanLength || length + groupLength > ibanLength) break;
      } else {
        if (groupLength > 4 && !maskGroup) break;
        // Letters stand in an IBAN only while it is shorter than its
        // country's (a bank code: "GB29 NWBK ..."), or, of a country
        // without a known length, in its second group.
        if (letters && (ibanLength > 0 ? length >= ibanLength : !secondGroup)) break;
        if (!letters && ibanLength > 0 && length >= ibanLength) break;
      }
    } else if (groupLength > 4 && !maskGroup) {
      break;
    } else if (!std::all_of(read.begin(), read.end(),
                            [](char c) { return IsNumberGroupChar(c) || c == kUnplaced; })) {
      break;
    }
    if (digitInLast) cuts.push_back(number.size());
    digitInLast = std::any_of(read.begin(), read.end(), IsDigit);
    if (iban) {
      const std::string groupWritten =
          IbanGroupWritten(group, length == kIbanCheckLetterAt && HasIbanCheckLetter(firstRead));
      masked = masked || std::any_of(read.begin(), read.end(), [](char c) { return c == '*'; }) ||
               groupWritten != group.written;
      number += kept;
      number += groupWritten;
    } else {
      number += ' ';
      if (!kept.empty()) {
        number += kept;
        number += ' ';
      }
      number += group.written;
    }
    length += groupLength;
    count(read);
  }
  if ((digits == 0 && masks < kMasksOfANumber) ||
      (labels > 0 && digits + masks < kNumberAfterLabel)) {
    cuts.clear();
    return {};
  }
  found.number = std::move(number);
  return found;
}

}  // namespace

namespace {

// A label word in parentheses ("(BLZ)", "(Konto-Nr.)").
bool InParentheses(std::string_view word) {
  return word.size() > 2 && word.front() == '(' &&
         (word.back() == ')' || word.ends_with(").") || word.ends_with("):"));
}

// The words of a value with each label that stands after its number
// ("37040044 (BLZ) 0532013000 (Konto-Nr.)", "4998************
// Kreditkarte") moved before it, so that every label stands before what
// it names: a label in parentheses after a number, and every label of a
// value that begins with its number and ends with a label.
std::vector<std::string_view> LabelsBeforeTheirNumbers(const std::vector<std::string_view>& words) {
  const auto isLabel = [](std::string_view word) { return CellLabelOf(word) != kNoCellLabel; };
  if (words.empty()) return words;
  const bool labelsAfter = !ReadAccountWord(words.front()).label && isLabel(words.back());
  std::vector<std::string_view> ordered;
  size_t named = 0;  // where the words after the last label begin
  for (std::string_view word : words) {
    if (isLabel(word) && named < ordered.size() && (labelsAfter || InParentheses(word))) {
      ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(named), word);
      named = ordered.size();
    } else if (isLabel(word)) {
      ordered.push_back(word);
      named = ordered.size();
    } else {
      ordered.push_back(word);
    }
  }
  return ordered;
}

}  // namespace

FoundNumber FindAccountNumber(std::string_view value) {
  const std::vector<std::string_view> written = BlankSeparatedWords(value);
  const std::vector<std::string_view> words = LabelsBeforeTheirNumbers(written);
  // A bank label and the bank after it ("BLZ 37040044", "BIC
  // COBADEFFXXX") name no number; a number label ("Konto-Nr.") names the
  // one after it.
  std::vector<bool> skipped(words.size(), false);
  std::string bankCode;
  size_t numberLabel = words.size();
  for (size_t i = 0; i < words.size(); ++i) {
    const CellLabel label = CellLabelOf(words[i]);
    if (label == kNumberCellLabel && numberLabel == words.size()) numberLabel = i;
    if (label != kBankCellLabel) continue;
    skipped[i] = true;
    // The bank: a BIC or another word, or a bank code, perhaps in groups
    // ("370 400 44").
    std::string code;
    while (i + 1 < words.size() && CellLabelOf(words[i + 1]) == kNoCellLabel) {
      const std::string read = ReadAccountWord(words[i + 1]).read;
      if (!code.empty() && (!AllDigits(read) || code.size() + read.size() > kBankCodeDigits)) break;
      // The bank is a BIC, a bank code or a name; an IBAN or a number
      // with masks after a bank label is none.
      const bool bank =
          AllDigits(read) || IsBic(WithoutEnclosingPunctuation(words[i + 1])) ||
          std::none_of(read.begin(), read.end(), [](char c) { return IsDigit(c) || c == '*'; });
      if (!bank) break;
      skipped[++i] = true;
      if (!AllDigits(read)) break;
      code += read;
      if (code.size() == kBankCodeDigits) break;
    }
    if (bankCode.empty() && code.size() == kBankCodeDigits) bankCode = code;
  }
  std::vector<size_t> cuts;
  FoundNumber found;
  if (numberLabel < words.size())
    found = ReadNumberOfWords(words, numberLabel, skipped, false, cuts);
  if (found.number.empty() && !found.tooLong) {
    cuts.clear();
    found = ReadNumberOfWords(words, 0, skipped, false, cuts);
  }
  if (found.tooLong) return found;
  for (size_t cut : cuts) found.earlierReads.push_back(found.number.substr(0, cut));
  // The number beside its labelled bank code is that bank's account.
  const std::string digits = FoldedIdentity(found.number);
  if (!bankCode.empty() && AllDigits(digits) && digits.size() <= kAccountNumberDigits &&
      found.number.find('/') == std::string::npos) {
    found.number = bankCode + "/" + digits;
  }
  // What earlier versions read of the cell, from its first word on without
  // its labels: a bank code before the number.
  const std::vector<bool> none(written.size(), false);
  std::vector<size_t> earlierCuts;
  const FoundNumber earlier = ReadNumberOfWords(written, 0, none, true, earlierCuts);
  if (!earlier.number.empty() && !earlier.tooLong && earlier.number != found.number &&
      std::find(found.earlierReads.begin(), found.earlierReads.end(), earlier.number) ==
          found.earlierReads.end()) {
    found.earlierReads.push_back(earlier.number);
  }
  return found;
}

namespace {

// The digit groups of `word` and what stands between them ("31.01.2024"
// is 2 "." 2 "." 4): false when it holds anything else.
struct DigitShape {
  std::vector<size_t> groups;
  std::string separators;
};

bool ShapeOf(std::string_view word, DigitShape& shape) {
  shape = {};
  size_t run = 0;
  for (char c : word) {
    if (IsDigit(c)) {
      ++run;
      continue;
    }
    if (run == 0 || std::string_view(".,:/-'").find(c) == std::string_view::npos) return false;
    shape.groups.push_back(run);
    shape.separators += c;
    run = 0;
  }
  if (run == 0) return false;
  shape.groups.push_back(run);
  return true;
}

// Whether year, month and day name a day of the calendar.
bool IsRealDay(int year, int month, int day) {
  constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[static_cast<size_t>(month - 1)])
    return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day <= 28 || leap;
}

// A time of day after a date's "T" ("10:15", "10:15:00", "10:15:00.123",
// "10:15:00Z", "10:15:00+01:00").
bool IsTimeAfterDate(std::string_view time) {
  const size_t zone = time.find_first_of("Z+-");
  if (zone != std::string_view::npos) {
    const std::string_view offset = time.substr(zone + 1);
    if (time[zone] == 'Z' ? !offset.empty() : !(offset.size() == 5 && offset[2] == ':'))
      return false;
    time = time.substr(0, zone);
  }
  const size_t fraction = time.find('.');
  if (fraction != std::string_view::npos) {
    if (!AllDigits(time.substr(fraction + 1))) return false;
    time = time.substr(0, fraction);
  }
  DigitShape shape;
  return ShapeOf(time, shape) && shape.separators.find_first_not_of(':') == std::string::npos &&
         (shape.groups.size() == 2 || shape.groups.size() == 3) &&
         std::all_of(shape.groups.begin(), shape.groups.end(), [](size_t n) { return n == 2; });
}

// A date ("31.01.2024", "31.01.24", "2024-01-31", "2026/11/30",
// "2026.11.30", "01/2024", "12/27", "20240131"), a date and time
// ("2026-11-30T10:15:00"), a period of two ("01.01.2024-31.01.2024",
// "01.11.2026–30.11.2026") or a time of day ("10:15", "09:17:45"). Eight
// digits alone are a date only where they name a day of the calendar
// ("20991234" is none).
bool IsDateOrTime(std::string_view written) {
  while (written.ends_with('.')) written.remove_suffix(1);
  // Every dash as "-" ("01.11.2026–30.11.2026").
  std::string word;
  for (size_t at = 0; at < written.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(written, at, cp);
    if (IsDashCodePoint(cp)) {
      word += '-';
    } else {
      word += written.substr(at, length);
    }
    at += length;
  }
  // A date and its time of day.
  const size_t t = word.find_first_of("Tt");
  if (t != std::string::npos) {
    return t > 0 && IsDateOrTime(std::string_view(word).substr(0, t)) &&
           IsTimeAfterDate(std::string_view(word).substr(t + 1));
  }
  DigitShape shape;
  if (!ShapeOf(word, shape)) return false;
  const std::vector<size_t>& g = shape.groups;
  const std::string& s = shape.separators;
  if (s.find_first_not_of(':') == std::string::npos && g.size() >= 2) {
    return std::all_of(g.begin(), g.end(), [](size_t n) { return n <= 2; });
  }
  const auto dayMonthYear = [&](size_t at) {
    return g.size() >= at + 3 && s[at] == s[at + 1] && g[at] <= 2 && g[at + 1] <= 2 &&
           (g[at + 2] == 2 || g[at + 2] == 4) &&
           std::string_view("./-").find(s[at]) != std::string_view::npos;
  };
  const auto yearMonthDay = [&](size_t at) {
    return g.size() >= at + 3 && s[at] == s[at + 1] &&
           std::string_view("-/.").find(s[at]) != std::string_view::npos && g[at] == 4 &&
           g[at + 1] <= 2 && g[at + 2] <= 2;
  };
  const auto oneDate = [&](size_t at) { return dayMonthYear(at) || yearMonthDay(at); };
  if (g.size() == 3 && oneDate(0)) return true;
  // A period: two dates joined by a dash, or by a slash ("2026-11-01/2026-11-30").
  if (g.size() == 6 && oneDate(0) && (s[2] == '-' || s[2] == '/') && oneDate(3)) return true;
  // A day and month ("31.01."), a month and year ("12/27", "01/2024",
  // "2024/01").
  if (g.size() == 2 && s[0] == '.' && g[0] <= 2 && g[1] <= 2) return true;
  if (g.size() == 2 && s[0] == '/' &&
      ((g[0] <= 2 && (g[1] == 2 || g[1] == 4)) || (g[0] == 4 && g[1] <= 2))) {
    return true;
  }
  // Eight digits of a year of this or the last century, a month and a day
  // of it.
  if (g.size() == 1 && g[0] == 8) {
    const int year = std::stoi(word.substr(0, 4));
    const int month = std::stoi(word.substr(4, 2));
    const int day = std::stoi(word.substr(6, 2));
    return year >= 1900 && year <= 2099 && IsRealDay(year, month, day);
  }
  return false;
}

// An amount ("1.234,56", "3145,00", "-876,43", "1'234.56", "12,50-"),
// with a sign, currency symbol or code around it: digits grouped by three
// or not, then a decimal mark and one or two digits.
bool IsAmount(std::string_view word) {
  std::string core;
  for (size_t at = 0; at < word.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(word, at, cp);
    const bool sign = cp == '+' || cp == '-' || cp == 0x2212;
    const bool currency = cp == 0x20AC || cp == '$' || cp == 0xA3 || IsLetterCodePoint(cp);
    if (!sign && !currency) core += word.substr(at, length);
    at += length;
  }
  DigitShape shape;
  if (!ShapeOf(core, shape) || shape.groups.size() < 2) return false;
  // Thousands alone, grouped alike ("1.500.000", "2,500,000",
  // "1'000'000"); a number in groups of three that begins with a zero
  // ("053.201.300") is none.
  const auto thousands = [&shape, &core]() {
    const char grouping = shape.separators.front();
    if (shape.groups.front() > 3 || core.front() == '0' ||
        std::string_view(".,'").find(grouping) == std::string_view::npos) {
      return false;
    }
    for (size_t k = 1; k < shape.groups.size(); ++k) {
      if (shape.groups[k] != 3 || shape.separators[k - 1] != grouping) return false;
    }
    return true;
  };
  if (thousands()) return true;
  const char mark = shape.separators.back();
  if ((mark != ',' && mark != '.') || shape.groups.back() > 2) return false;
  if (shape.groups.size() == 2) return true;
  const char grouping = shape.separators.front();
  if (grouping == mark || shape.groups.front() > 3) return false;
  for (size_t k = 1; k + 1 < shape.groups.size(); ++k) {
    if (shape.groups[k] != 3 || shape.separators[k - 1] != grouping) return false;
  }
  return true;
}

// A word of an account's number: digits or masks, an IBAN's beginning, or
// X alone ("XXXX"); not a date, a time or an amount.
bool IsNumberWord(std::string_view written, const AccountWord& word) {
  if (word.label || IsGroupSeparator(word) || word.read.empty()) return false;
  const std::string_view read = word.read;
  const bool masksOnly = std::all_of(read.begin(), read.end(), IsMask);
  if (!masksOnly &&
      std::none_of(read.begin(), read.end(), [](char c) { return IsDigit(c) || c == '*'; })) {
    return false;
  }
  return !IsDateOrTime(WithoutEnclosingPunctuation(written)) && !IsAmount(written);
}

// The length from which an IBAN's beginning and groups are account-like.
constexpr size_t kIbanLikeLength = 12;

// The account-like words of a value, each a run of its words joined as one
// number's groups are: an IBAN with the groups its country's length has
// room for, another number with the groups of up to four characters after
// it, a bank code with the number beside it ("37040044 / 532013000").
struct NumberRun {
  size_t begin = 0;
  size_t end = 0;  // one past its last word
  StatementLabel label = kNoStatementLabel;
  bool unknownBefore = false;  // a word the reader does not know before it
};

std::vector<NumberRun> AccountLikeRuns(const std::vector<std::string_view>& words,
                                       const std::vector<AccountWord>& read) {
  std::vector<NumberRun> runs;
  constexpr size_t kLongestIban = 34;
  constexpr size_t kGroupChars = 4;
  const auto isNumber = [&](size_t i) {
    return i < words.size() && IsNumberWord(words[i], read[i]);
  };
  for (size_t i = 0; i < words.size();) {
    if (!isNumber(i)) {
      ++i;
      continue;
    }
    const std::string& first = read[i].read;
    const bool iban = BeginsLikeAnIban(first);
    size_t length = platform::CountCodePoints(first);
    size_t digits = std::count_if(first.begin(), first.end(), IsDigit);
    size_t masks = std::count_if(first.begin(), first.end(), IsMask);
    const bool bankCode = AllDigits(first) && first.size() == kBankCodeDigits;
    size_t end = i + 1;
    for (size_t j = i + 1; j < words.size(); ++j) {
      // A separator alone between two groups.
      const size_t at = IsGroupSeparator(read[j]) ? j + 1 : j;
      if (at >= words.size()) break;
      const std::string& group = read[at].read;
      const size_t groupLength = platform::CountCodePoints(group);
      bool joins = false;
      if (iban && IbanLengthOf(first) > 0) {
        // Groups up to the country's length, letters where its IBANs hold
        // them ("MT84 MALT 0110 0001 2345 MTLC AST0 01S"), an X anywhere
        // (a mask); no label the reader knows.
        bool fits = length + groupLength <= IbanLengthOf(first) &&
                    std::all_of(group.begin(), group.end(),
                                [](char c) { return IsIbanGroupChar(c) || c == kUnplaced; });
        for (size_t k = 0; k < group.size() && fits; ++k) {
          fits = !IsLetter(group[k]) || IsX(group[k]) || IbanMayHoldLetterAt(first, length + k);
        }
        const bool letters = read[at].label && StatementLabelOf(words[at]) == kNoStatementLabel &&
                             !IsCardWord(words[at]);
        joins = fits && (isNumber(at) || letters);
      } else if (iban) {
        const bool bankLetters = read[at].label && length == kIbanCheckLetterAt &&
                                 groupLength <= kGroupChars &&
                                 std::all_of(group.begin(), group.end(), IsLetter);
        joins = (isNumber(at) || bankLetters) && length + groupLength <= kLongestIban;
      } else if (isNumber(at) && !BeginsLikeAnIban(group)) {
        // An IBAN's groups begin at its country's letters: a figure before
        // them ("Girokonto 2 DE89 3704 ...") is none of it.
        const bool maskGroup = std::all_of(group.begin(), group.end(), IsMask);
        joins =
            groupLength <= kGroupChars || maskGroup ||
            (bankCode && end == i + 1 && AllDigits(group) && group.size() <= kAccountNumberDigits);
      }
      if (!joins) break;
      length += groupLength;
      digits += std::count_if(group.begin(), group.end(), IsDigit);
      masks += std::count_if(group.begin(), group.end(), IsMask);
      end = at + 1;
      j = at;
    }
    const bool accountLike = digits >= kAccountLikeDigits ||
                             (masks > 0 && (digits == 0 ? masks >= kMasksOfANumber
                                                        : digits + masks >= kMasksOfANumber)) ||
                             (iban && length >= kIbanLikeLength);
    if (accountLike) runs.push_back({i, end});
    i = end;
  }
  return runs;
}

// What a word before or after a number names: a label of the vocabulary,
// or a card's kind ("VISA"), a BIC, a currency code, punctuation or a
// figure, which the reader places without a label; kNoStatementLabel and
// `placed` false for a word it does not know.
StatementLabel LabelOfWord(std::string_view written, const AccountWord& word, bool& placed) {
  placed = true;
  // Punctuation, and figures that are no account's (a date, a short
  // number): nothing the reader could not place.
  if (!word.label || FoldedIdentity(written).empty()) return kNoStatementLabel;
  // A word of the vocabulary is that label, whatever its shape.
  const StatementLabel label = StatementLabelOf(written);
  if (label != kNoStatementLabel) return label;
  const std::string_view bare = WithoutEnclosingPunctuation(written);
  placed = IsBic(bare) || IsCsvCurrencyCode(bare) || IsCardWord(written);
  return kNoStatementLabel;
}

// The text of `words` from `first` to one before `end`, joined by blanks.
std::string WordsFrom(const std::vector<std::string_view>& words, size_t first,
                      size_t end = std::string::npos) {
  std::string text;
  for (size_t i = first; i < words.size() && i < end; ++i) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

// What names `run`: the label right after it where labels stand after
// their numbers (`labelsAfter`) or in parentheses; else the nearest label
// before it back to `stop` (a bank label that names a BIC passed over), a
// card's kind right before it, or `cellLabel`, the label of its cell; a
// word between it and its label the reader does not know is noted. A bank
// label names a bank code only (eight digits): another number behind one
// may be anything.
void NameRun(const std::vector<std::string_view>& words, const std::vector<AccountWord>& read,
             size_t stop, StatementLabel cellLabel, bool labelsAfter, NumberRun& run) {
  bool placed = false;
  bool named = false;
  if (run.end < words.size()) {
    const StatementLabel after = LabelOfWord(words[run.end], read[run.end], placed);
    if (after != kNoStatementLabel && (labelsAfter || InParentheses(words[run.end]))) {
      run.label = after;
      named = true;
    }
  }
  bool bic = false;  // a BIC passed, which a bank label before it names
  for (size_t i = run.begin; !named && i-- > stop;) {
    if (IsNumberWord(words[i], read[i])) continue;
    const StatementLabel before = LabelOfWord(words[i], read[i], placed);
    if (before == kBankLabel && bic) {
      bic = false;
      continue;
    }
    bic = bic || IsBic(WithoutEnclosingPunctuation(words[i]));
    if (before != kNoStatementLabel) {
      run.label = before;
      named = true;
    } else if (i + 1 == run.begin && IsCardWord(words[i])) {
      run.label = kAccountNumberLabel;
      named = true;
    } else if (!placed) {
      run.unknownBefore = true;
    }
  }
  if (!named) {
    run.label = cellLabel;
    if (cellLabel == kNoStatementLabel) run.unknownBefore = true;
  }
  std::string digits;
  for (size_t i = run.begin; i < run.end; ++i) digits += read[i].read;
  if (run.label == kBankLabel && !(AllDigits(digits) && digits.size() == kBankCodeDigits)) {
    run.label = kNoStatementLabel;
    run.unknownBefore = true;
  }
}

// A card's last four as a value writes them behind a word: four digits
// after a card's kind or a card label ("Visa 2222", "Karte endet auf
// 2222"), behind words that tell a card's end ("Endziffern 2222"), or
// under a card label ("Kreditkarte:;2222"); as the card's masked number
// ("•••• 2222"). `placed` is false where a word stands there the reader
// does not know.
struct CardEnd {
  std::string number;
  bool placed = true;
};

std::optional<CardEnd> CardEndOf(std::string_view label, const std::vector<std::string_view>& words,
                                 const std::vector<AccountWord>& read) {
  bool card = IsCardLabel(label);
  size_t four = words.size();
  CardEnd end;
  for (size_t i = 0; i < words.size(); ++i) {
    if (IsNumberWord(words[i], read[i])) {
      if (four < words.size() || !AllDigits(read[i].read) || read[i].read.size() != 4) {
        return std::nullopt;
      }
      four = i;
    } else if (IsCardLabel(words[i]) || NamesCardEnd(words[i])) {
      card = true;
    } else if (!IsCardEndWord(words[i])) {
      bool placed = true;
      LabelOfWord(words[i], read[i], placed);
      end.placed = end.placed && placed;
    }
  }
  if (!card || four == words.size()) return std::nullopt;
  end.number = "\u2022\u2022\u2022\u2022 " + read[four].read;
  return end;
}

}  // namespace

std::optional<AccountStatement> ReadAccountStatement(std::string_view label,
                                                     std::string_view value) {
  const std::vector<std::string_view> words = BlankSeparatedWords(value);
  std::vector<AccountWord> read;
  for (std::string_view word : words) read.push_back(ReadAccountWord(word));
  std::vector<NumberRun> runs = AccountLikeRuns(words, read);
  if (runs.empty()) {
    const std::optional<CardEnd> cardEnd = CardEndOf(label, words, read);
    // A shorter number a number label names ("Konto;123") is the
    // account's all the same, as it always was.
    AccountStatement statement;
    statement.found = FindAccountNumber(value);
    if (StatementLabelOf(label) != kAccountNumberLabel || statement.found.number.empty()) {
      if (!cardEnd) return std::nullopt;
      // Only a card's last four: the statement of a card account alone.
      // Not labelled: no set-up keeps it in place of a number a label names.
      statement.found = FoundNumber{cardEnd->number, {}, false};
      statement.certain = cardEnd->placed;
      statement.cardEnd = cardEnd->number;
      return statement;
    }
    statement.labelled = true;
    statement.certain = true;
    bool placed = true;
    for (size_t i = 0; i < words.size() && placed && !IsNumberWord(words[i], read[i]); ++i) {
      LabelOfWord(words[i], read[i], placed);
    }
    statement.certain = placed && !HoldsUnplaced(MaskedForm(statement.found.number));
    if (cardEnd) statement.cardEnd = cardEnd->number;
    return statement;
  }
  // A value that begins with its number and ends with a label names each
  // number by the label after it.
  bool lastPlaced = false;
  const bool labelsAfter =
      !IsNumberWord(words.front(), read.front())
          ? false
          : LabelOfWord(words.back(), read.back(), lastPlaced) != kNoStatementLabel;
  const StatementLabel cellLabel = StatementLabelOf(label);
  for (size_t k = 0; k < runs.size(); ++k) {
    NameRun(words, read, k > 0 ? runs[k - 1].end : 0, k == 0 ? cellLabel : kNoStatementLabel,
            labelsAfter, runs[k]);
  }
  std::vector<const NumberRun*> candidates;
  const NumberRun* other = nullptr;
  size_t labelled = 0;
  for (const NumberRun& run : runs) {
    switch (run.label) {
      case kAccountNumberLabel:
        ++labelled;
        candidates.push_back(&run);
        break;
      case kNoStatementLabel:
        candidates.push_back(&run);
        break;
      case banking::kBankLabel:
        break;
      default:
        if (!other) other = &run;
        break;
    }
  }
  AccountStatement statement;
  const NumberRun* chosen = nullptr;
  if (candidates.empty()) {
    if (!other) return std::nullopt;
    chosen = other;
    statement.otherOnly = true;
  } else {
    chosen = candidates.front();
    for (const NumberRun* run : candidates) {
      if (run->label == kAccountNumberLabel) {
        chosen = run;
        break;
      }
    }
    statement.labelled = chosen->label == kAccountNumberLabel;
    // Certain only of the one account-like word a label names, beside no
    // other that may be the account's ("DE89... DE12...", "0532013000 /
    // 0532013001"), read without a character the reader cannot place.
    bool unplaced = false;
    for (size_t i = chosen->begin; i < chosen->end; ++i) {
      unplaced = unplaced || HoldsUnplaced(read[i].read);
    }
    statement.certain = statement.labelled && labelled == 1 && candidates.size() == 1 &&
                        !chosen->unknownBefore && !unplaced;
  }
  // The number as the account keeps it: the value's, where that is the
  // chosen word's (beside a bank code its bank names, or an IBAN without
  // a group its country's length has no room for); else the chosen word's
  // alone.
  const FoundNumber whole = FindAccountNumber(value);
  const std::string run = FoldedIdentity(WordsFrom(words, chosen->begin, chosen->end));
  const std::string number = FoldedIdentity(whole.number);
  const size_t slash = whole.number.find('/');
  const bool besideBank = slash == kBankCodeDigits &&
                          AllDigits(std::string_view(whole.number).substr(0, slash)) &&
                          number.ends_with(run);
  const bool ibanCut =
      BeginsLikeAnIban(number) && number.size() >= kIbanLikeLength && run.starts_with(number);
  if (whole.tooLong || number == run || besideBank || ibanCut) {
    statement.found = whole;
  } else {
    statement.found = FindAccountNumber(WordsFrom(words, chosen->begin, chosen->end));
    for (const std::string& earlier : whole.earlierReads) {
      statement.found.earlierReads.push_back(earlier);
    }
  }
  return statement;
}

std::string FoldedIdentity(std::string_view text) {
  std::string folded;
  for (char c : platform::ToLowerUtf8(text)) {
    if (IsDigit(c) || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) folded += c;
  }
  return folded;
}

namespace {

std::string_view WithoutLeadingZeros(std::string_view text) {
  const size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// One side of an account's identification as compared: FoldedIdentity
// without a currency code some banks write after the IBAN or number
// ("DE... EUR").
std::string ComparedPart(std::string_view text) {
  std::string folded = FoldedIdentity(text);
  if (folded.size() > 3 && IsDigit(folded[folded.size() - 4])) {
    std::string code = folded.substr(folded.size() - 3);
    for (char& c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (IsCsvCurrencyCode(code)) folded.resize(folded.size() - 3);
  }
  // Letters after an IBAN of its country's whole length, which earlier
  // versions kept with another country's IBAN ("AT61...3201Max"), are not
  // part of it.
  const size_t ibanLength =
      folded.size() > 4 && IsDigit(folded[2]) && IsDigit(folded[3]) ? IbanLengthOf(folded) : 0;
  if (ibanLength > 0 && folded.size() > ibanLength &&
      std::all_of(folded.begin() + static_cast<std::ptrdiff_t>(ibanLength), folded.end(),
                  IsLetter)) {
    folded.resize(ibanLength);
  }
  return folded;
}

bool IsFoldedIban(std::string_view folded) {
  return folded.size() >= 15 && folded[0] >= 'a' && folded[0] <= 'z' && folded[1] >= 'a' &&
         folded[1] <= 'z' && IsDigit(folded[2]) && IsDigit(folded[3]);
}

// A BIC as compared: its first eight characters ("COBADEFFXXX" is
// "COBADEFF"), lower case.
bool IsFoldedBic(std::string_view folded) {
  return (folded.size() == 8 || folded.size() == 11) &&
         std::all_of(folded.begin(), folded.begin() + 6,
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether the identification is a BIC alone ("GENODEF1S10", which an
// earlier version kept as an account's number): it names the bank only.
bool IsBicAlone(std::string_view text) {
  const std::vector<std::string_view> words = BlankSeparatedWords(text);
  return words.size() == 1 && IsBic(WithoutEnclosingPunctuation(words.front()));
}

// What an account's identification shows, however the bank writes it: an
// IBAN, bank code and number ("37040044/532013000"), BIC and IBAN
// ("COBADEFFXXX/DE89..."), or a number alone. A German IBAN shows its bank
// code and its zero-filled account number.
struct ShownAccount {
  std::string iban;      // folded; empty when none is shown
  std::string bankCode;  // a German bank code: of "bank code/number" or a German IBAN
  std::string bank;      // another bank's identification before "/" (a BIC's first eight)
  std::string number;    // without leading zeros; of a German IBAN its account number
};

// `text` folded as FoldedIdentity, each run of masks one "*".
std::string FoldedWithMasks(std::string_view text) {
  std::string folded;
  for (char c : platform::ToLowerUtf8(text)) {
    if (c == '*') {
      if (folded.empty() || folded.back() != '*') folded += c;
    } else if (IsDigit(c) || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) {
      folded += c;
    }
  }
  return folded;
}

// `text` split into the bank before its "/" and the number after it; the
// bank is empty where no "/" stands between two parts that show
// something.
std::pair<std::string_view, std::string_view> BankAndNumber(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos && !FoldedWithMasks(text.substr(0, slash)).empty() &&
      !FoldedWithMasks(text.substr(slash + 1)).empty()) {
    return {text.substr(0, slash), text.substr(slash + 1)};
  }
  return {{}, text};
}

ShownAccount ReadShownAccount(std::string_view text) {
  ShownAccount shown;
  const auto [left, right] = BankAndNumber(text);
  const std::string number = ComparedPart(right);
  if (IsFoldedIban(number)) {
    shown.iban = number;
  } else {
    shown.number = std::string(WithoutLeadingZeros(number));
  }
  if (!left.empty()) {
    const std::string bank = FoldedIdentity(left);
    if (bank.size() == kBankCodeDigits && AllDigits(bank)) {
      shown.bankCode = bank;
    } else if (shown.iban.empty()) {
      shown.bank = IsFoldedBic(bank) ? bank.substr(0, 8) : bank;
    }
  }
  if (shown.iban.size() == kGermanIbanLength && shown.iban.starts_with("de")) {
    shown.bankCode = shown.iban.substr(4, 8);
    shown.number = std::string(WithoutLeadingZeros(std::string_view(shown.iban).substr(12)));
  }
  return shown;
}

// Whether two identifications without mask may be one account: equal IBANs;
// equal bank (where both name one that compares) and equal number; a number
// alone and the IBAN it ends in.
bool MaySameShownAccount(const ShownAccount& a, const ShownAccount& b) {
  if (!a.iban.empty() && !b.iban.empty()) return a.iban == b.iban;
  if (!a.bankCode.empty() && !b.bankCode.empty() && a.bankCode != b.bankCode) return false;
  if (!a.bank.empty() && !b.bank.empty() && a.bank != b.bank) return false;
  // Another country's IBAN holds no German bank code.
  const bool aForeign = !a.iban.empty() && a.bankCode.empty();
  const bool bForeign = !b.iban.empty() && b.bankCode.empty();
  if ((aForeign && !b.bankCode.empty()) || (bForeign && !a.bankCode.empty())) return false;
  if (aForeign || bForeign) {
    const ShownAccount& iban = aForeign ? a : b;
    const ShownAccount& other = aForeign ? b : a;
    return AllDigits(other.number) && iban.iban.ends_with(other.number);
  }
  return !a.number.empty() && a.number == b.number;
}

// A masked identification as compared: the bank it names before "/" (a
// German bank code, else a BIC's first eight) and the rest folded with its
// masks, an IBAN when that begins with two letters, else a number without
// leading zeros.
struct MaskedAccount {
  std::string bankCode;
  std::string bank;
  std::string shown;
  bool iban = false;
};

MaskedAccount ReadMaskedAccount(std::string_view text) {
  MaskedAccount account;
  const auto [left, right] = BankAndNumber(text);
  std::string shown = FoldedWithMasks(right);
  // A currency code some banks write after the number ("... EUR").
  if (shown.size() > 3 && (IsDigit(shown[shown.size() - 4]) || shown[shown.size() - 4] == '*')) {
    std::string code = shown.substr(shown.size() - 3);
    for (char& c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (IsCsvCurrencyCode(code)) shown.resize(shown.size() - 3);
  }
  account.iban = shown.size() >= 3 && IsLetter(shown[0]) && IsLetter(shown[1]) &&
                 (IsDigit(shown[2]) || shown[2] == '*');
  if (!account.iban) shown = std::string(WithoutLeadingZeros(shown));
  account.shown = std::move(shown);
  const std::string bank = FoldedIdentity(left);
  if (bank.size() == kBankCodeDigits && AllDigits(bank)) {
    account.bankCode = bank;
  } else if (!bank.empty() && !account.iban) {
    account.bank = IsFoldedBic(bank) ? bank.substr(0, 8) : bank;
  }
  return account;
}

// The German IBAN of a bank code and a whole number of up to ten digits,
// with its check digits (ISO 13616: 98 less the account and "DE00" modulo
// 97); "" for anything else.
std::string GermanIbanOf(const MaskedAccount& account) {
  const std::string& number = account.shown;
  if (account.bankCode.empty() || account.iban || number.empty() ||
      number.size() > kAccountNumberDigits || !AllDigits(number)) {
    return {};
  }
  const std::string bban =
      account.bankCode + std::string(kAccountNumberDigits - number.size(), '0') + number;
  const int check = 98 - IbanRemainder(bban + "DE00");
  return "de" + std::string(1, static_cast<char>('0' + check / 10)) +
         std::string(1, static_cast<char>('0' + check % 10)) + bban;
}

// What is shown before the first mask and after the last one (all of an
// unmasked text both).
std::string_view Front(std::string_view shown) { return shown.substr(0, shown.find('*')); }
std::string_view Back(std::string_view shown) {
  const size_t last = shown.rfind('*');
  return last == std::string_view::npos ? shown : shown.substr(last + 1);
}

// The characters two shown texts both show, aligned from the start
// (`fromEnd` false) or from the end: whether one differs, and how many
// digits agree, the first `uncounted` characters aside (an IBAN's check
// digits, which every account of a country may have).
void CompareAligned(std::string_view a, std::string_view b, bool fromEnd, size_t uncounted,
                    bool& differs, int& digits) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char x = fromEnd ? a[a.size() - 1 - i] : a[i];
    const char y = fromEnd ? b[b.size() - 1 - i] : b[i];
    if (x != y) differs = true;
    if (x == y && IsDigit(x) && i >= uncounted) ++digits;
  }
}

// Whether the masked `pattern` ("532*7777*00", each run of masks one "*")
// may be `whole` with at least `least` characters behind each mask.
bool MasksMayHide(std::string_view pattern, std::string_view whole, size_t least) {
  if (pattern.empty()) return whole.empty();
  if (pattern.front() == '*') {
    for (size_t k = least; k <= whole.size(); ++k) {
      if (MasksMayHide(pattern.substr(1), whole.substr(k), least)) return true;
    }
    return false;
  }
  return !whole.empty() && pattern.front() == whole.front() &&
         MasksMayHide(pattern.substr(1), whole.substr(1), least);
}

// What a masked number shows between its first mask and its last.
std::string_view Middle(std::string_view shown) {
  const size_t first = shown.find('*');
  const size_t last = shown.rfind('*');
  if (first == last) return {};
  return shown.substr(first + 1, last - first - 1);
}

// The masks a masked number may hold for MasksMayHide to try them all.
constexpr size_t kMostMasksTried = 8;

// The digits two identifications must show alike to be told one account
// ("•••• 1111" of a card): fewer may be any account's.
constexpr int kDigitsToTell = 4;
// The characters of an IBAN before its account's own: country and check
// digits.
constexpr size_t kIbanHead = 4;

// Two identifications of which at least one is masked, by what both show:
// an IBAN against bank code and number as IBANs (or, the IBAN whole, as
// bank code and number); an IBAN against a number alone by what each shows
// at its end; else from both ends.
AccountMatch CompareMasked(MaskedAccount a, MaskedAccount b) {
  if (a.iban != b.iban) {
    MaskedAccount& iban = a.iban ? a : b;
    MaskedAccount& other = a.iban ? b : a;
    const std::string whole = GermanIbanOf(other);
    if (!whole.empty()) {
      other = MaskedAccount{{}, {}, whole, true};
    } else if (iban.shown.size() == kGermanIbanLength && iban.shown.starts_with("de") &&
               iban.shown.find('*') == std::string::npos) {
      iban = MaskedAccount{iban.shown.substr(4, 8),
                           {},
                           std::string(WithoutLeadingZeros(iban.shown.substr(12))),
                           false};
    }
  }
  if (!a.bankCode.empty() && !b.bankCode.empty() && a.bankCode != b.bankCode) return kOtherAccount;
  if (!a.bank.empty() && !b.bank.empty() && a.bank != b.bank) return kOtherAccount;
  const bool aMasked = a.shown.find('*') != std::string::npos;
  const bool bMasked = b.shown.find('*') != std::string::npos;
  if (!aMasked && !bMasked) return a.shown == b.shown ? kSameAccount : kOtherAccount;
  // Every digit shown between masks is compared too ("0532 • 7777 • 00"
  // is not 0532013000): a masked number is the whole one only where its
  // masks may hide what the whole one holds there; where only a mask that
  // hides nothing makes them agree ("0532 • 0130 • 00"), it cannot tell.
  bool hidesNothing = false;
  if (aMasked != bMasked && a.iban == b.iban) {
    const std::string& pattern = aMasked ? a.shown : b.shown;
    const std::string& whole = aMasked ? b.shown : a.shown;
    if (static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '*')) <= kMostMasksTried) {
      if (!MasksMayHide(pattern, whole, 0)) return kOtherAccount;
      hidesNothing = !MasksMayHide(pattern, whole, 1);
    }
  } else if (Middle(a.shown) != Middle(b.shown)) {
    // Digits between masks that the other does not show alike.
    hidesNothing = true;
  }
  bool differs = false;
  int digits = 0;
  if (a.iban == b.iban) {
    CompareAligned(Front(a.shown), Front(b.shown), false, a.iban ? kIbanHead : 0, differs, digits);
  }
  CompareAligned(Back(a.shown), Back(b.shown), true, 0, differs, digits);
  if (differs) return kOtherAccount;
  return digits >= kDigitsToTell && !hidesNothing ? kSameAccount : kAccountUnclear;
}

// A BIC alone (the bank only) against another identification: another
// bank's BIC before its number differs; any other is unclear, as the
// number is not known.
AccountMatch CompareWithBankOnly(std::string_view bic, std::string_view other) {
  if (ShowSame(bic, other)) return kSameAccount;
  const std::string bank = FoldedIdentity(bic).substr(0, 8);
  const MaskedAccount account = ReadMaskedAccount(MaskedForm(other));
  if (!account.bank.empty() && account.bank != bank) return kOtherAccount;
  if (IsBicAlone(other)) return kOtherAccount;
  return kAccountUnclear;
}

}  // namespace

namespace {

// Two identifications as MaskedForm reads them.
AccountMatch CompareForms(const std::string& a, const std::string& b) {
  if (a.find('*') != std::string::npos || b.find('*') != std::string::npos) {
    return CompareMasked(ReadMaskedAccount(a), ReadMaskedAccount(b));
  }
  return MaySameShownAccount(ReadShownAccount(a), ReadShownAccount(b)) ? kSameAccount
                                                                       : kOtherAccount;
}

}  // namespace

AccountMatch CompareAccounts(std::string_view first, std::string_view second) {
  if (IsBicAlone(first)) return CompareWithBankOnly(first, second);
  if (IsBicAlone(second)) return CompareWithBankOnly(second, first);
  bool unplaced = false;
  const std::string firstForm = MaskedForm(first, &unplaced);
  const std::string secondForm = MaskedForm(second, &unplaced);
  const AccountMatch match = CompareForms(firstForm, secondForm);
  // A character the reader cannot place between digits ("0532 | 0130 |
  // 00"): what the digits tell, yet never certainly the same but in the
  // very form.
  if (match == kSameAccount && (HoldsUnplaced(firstForm) || HoldsUnplaced(secondForm)) &&
      firstForm != secondForm) {
    return kAccountUnclear;
  }
  if (!unplaced || ShowSame(first, second)) return match;
  // An X the reader cannot place: what it tells read as a mask and as a
  // letter, unclear where the two readings differ.
  const AccountMatch asMasks =
      CompareForms(MaskedForm(first, nullptr, kXAsMask), MaskedForm(second, nullptr, kXAsMask));
  const AccountMatch asLetters =
      CompareForms(MaskedForm(first, nullptr, kXAsLetter), MaskedForm(second, nullptr, kXAsLetter));
  return asMasks == asLetters ? asMasks : kAccountUnclear;
}

bool NamesItsBank(std::string_view text) {
  const std::string shown = MaskedForm(text);
  if (shown.find('*') != std::string::npos) {
    const MaskedAccount masked = ReadMaskedAccount(shown);
    return !masked.bankCode.empty() || !masked.bank.empty();
  }
  const ShownAccount account = ReadShownAccount(shown);
  return !account.iban.empty() || !account.bankCode.empty() || !account.bank.empty();
}

bool NamesMoreThanItsNumber(std::string_view text) {
  if (NamesItsBank(text)) return true;
  const std::string shown = MaskedForm(text);
  if (shown.find('*') != std::string::npos) return ReadMaskedAccount(shown).iban;
  return !ReadShownAccount(shown).iban.empty();
}

bool ShowsAllOf(std::string_view number, std::string_view known) {
  if (NamesMoreThanItsNumber(known) && !NamesMoreThanItsNumber(number)) return false;
  if (NamesItsBank(known) && !NamesItsBank(number)) return false;
  const std::string shown = MaskedForm(number);
  const std::string knownShown = MaskedForm(known);
  if (shown.find('*') == std::string::npos) return true;
  const std::string a = ReadMaskedAccount(shown).shown;
  const std::string b = ReadMaskedAccount(knownShown).shown;
  // A whole number the masked one shows at its start ("4111" of "4111 ****
  // **** 1111": a number an earlier version kept cut) or at its end.
  if (knownShown.find('*') == std::string::npos) {
    return !b.empty() && (Front(a).starts_with(b) || Back(a).ends_with(b));
  }
  // Both masked: what the number shows reaches as far at both ends.
  return Front(a).size() >= Front(b).size() && Back(a).size() >= Back(b).size();
}

bool IsCardNumber(std::string_view known) {
  if (FoldedIdentity(known).empty() || NamesMoreThanItsNumber(known)) return false;
  const std::string folded = FoldedWithMasks(MaskedForm(known));
  constexpr size_t kShortestCard = 13;
  constexpr size_t kLongestCard = 19;
  if (folded.find('*') != std::string::npos) {
    return std::all_of(folded.begin(), folded.end(), [](char c) { return IsDigit(c) || c == '*'; });
  }
  return AllDigits(folded) && folded.size() >= kShortestCard && folded.size() <= kLongestCard;
}

bool ShowSame(std::string_view a, std::string_view b) {
  return FoldedWithMasks(MaskedForm(a)) == FoldedWithMasks(MaskedForm(b));
}

std::string AccountKey(std::string_view text) {
  const std::string masked = MaskedForm(text);
  if (masked.find('*') != std::string::npos) {
    // Masked forms are one account's when they show the same.
    const MaskedAccount account = ReadMaskedAccount(masked);
    return "*" + account.bankCode + account.bank + "/" + account.shown;
  }
  if (FoldedIdentity(text).empty()) return {};
  const ShownAccount shown = ReadShownAccount(masked);
  if (!shown.bankCode.empty()) return ":" + shown.bankCode + "/" + shown.number;
  if (!shown.iban.empty()) return ":" + shown.iban;
  return ":" + shown.bank + "/" + shown.number;
}

namespace {

// Whether `named` shows a digit where `known` shows a mask: a whole
// number against a masked one, or a masked one showing more at its start
// or end.
bool RevealsDigits(std::string_view named, std::string_view known) {
  const std::string k = MaskedForm(known);
  if (k.find('*') == std::string::npos) return false;
  const std::string n = MaskedForm(named);
  if (n.find('*') == std::string::npos) return true;
  const MaskedAccount a = ReadMaskedAccount(n);
  const MaskedAccount b = ReadMaskedAccount(k);
  if (a.iban == b.iban && Front(a.shown).size() > Front(b.shown).size()) return true;
  return Back(a.shown).size() > Back(b.shown).size();
}

// Whether the identification holds a character the reader cannot place
// (MaskedForm).
bool CannotPlace(std::string_view text) {
  bool unplaced = false;
  MaskedForm(text, &unplaced);
  return unplaced;
}

}  // namespace

bool AsksBeforeLearning(const std::string& known, const std::string& named) {
  if (known.empty() || named.empty() || ShowSame(known, named)) return false;
  if (ShowsAllOf(named, known) && !ShowsAllOf(known, named)) return true;
  return RevealsDigits(named, known);
}

namespace {

// The places of a number where a digit stands or is hidden: "4111 ••••
// •••• 1111" has sixteen.
size_t PlacesOf(std::string_view text) {
  const std::string shown = MaskedForm(text);
  return static_cast<size_t>(
      std::count_if(shown.begin(), shown.end(), [](char c) { return IsDigit(c) || c == '*'; }));
}

// Whether `named` is a form of the account that knows itself as `known`:
// it compares as the same account; or, where the account's number holds an
// X the reader cannot place, it agrees with the X read as masks; or, where
// the account knows nothing that tells an account (a BIC alone, which an
// earlier version kept in the place of a number; masks alone), it fills
// what the account knows: an account of a bank beside a BIC, digits in the
// places of the masks. Never a number that compares as another account's
// ("0800 1234567" of a hotline against a card), nor one that shows too
// little to tell.
bool FormOfTheKnownAccount(const std::string& known, const std::string& named) {
  const AccountMatch match = CompareAccounts(known, named);
  if (match != kAccountUnclear) return match == kSameAccount;
  if (CannotPlace(known) && CompareForms(MaskedForm(known, nullptr, kXAsMask),
                                         MaskedForm(named, nullptr, kXAsMask)) == kSameAccount) {
    return true;
  }
  if (IsBicAlone(known)) return NamesItsBank(named);
  const std::string shown = MaskedForm(known);
  const bool masksAlone = shown.find('*') != std::string::npos &&
                          std::none_of(shown.begin(), shown.end(), IsLetterOrDigit);
  return masksAlone && PlacesOf(named) == PlacesOf(known);
}

}  // namespace

bool LearnsAccount(const std::string& known, const std::string& named, bool toldByUser,
                   bool knownIsEarlierRead) {
  if (named.empty()) return false;
  if (known.empty()) return true;
  if (!toldByUser || ShowSame(known, named)) return false;
  // "Ja" says the file is the account's, not that the number is its own:
  // another number the file shows (a hotline, a customer number) is never
  // learnt.
  if (!knownIsEarlierRead && !FormOfTheKnownAccount(known, named)) return false;
  // The form the user confirmed, where the one the account knew holds a
  // character the reader cannot place.
  if (CannotPlace(known) && !CannotPlace(named)) return true;
  // A form that hides what the account knows never takes its place.
  if (!ShowsAllOf(named, known)) return false;
  const auto digits = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(), IsDigit);
  };
  return AsksBeforeLearning(known, named) || digits(named) > digits(known);
}

bool IsConfirmedForm(const std::vector<std::string>& confirmed, std::string_view named) {
  const std::string key = AccountKey(named);
  return !key.empty() &&
         std::any_of(confirmed.begin(), confirmed.end(),
                     [&key](const std::string& form) { return AccountKey(form) == key; });
}

void RememberConfirmedForm(std::vector<std::string>& confirmed, const std::string& named) {
  // A form that shows too little to tell one account from another ("••••
  // 11", masks alone) is asked again each time: another account's file
  // shows it alike.
  if (CompareAccounts(named, named) != kSameAccount || IsConfirmedForm(confirmed, named)) return;
  confirmed.push_back(named);
  if (confirmed.size() > kMaxConfirmedForms) {
    confirmed.erase(confirmed.begin(), confirmed.end() - kMaxConfirmedForms);
  }
}

std::string NumberAfterSetUp(const std::string& known, const std::string& sample) {
  if (sample.empty()) return known;
  if (known.empty() || CompareAccounts(known, sample) == kOtherAccount ||
      ShowsAllOf(sample, known)) {
    return sample;
  }
  return known;
}

}  // namespace banking
