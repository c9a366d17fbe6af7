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

// Whether `word` begins like an IBAN in either case: two letters, two
// digits, then letters and digits ("DE89", "de89370400440532013000").
bool BeginsLikeAnIban(std::string_view word) {
  return word.size() >= 4 && IsLetter(word[0]) && IsLetter(word[1]) && IsDigit(word[2]) &&
         IsDigit(word[3]) && std::all_of(word.begin(), word.end(), IsLetterOrDigit);
}

// A character of a number's group: a digit, or a card number's mask.
bool IsNumberGroupChar(char c) { return IsDigit(c) || c == '*' || c == 'X' || c == 'x'; }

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
// IBAN joined from its groups in either case ("DE12 5001 0517 ...",
// "de89 3704 ..."), else the first word holding a digit or a mask and the
// groups after it ("987654321", "0532 0130 00", "4998 **** **** 1234",
// "37040044/532013000"). Text after the number (a name, "BIC ...") is
// not part of it.
std::string AccountNumberIn(std::string_view value) {
  const std::vector<std::string_view> words = BlankSeparatedWords(value);
  if (words.empty()) return {};
  const std::string_view first = words.front();
  if (BeginsLikeAnIban(first)) {
    const bool german =
        (first[0] == 'D' || first[0] == 'd') && (first[1] == 'E' || first[1] == 'e');
    return WithGroups(words, IsLetterOrDigit, "", german ? kGermanIbanLength : std::string::npos);
  }
  if (!std::any_of(first.begin(), first.end(), [](char c) { return IsDigit(c) || c == '*'; })) {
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

ShownAccount ReadShownAccount(std::string_view text) {
  ShownAccount shown;
  std::string_view left;
  std::string_view right = text;
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos && !FoldedIdentity(text.substr(0, slash)).empty() &&
      !FoldedIdentity(text.substr(slash + 1)).empty()) {
    left = text.substr(0, slash);
    right = text.substr(slash + 1);
  }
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

// The digits a masked number shows before and after its mask ("4998 **** ****
// 1234": "4998" and "1234").
std::pair<std::string, std::string> ShownDigits(std::string_view number) {
  const size_t first = number.find('*');
  const size_t last = number.rfind('*');
  std::pair<std::string, std::string> shown;
  for (char c : number.substr(0, first)) {
    if (IsDigit(c)) shown.first += c;
  }
  for (char c : number.substr(last + 1)) {
    if (IsDigit(c)) shown.second += c;
  }
  return shown;
}

// A mask written with "X" ("4998XXXXXXXX1234", "4998 XXXX XXXX 1234") as
// one written with "*": a run of X between digits, masks or the ends, not
// the X of a name ("BILLLULLXXX").
std::string StarsForMask(std::string_view number) {
  std::string text(number);
  const auto isX = [&text](size_t i) { return text[i] == 'x' || text[i] == 'X'; };
  const auto inRun = [&text, &isX](size_t i) { return isX(i) || text[i] == '*' || text[i] == ' '; };
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isX(i)) continue;
    // The run of X, "*" and blanks around it, and what stands beside it.
    size_t begin = i;
    while (begin > 0 && inRun(begin - 1)) --begin;
    size_t end = i;
    while (end < text.size() && inRun(end)) ++end;
    const bool digitBefore = begin > 0 && IsDigit(text[begin - 1]);
    const bool digitAfter = end < text.size() && IsDigit(text[end]);
    const bool letterBeside =
        (begin > 0 && IsLetter(text[begin - 1])) || (end < text.size() && IsLetter(text[end]));
    const bool stars =
        std::string_view(text).substr(begin, end - begin).find('*') != std::string_view::npos;
    if (!letterBeside && (digitBefore || digitAfter || stars)) {
      for (size_t k = begin; k < end; ++k) {
        if (isX(k)) text[k] = '*';
      }
    }
    i = end;
  }
  return text;
}

bool OneStartsTheOther(std::string_view a, std::string_view b) {
  return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

bool OneEndsTheOther(std::string_view a, std::string_view b) {
  return a.size() <= b.size() ? b.ends_with(a) : a.ends_with(b);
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

}  // namespace

bool MaySameAccount(std::string_view first, std::string_view second) {
  const std::string a = StarsForMask(first);
  const std::string b = StarsForMask(second);
  if (a.find('*') != std::string_view::npos || b.find('*') != std::string_view::npos) {
    const auto masked = [](const std::string& number) {
      if (number.find('*') != std::string_view::npos) return ShownDigits(number);
      const std::string digits = FoldedIdentity(number);
      return std::pair<std::string, std::string>(digits, digits);
    };
    const auto [aFront, aBack] = masked(a);
    const auto [bFront, bBack] = masked(b);
    return OneStartsTheOther(aFront, bFront) && OneEndsTheOther(aBack, bBack);
  }
  return MaySameShownAccount(ReadShownAccount(a), ReadShownAccount(b));
}

std::string AccountKey(std::string_view text) {
  if (FoldedIdentity(text).empty()) return {};
  const ShownAccount shown = ReadShownAccount(StarsForMask(text));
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
            const CsvMark mark = next == "-" ? kCsvDebitMark : CsvMarkOf(next, marks);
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
      } else if (OneOf(words, {"iban", "konto", "kontonummer", "kontonr", "konto nr", "girokonto",
                               "kreditkarte", "kartennummer", "account", "account number"})) {
        // An IBAN names the account best; of other numbers the first.
        const std::string number = AccountNumberIn(value);
        if (!number.empty() &&
            (found.number.empty() || (IsIban(number) && !IsIban(found.number)))) {
          found.number = number;
          found.cutNumber = CutAccountNumberIn(value);
        }
      } else if (OneOf(words, {"kontoinhaber", "inhaber", "kunde", "name", "account holder"})) {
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
