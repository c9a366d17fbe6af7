#include "banking/csv_file_facts.h"

#include <algorithm>
#include <utility>

#include "banking/csv_line_parser.h"
#include "foundation/amounts.h"
#include "platform/unicase.h"

namespace banking {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string Trimmed(std::string_view text) { return std::string(TrimCsvField(text)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperOrDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }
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

// A character of a number's group: a digit, or a card number's mask.
bool IsNumberGroupChar(char c) { return IsDigit(c) || c == '*' || c == 'X' || c == 'x'; }

// A character of an IBAN's group: a letter or digit, or a mask.
bool IsIbanGroupChar(char c) { return IsLetterOrDigit(c) || c == '*'; }

bool IsX(char c) { return c == 'X' || c == 'x'; }

// Whether `word` begins like an IBAN in either case: two letters (not a
// mask "XX"), two digits or masks, then letters, digits and masks ("DE89",
// "DE**", "de89370400440532013000").
bool BeginsLikeAnIban(std::string_view word) {
  return word.size() >= 4 && IsLetter(word[0]) && IsLetter(word[1]) &&
         !(IsX(word[0]) && IsX(word[1])) && IsNumberGroupChar(word[2]) &&
         IsNumberGroupChar(word[3]) && std::all_of(word.begin(), word.end(), IsIbanGroupChar);
}

// Whether `word` is a group of a masked number that shows no digit
// ("****", "XXXX").
bool IsMaskGroup(std::string_view word) {
  const bool stars = word.find('*') != std::string_view::npos;
  return (stars || word.size() >= 4) && std::all_of(word.begin(), word.end(), [](char c) {
           return c == '*' || c == 'X' || c == 'x';
         });
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view value) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at < value.size();) {
    const size_t start = value.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(value.find_first_of(kBlanks, start), value.size());
    words.push_back(value.substr(start, end - start));
    at = end;
  }
  return words;
}

// The first of `words` and the groups of at most four characters after it
// that are made of `inGroup`'s characters, joined with `joint`; at most
// `longest` characters without the joints.
std::string WithGroups(const std::vector<std::string_view>& words, bool (*inGroup)(char),
                       std::string_view joint, size_t longest = std::string::npos) {
  std::string number(words.front());
  size_t length = number.size();
  for (size_t i = 1;
       i < words.size() && words[i].size() <= 4 && length + words[i].size() <= longest &&
       std::all_of(words[i].begin(), words[i].end(), inGroup);
       ++i) {
    number += joint;
    number += words[i];
    length += words[i].size();
  }
  return number;
}

// The length of a German IBAN.
constexpr size_t kGermanIbanLength = 22;

// The account's number in a value cell, whole as the bank shows it: an
// IBAN joined from its groups in either case, masked or not ("DE12 5001
// 0517 ...", "de89 3704 ...", "DE89 3704 **** **** **30 00"), else the
// first word holding a digit or a mask, or made of masks, and the groups
// after it ("987654321", "0532 0130 00", "4998 **** **** 1234", "XXXX XXXX
// XXXX 1234", "37040044/532013000"). Text after the number (a name, "BIC
// ...") is not part of it.
std::string AccountNumberIn(std::string_view value) {
  const std::vector<std::string_view> words = BlankSeparatedWords(value);
  if (words.empty()) return {};
  const std::string_view first = words.front();
  if (BeginsLikeAnIban(first)) {
    const bool german =
        (first[0] == 'D' || first[0] == 'd') && (first[1] == 'E' || first[1] == 'e');
    return WithGroups(words, IsIbanGroupChar, "", german ? kGermanIbanLength : std::string::npos);
  }
  if (!std::any_of(first.begin(), first.end(), [](char c) { return IsDigit(c) || c == '*'; }) &&
      !IsMaskGroup(first)) {
    return {};
  }
  return WithGroups(words, IsNumberGroupChar, " ");
}

// What earlier versions kept of the same value: an upper-case IBAN joined
// from its groups, of anything else the first word.
std::string CutAccountNumberIn(std::string_view value) {
  const std::vector<std::string_view> words = BlankSeparatedWords(value);
  if (words.empty()) return {};
  const std::string_view first = words.front();
  if (BeginsLikeAnIban(first) && std::all_of(first.begin(), first.end(), IsUpperOrDigit)) {
    return WithGroups(words, IsUpperOrDigit, "");
  }
  return std::any_of(first.begin(), first.end(), IsDigit) ? std::string(first) : std::string();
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
// mark, "-" or "+", or the line's last words of letters ("Saldo:;
// 1.234,77;Debit", "...;Soll/Haben"); not a label with a value after it
// ("...;BIC;COBADEFFXXX") or its colon, a label of the account lines, a
// link to a date ("...;vom") or a date.
bool InMarkPlace(std::string_view field, bool valueFollows, const CsvBalanceMarks& marks) {
  if (field.empty()) return false;
  if (field == "-" || field == "+" || CsvMarkOf(field, marks) != kCsvNoMark) return true;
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

// A mask written with "X" ("4998XXXXXXXX1234", "4998 XXXX XXXX 1234",
// "4998-XXXX-XXXX-1234", "XXXX XXXX XXXX XXXX", "DEXX XXXX ...") as one
// written with "*": a run of X between digits, masks, an IBAN's country
// code or the ends, not the X of a name ("BILLLULLXXX").
std::string StarsForMask(std::string_view number) {
  std::string text(number);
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
  const std::string a = StarsForMask(first);
  const std::string b = StarsForMask(second);
  if (a.find('*') != std::string::npos || b.find('*') != std::string::npos) {
    return CompareMasked(ReadMaskedAccount(a), ReadMaskedAccount(b));
  }
  return MaySameShownAccount(ReadShownAccount(a), ReadShownAccount(b)) ? kSameAccount
                                                                       : kOtherAccount;
}

bool NamesItsBank(std::string_view text) {
  const std::string shown = StarsForMask(text);
  if (shown.find('*') != std::string::npos) {
    const MaskedAccount masked = ReadMaskedAccount(shown);
    return !masked.bankCode.empty() || !masked.bank.empty();
  }
  const ShownAccount account = ReadShownAccount(shown);
  return !account.iban.empty() || !account.bankCode.empty() || !account.bank.empty();
}

std::string AccountKey(std::string_view text) {
  const std::string masked = StarsForMask(text);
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
            if (mark == kCsvUnknownMark || (mark == kCsvCreditMark && amount.minus)) {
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
        // An IBAN names the account best; of other numbers the first.
        const std::string number = AccountNumberIn(value);
        if (!number.empty() &&
            (found.number.empty() || (IsIban(number) && !IsIban(found.number)))) {
          found.number = number;
          found.cutNumber = CutAccountNumberIn(value);
        }
      } else if (IsHolderLabel(words)) {
        if (std::any_of(value.begin(), value.end(), [](char c) { return !IsDigit(c); })) {
          found.holders.push_back(value);
        }
      }
    }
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
