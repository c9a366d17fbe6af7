#include "banking/csv_file_facts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "banking/csv_line_parser.h"
#include "banking/mt940_parser.h"
#include "banking/statement_chars.h"
#include "foundation/amounts.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

std::string Trimmed(std::string_view text) { return std::string(TrimCsvField(text)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLetterOrDigit(char c) { return IsDigit(c) || IsLetter(c); }

std::string JoinedWords(std::string_view label) {
  std::string joined;
  for (const std::string& word : CsvTitleWords(label)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

bool OneOf(const std::string& text, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// An IBAN in either case, without blanks.
bool IsIban(std::string_view text) {
  return text.size() >= 15 && IsLetter(text[0]) && IsLetter(text[1]) && IsDigit(text[2]) &&
         IsDigit(text[3]) && std::all_of(text.begin(), text.end(), IsLetterOrDigit);
}

// A character of a number's group as ReadAccountWord reads it: a digit,
// or a mask ("*" for any character that hides a digit, "X").
bool IsNumberGroupChar(char c) { return IsDigit(c) || c == '*' || c == 'X' || c == 'x'; }

// A character of an IBAN's group: a letter or digit, or a mask.
bool IsIbanGroupChar(char c) { return IsLetterOrDigit(c) || c == '*'; }

bool IsX(char c) { return c == 'X' || c == 'x'; }
bool IsMask(char c) { return c == '*' || IsX(c); }

// The IBAN countries with the length of their IBANs (ISO 13616).
constexpr std::array<std::pair<std::string_view, size_t>, 89> kIbanLengths = {{
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27},
    {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
    {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
}};

// The length of the IBANs of the country `word` begins with, in either
// case; 0 for no IBAN country.
size_t IbanLengthOf(std::string_view word) {
  if (word.size() < 2) return 0;
  const char code[2] = {static_cast<char>(word[0] & ~0x20), static_cast<char>(word[1] & ~0x20)};
  for (const auto& [country, length] : kIbanLengths) {
    if (country == std::string_view(code, 2)) return length;
  }
  return 0;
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
// it is read: in a word of the number every character that is neither a
// letter, a digit, "/" nor a dash hides a digit and reads "*", whatever it
// is ("•", "·", "#", ".", "…"), and a dash reads "-"; punctuation around
// the word and a full stop ending it are none of it. A label word (letters
// without a digit: "VISA", "Nr.:", "(Girokonto)"; a BIC) is read as
// written; a word of masks and X alone ("••••", "XXXX") or an IBAN's
// beginning masked ("DE••") belongs to the number.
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

// A BIC ("BYLADEM1001", "GENODEF1S10"): four letters of the bank, two of
// its country, two letters or digits of its place and three of a branch or
// none. It names the bank beside the number and is none of it; six X in
// front are a mask ("XXXXXX1111").
bool IsBic(std::string_view word) {
  if (word.size() != 8 && word.size() != 11) return false;
  const std::string_view letters = word.substr(0, 6);
  return std::all_of(letters.begin(), letters.end(), IsLetter) &&
         !std::all_of(letters.begin(), letters.end(), IsX) &&
         std::all_of(word.begin() + 6, word.end(), IsLetterOrDigit);
}

AccountWord ReadAccountWord(std::string_view whole) {
  const std::string_view written = WithoutEnclosingPunctuation(whole);
  AccountWord word{written, {}, false};
  bool digit = false;
  bool otherLetter = false;  // a letter other than a mask's X
  for (size_t at = 0; at < written.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(written, at, cp);
    if (cp >= '0' && cp <= '9') {
      digit = true;
      word.read += static_cast<char>(cp);
    } else if (IsLetterCodePoint(cp)) {
      otherLetter = otherLetter || (cp != 'X' && cp != 'x');
      word.read += written.substr(at, length);
    } else if (IsDashCodePoint(cp)) {
      word.read += '-';
    } else {
      word.read += cp == '/' ? '/' : '*';
    }
    at += length;
  }
  if ((!digit && otherLetter && !BeginsLikeAnIban(word.read)) || IsBic(written)) {
    word.label = true;
    word.written = whole;
    word.read = std::string(whole);
  }
  return word;
}

// The next blank-separated word of `value` from `at` on, and where it ends;
// an empty view at the end.
std::string_view NextWord(std::string_view value, size_t& at) {
  size_t start = std::string_view::npos;
  while (at < value.size()) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(value, at, cp);
    const bool blank = IsBlankCodePoint(cp);
    if (!blank && start == std::string_view::npos) start = at;
    if (blank && start != std::string_view::npos) break;
    at += length;
  }
  return start == std::string_view::npos ? std::string_view() : value.substr(start, at - start);
}

// The words of `value` between blanks (any of Unicode's).
std::vector<std::string_view> BlankSeparatedWords(std::string_view value) {
  std::vector<std::string_view> words;
  size_t at = 0;
  for (std::string_view word = NextWord(value, at); !word.empty(); word = NextWord(value, at)) {
    words.push_back(word);
  }
  return words;
}

// `text` with every character that hides a digit written "*" (ReadAccountWord)
// and a mask written with "X" ("4998XXXXXXXX1234", "4998 XXXX XXXX 1234",
// "4998-XXXX-XXXX-1234", "XXXX XXXX XXXX XXXX", "DEXX XXXX ...") written
// so too: a run of X between digits, masks, an IBAN's country code or the
// ends, not the X of a name ("BILLLULLXXX"). Label words stay as written.
std::string MaskedForm(std::string_view number) {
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
    if (!isX(i)) continue;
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
    if (!letterBeside && (digitBefore || digitAfter || stars || whole)) {
      for (size_t k = begin; k < end; ++k) {
        if (isX(k)) text[k] = '*';
      }
    }
    i = end;
  }
  return text;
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

// The account's number in a value cell, whole as the bank shows it, and
// where it may have been cut by an earlier version: after its first group,
// and after each group up to its last (the groups before a mask that
// version did not know).
struct FoundNumber {
  std::string number;
  std::vector<size_t> cuts;  // lengths of the beginnings in `number`
  // Longer than kMaxAccountIdLength characters: `number` is its beginning.
  bool tooLong = false;
};

// Finds the number after at most three label words ("VISA 4111 •••• ••••
// 1111", "Mastercard 5500 ..."): an IBAN joined from its groups in either
// case, masked or not ("DE12 5001 0517 ...", "de89 3704 ...", "DE89 3704
// •••• •••• 0130 00"), else the first word holding a digit or a mask and
// the groups after it ("987654321", "0532 0130 00", "4998 **** **** 1234",
// "•••• •••• •••• 1234", "37040044/532013000", "37040044 / 532013000"
// read as "37040044/532013000"). A mask never ends the
// number; text after it (a name, "BIC ...", "(Visa)") is not part of it,
// nor are letters after an IBAN of its country's whole length.
FoundNumber FindAccountNumber(std::string_view value) {
  FoundNumber found;
  size_t at = 0;
  std::string_view written = NextWord(value, at);
  AccountWord word = ReadAccountWord(written);
  // A label word, or a dash, "/" or punctuation alone between it and the
  // number.
  const auto passedOver = [](const AccountWord& w) {
    return w.label || w.read.find_first_not_of("-/") == std::string::npos;
  };
  int labels = 0;
  while (!written.empty() && labels < kLabelWordsBeforeNumber && passedOver(word)) {
    written = NextWord(value, at);
    word = ReadAccountWord(written);
    ++labels;
  }
  if (written.empty() || passedOver(word)) return found;
  const std::string firstRead = word.read;
  // A German bank code and the number written apart from it by a "/"
  // ("37040044 / 532013000") are one account, as "37040044/532013000":
  // the bank code is not its number.
  const auto allDigits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
  };
  if (allDigits(firstRead) && firstRead.size() == 8) {
    size_t after = at;
    if (NextWord(value, after) == "/") {
      const std::string number = ReadAccountWord(NextWord(value, after)).read;
      if (allDigits(number) && number.size() <= 10) {
        found.number = firstRead + "/" + number;
        return found;
      }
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
  for (bool secondGroup = true;; secondGroup = false) {
    if (length > kMaxAccountIdLength) {
      found.tooLong = true;
      break;
    }
    const AccountWord next = ReadAccountWord(NextWord(value, at));
    const std::string_view read = next.read;
    const bool maskGroup = !read.empty() && std::all_of(read.begin(), read.end(), IsMask);
    if (read.empty() || (read.size() > 4 && !maskGroup)) break;
    if (iban) {
      if (!std::all_of(read.begin(), read.end(), IsIbanGroupChar)) break;
      const bool letters = !maskGroup && std::none_of(read.begin(), read.end(), [](char c) {
        return IsDigit(c) || c == '*';
      });
      // Letters stand in an IBAN only while it is shorter than its
      // country's (a bank code: "GB29 NWBK ..."), or, of a country without
      // a known length, in its second group.
      if (letters && (ibanLength > 0 ? length >= ibanLength : !secondGroup)) break;
      if (!letters && ibanLength == kGermanIbanLength && length >= kGermanIbanLength) break;
    } else if (!std::all_of(read.begin(), read.end(), IsNumberGroupChar)) {
      break;
    }
    if (digitInLast) found.cuts.push_back(number.size());
    digitInLast = std::any_of(read.begin(), read.end(), IsDigit);
    if (!iban) number += ' ';
    number += next.written;
    length += platform::CountCodePoints(read);
    count(read);
  }
  if ((digits == 0 && masks < kMasksOfANumber) ||
      (labels > 0 && digits + masks < kNumberAfterLabel)) {
    return {};
  }
  found.number = std::move(number);
  return found;
}

// Characters of an overlong number that name it in the refusal.
constexpr size_t kShownNumber = 60;

// The beginning of an overlong number as the refusal names it, cut.
std::string CutForMessage(std::string_view number) {
  return std::string(number.substr(0, platform::OffsetOfCodePoint(number, kShownNumber))) + "...";
}

// The first word of `text` that is a currency code ("Saldo (CHF)",
// "Kontostand in CHF am 30.11.2026"); "" when none is.
std::string CurrencyCodeIn(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (size_t at = 0; at < text.size();) {
    const size_t start =
        static_cast<size_t>(std::find_if(text.begin() + at, text.end(), letter) - text.begin());
    const size_t end = static_cast<size_t>(
        std::find_if_not(text.begin() + start, text.end(), letter) - text.begin());
    if (IsCsvCurrencyCode(text.substr(start, end - start)))
      return std::string(text.substr(start, end - start));
    at = end;
  }
  return {};
}

// The labels of the account's number and of its holder, as JoinedWords
// spells them.
bool IsAccountLabel(const std::string& words) {
  return OneOf(words, {"iban", "konto", "kontonummer", "kontonr", "konto nr", "girokonto",
                       "kreditkarte", "kartennummer", "account", "account number"});
}
bool IsHolderLabel(const std::string& words) {
  return OneOf(words, {"kontoinhaber", "inhaber", "kunde", "name", "account holder"});
}

// Whether the field after a balance stands in the place of its mark: a
// mark, "-" or "+", a field holding a mark word (ReadCsvMarkCell: "Dr.",
// "(Dr)", "SEPA-Lastschrift"), or the line's last words of letters
// ("Saldo:;1.234,77;Debit", "...;Soll/Haben"); not a label with a value
// after it ("...;BIC;COBADEFFXXX") or its colon, a label of the account
// lines, a link to a date ("...;vom") or a date.
bool InMarkPlace(std::string_view field, bool valueFollows, const CsvBalanceMarks& marks) {
  if (field.empty()) return false;
  if (field == "-" || field == "+" || CsvMarkOf(field, marks) != kCsvNoMark) return true;
  const CsvMark held = ReadCsvMarkCell(field, marks);
  if (held == kCsvDebitMark || held == kCsvCreditMark) return true;
  const auto wordChar = [](char c) { return IsLetter(c) || c == ' ' || c == '/' || c == '-'; };
  if (valueFollows || !std::any_of(field.begin(), field.end(), IsLetter) ||
      !std::all_of(field.begin(), field.end(), wordChar)) {
    return false;
  }
  const std::vector<std::string> words = CsvTitleWords(field);
  const std::string joined = JoinedWords(field);
  return std::none_of(words.begin(), words.end(),
                      [](const std::string& word) { return IsCsvLinkWord(word); }) &&
         !IsAccountLabel(joined) && !IsHolderLabel(joined) &&
         CsvBalanceLabelKind(field) == kCsvNoBalanceLabel;
}

// Whether the colon at `at` stands in a time of day ("10:15", "10:15:00"):
// one or two digits before it, two after it and no decimal mark behind them,
// unlike a date and an amount ("vom 30.11.2026:1.234,56").
bool IsColonOfATime(std::string_view cell, size_t at) {
  size_t before = 0;
  while (before < at && IsDigit(cell[at - 1 - before])) ++before;
  size_t after = 0;
  while (at + 1 + after < cell.size() && IsDigit(cell[at + 1 + after])) ++after;
  const size_t behind = at + 1 + after;
  const bool ends = behind == cell.size() || (cell[behind] != '.' && cell[behind] != ',');
  return before >= 1 && before <= 2 && after == 2 && ends;
}

// Where a cell's label ends: at its first colon that is not a time's
// ("Kontostand am 30.11.2026 um 10:15 Uhr").
size_t LabelColon(std::string_view cell) {
  for (size_t at = cell.find(':'); at != std::string_view::npos; at = cell.find(':', at + 1)) {
    if (!IsColonOfATime(cell, at)) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool IsCsvCurrencyCode(std::string_view word) {
  return !word.empty() && (std::find(kCsvCurrencyCodes.begin(), kCsvCurrencyCodes.end(), word) !=
                               kCsvCurrencyCodes.end() ||
                           word == foundation::GetGlobalCurrency());
}

std::vector<std::string> CsvTitleWords(std::string_view title) {
  std::string folded = platform::ToLowerUtf8(title);
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"ä", "ae"},
                                 {"ö", "oe"},
                                 {"ü", "ue"},
                                 {"ß", "ss"}}) {
    for (size_t at = folded.find(from); at != std::string::npos; at = folded.find(from, at)) {
      folded.replace(at, from.size(), to);
    }
  }
  std::vector<std::string> words(1);
  for (char c : folded) {
    if (c >= 'a' && c <= 'z') {
      words.back() += c;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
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

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// A BIC as compared: its first eight characters ("COBADEFFXXX" is
// "COBADEFF"), lower case.
bool IsFoldedBic(std::string_view folded) {
  return (folded.size() == 8 || folded.size() == 11) &&
         std::all_of(folded.begin(), folded.begin() + 6,
                     [](char c) { return c >= 'a' && c <= 'z'; });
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
    if (bank.size() == 8 && AllDigits(bank)) {
      shown.bankCode = bank;
    } else if (shown.iban.empty()) {
      shown.bank = IsFoldedBic(bank) ? bank.substr(0, 8) : bank;
    }
  }
  if (shown.iban.size() == 22 && shown.iban.starts_with("de")) {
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
  if (bank.size() == 8 && AllDigits(bank)) {
    account.bankCode = bank;
  } else if (!bank.empty() && !account.iban) {
    account.bank = IsFoldedBic(bank) ? bank.substr(0, 8) : bank;
  }
  return account;
}

// The German IBAN of a bank code and a whole number of up to ten digits,
// with its check digits (ISO 13616: the account, then "DE00" as digits,
// modulo 97); "" for anything else.
std::string GermanIbanOf(const MaskedAccount& account) {
  const std::string& number = account.shown;
  if (account.bankCode.empty() || account.iban || number.empty() || number.size() > 10 ||
      !AllDigits(number)) {
    return {};
  }
  const std::string bban = account.bankCode + std::string(10 - number.size(), '0') + number;
  int rest = 0;
  for (char c : bban + "131400") rest = (rest * 10 + (c - '0')) % 97;
  const int check = 98 - rest;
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
// digits agree.
void CompareAligned(std::string_view a, std::string_view b, bool fromEnd, bool& differs,
                    int& digits) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char x = fromEnd ? a[a.size() - 1 - i] : a[i];
    const char y = fromEnd ? b[b.size() - 1 - i] : b[i];
    if (x != y) differs = true;
    if (x == y && IsDigit(x)) ++digits;
  }
}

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
  if (a.shown.find('*') == std::string::npos && b.shown.find('*') == std::string::npos) {
    return a.shown == b.shown ? kSameAccount : kOtherAccount;
  }
  bool differs = false;
  int digits = 0;
  if (a.iban == b.iban) CompareAligned(Front(a.shown), Front(b.shown), false, differs, digits);
  CompareAligned(Back(a.shown), Back(b.shown), true, differs, digits);
  if (differs) return kOtherAccount;
  return digits > 0 ? kSameAccount : kAccountUnclear;
}

}  // namespace

AccountMatch CompareAccounts(std::string_view first, std::string_view second) {
  const std::string a = MaskedForm(first);
  const std::string b = MaskedForm(second);
  if (a.find('*') != std::string::npos || b.find('*') != std::string::npos) {
    return CompareMasked(ReadMaskedAccount(a), ReadMaskedAccount(b));
  }
  return MaySameShownAccount(ReadShownAccount(a), ReadShownAccount(b)) ? kSameAccount
                                                                       : kOtherAccount;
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

CsvAccountLines ReadCsvAccountLines(const std::vector<std::string>& lines, size_t columnLine,
                                    std::string_view separator, const CsvBalanceMarks& marks) {
  CsvAccountLines found;
  for (size_t i = 0; i < columnLine && i < lines.size(); ++i) {
    std::vector<std::string> fields = SplitCsvLine(lines[i], separator);
    for (std::string& field : fields) field = Trimmed(field);
    // The value after a label is the next filled field. One pass from the
    // end notes it for every field, so a line of many empty fields is read
    // in one go instead of scanning ahead from each of them.
    std::vector<size_t> nextFilled(fields.size(), fields.size());
    for (size_t j = fields.size(); j-- > 1;)
      nextFilled[j - 1] = !fields[j].empty() ? j : nextFilled[j];
    for (size_t j = 0; j < fields.size(); ++j) {
      if (fields[j].empty()) continue;
      std::string label = fields[j];
      std::string value;
      size_t valueAt = j;  // the field the value stands in
      const size_t colon = LabelColon(label);
      if (colon != std::string::npos && !Trimmed(label.substr(colon + 1)).empty() &&
          !IsDigit(label[0])) {
        value = Trimmed(label.substr(colon + 1));
        label.erase(colon);
      } else if (nextFilled[j] < fields.size()) {
        valueAt = nextFilled[j];
        value = fields[valueAt];
      }
      if (label.empty() || value.empty()) continue;
      const std::string words = JoinedWords(label);
      if (CsvBalanceLabelKind(label) == kCsvClosingBalanceLabel) {
        CsvAmount amount;
        const CsvAmountRead read =
            found.hasBalance
                ? kCsvAmountRead
                : ReadCsvAmount(value, foundation::DecimalMark::kUnknown, marks, amount);
        if (read != kCsvAmountRead) {
          // A balance that cannot be read is left out, and the summary says
          // so.
          found.leftOut = !amount.unknownMark.empty()     ? kCsvBalanceUnknownMark
                          : read == kCsvAmountBeyondRange ? kCsvBalanceTooLarge
                                                          : kCsvBalanceNotOneAmount;
          found.leftOutCell = value;
          found.leftOutMark = amount.unknownMark;
        }
        if (!found.hasBalance && read == kCsvAmountRead && amount.hasNumber) {
          // The fields after the amount: a currency code, then a debit or
          // credit mark ("4.250,00;CHF;S").
          std::string_view next;
          std::string_view nextCurrency;
          size_t after = nextFilled[valueAt];
          if (after < fields.size() && IsCsvCurrencyCode(fields[after])) {
            nextCurrency = fields[after];
            after = nextFilled[after];
          }
          if (after < fields.size()) next = fields[after];
          // A balance whose cell holds no mark may have its mark alone in
          // the next field ("1.234,60;S"); a mark the program does not
          // know, or one that disagrees with the cell's minus, leaves the
          // balance out rather than guess.
          int32_t cents = amount.cents;
          if (amount.mark == kCsvNoMark) {
            const bool valueFollows = after < fields.size() && nextFilled[after] < fields.size();
            const CsvMark mark =
                InMarkPlace(next, valueFollows, marks) ? ReadCsvMarkCell(next, marks) : kCsvNoMark;
            if (mark == kCsvUnknownMark || (mark == kCsvCreditMark && amount.minus) ||
                (mark == kCsvDebitMark && amount.plus)) {
              found.leftOut =
                  mark == kCsvUnknownMark ? kCsvBalanceUnknownMark : kCsvBalanceNotOneAmount;
              found.leftOutCell = value + " " + std::string(next);
              found.leftOutMark = mark == kCsvUnknownMark ? std::string(next) : std::string();
              continue;
            }
            if (mark == kCsvDebitMark && cents > 0) cents = -cents;
          }
          found.hasBalance = true;
          found.leftOut = kCsvBalanceTaken;
          found.leftOutCell.clear();
          found.leftOutMark.clear();
          found.balance = cents;
          // The currency stands in the amount's cell ("4.250,00 CHF", also
          // behind a mark: "4.250,00 S CHF"), in the label ("Saldo (CHF)")
          // or alone in the next field ("4.250,00;CHF"); text that is no
          // currency code names none.
          std::string currency = amount.currency;
          if (!IsCsvCurrencyCode(currency)) currency = CurrencyCodeIn(value);
          if (currency.empty()) currency = CurrencyCodeIn(label);
          if (currency.empty()) currency = std::string(nextCurrency);
          found.currency = currency;
        }
      } else if (IsAccountLabel(words)) {
        // An IBAN names the account best; of other numbers the first. A
        // number longer than any bank writes is refused by the import,
        // never learned or compared.
        FoundNumber number = FindAccountNumber(value);
        if (number.tooLong) {
          if (found.tooLongNumber.empty()) {
            while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
            found.tooLongNumber = label + ": " + CutForMessage(number.number);
          }
          continue;
        }
        if (!number.number.empty() &&
            (found.number.empty() || (IsIban(number.number) && !IsIban(found.number)))) {
          found.cutNumbers.clear();
          for (size_t cut : number.cuts) found.cutNumbers.push_back(number.number.substr(0, cut));
          found.number = std::move(number.number);
        }
      } else if (IsHolderLabel(words)) {
        if (std::any_of(value.begin(), value.end(), [](char c) { return !IsDigit(c); })) {
          found.holders.push_back(value);
        }
      }
    }
  }
  // A file naming an overlong number names no account the import may take.
  if (!found.tooLongNumber.empty()) {
    found.number.clear();
    found.cutNumbers.clear();
  }
  return found;
}

std::array<foundation::DecimalMark, kCsvFieldCount> DecideCsvDecimalMarks(
    const CCsvColumnFormat& format, const std::vector<std::vector<std::string>>& rows) {
  std::array<foundation::DecimalMark, kCsvFieldCount> marks{};
  std::vector<std::string_view> all;
  const int amountFields[] = {kCsvAmount,           kCsvDebitAmount, kCsvCreditAmount,
                              kCsvAmountWithMarker, kCsvFees,        kCsvBalance};
  for (int field : amountFields) {
    const int32_t column = format.m_columns[static_cast<size_t>(field)];
    if (column < 0) continue;
    std::vector<std::string_view> cells;
    for (const std::vector<std::string>& row : rows) {
      if (static_cast<size_t>(column) < row.size()) cells.push_back(row[column]);
    }
    marks[static_cast<size_t>(field)] = foundation::DecideDecimalMark(cells);
    all.insert(all.end(), cells.begin(), cells.end());
  }
  const foundation::DecimalMark file = foundation::DecideDecimalMark(all);
  for (foundation::DecimalMark& mark : marks) {
    if (mark == foundation::DecimalMark::kUnknown) mark = file;
  }
  return marks;
}

namespace {

enum PartySide { kNoSide, kPayerSide, kPayeeSide };
enum PartyKind { kPartyName, kPartyAccount, kPartyBank };

bool AnyWordHolds(const std::vector<std::string>& words,
                  std::initializer_list<std::string_view> parts) {
  for (const std::string& word : words) {
    for (std::string_view part : parts) {
      if (word.find(part) != std::string::npos) return true;
    }
  }
  return false;
}

PartySide SideOf(const std::vector<std::string>& words) {
  const bool payer =
      AnyWordHolds(words, {"auftraggeber", "zahlungspflichtig", "absender", "payer", "sender"});
  const bool payee = AnyWordHolds(words, {"empfaenger", "beguenstigt", "recipient", "payee"});
  if (payer == payee) return kNoSide;
  return payer ? kPayerSide : kPayeeSide;
}

PartyKind KindOf(const std::vector<std::string>& words) {
  if (AnyWordHolds(words, {"konto", "iban"})) return kPartyAccount;
  if (AnyWordHolds(words, {"bic", "blz", "bankleitzahl", "swift"})) return kPartyBank;
  return kPartyName;
}

}  // namespace

std::array<CsvPartyColumns, 3> FindCsvParties(const std::vector<std::string>& titles,
                                              const CCsvColumnFormat& format) {
  std::array<CsvPartyColumns, 3> parties{};
  std::vector<std::vector<std::string>> words;
  for (const std::string& title : titles) words.push_back(CsvTitleWords(title));
  const int fields[] = {kCsvPayerName, kCsvPayerAccount, kCsvPayerBank};
  for (size_t k = 0; k < parties.size(); ++k) {
    const int32_t column = format.m_columns[static_cast<size_t>(fields[k])];
    if (column < 0 || static_cast<size_t>(column) >= words.size()) continue;
    const PartySide side = SideOf(words[column]);
    if (side == kNoSide) continue;
    const PartyKind kind = KindOf(words[column]);
    for (size_t j = 0; j < words.size(); ++j) {
      const PartySide other = SideOf(words[j]);
      if (static_cast<int32_t>(j) == column || other == kNoSide || other == side ||
          KindOf(words[j]) != kind) {
        continue;
      }
      const int32_t partner = static_cast<int32_t>(j);
      parties[k] =
          side == kPayerSide ? CsvPartyColumns{column, partner} : CsvPartyColumns{partner, column};
      break;
    }
  }
  return parties;
}

}  // namespace banking
