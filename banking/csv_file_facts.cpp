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

bool IsIban(std::string_view text) {
  return text.size() >= 15 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' &&
         text[1] <= 'Z' && IsDigit(text[2]) && IsDigit(text[3]) &&
         std::all_of(text.begin(), text.end(), IsUpperOrDigit);
}

// The account's number in a value cell: an IBAN with or without its blanks
// ("DE12 5001 0517 ..."), else the first word when it holds a digit
// ("987654321", "4998************").
std::string AccountNumberIn(std::string_view value) {
  std::vector<std::string> words;
  for (size_t at = 0; at < value.size();) {
    const size_t start = value.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(value.find_first_of(kBlanks, start), value.size());
    words.emplace_back(value.substr(start, end - start));
    at = end;
  }
  if (words.empty()) return {};
  const std::string& first = words.front();
  const bool iban = first.size() >= 4 && first[0] >= 'A' && first[0] <= 'Z' && first[1] >= 'A' &&
                    first[1] <= 'Z' && IsDigit(first[2]) && IsDigit(first[3]) &&
                    std::all_of(first.begin(), first.end(), IsUpperOrDigit);
  if (iban) {
    // An IBAN written in groups of four.
    std::string number = first;
    for (size_t i = 1; i < words.size() && words[i].size() <= 4 &&
                       std::all_of(words[i].begin(), words[i].end(), IsUpperOrDigit);
         ++i) {
      number += words[i];
    }
    return number;
  }
  return std::any_of(first.begin(), first.end(), IsDigit) ? first : std::string();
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

// An account number as compared: FoldedIdentity without leading zeros and
// without a currency code some banks write after the IBAN ("DE... EUR").
std::string ComparedAccount(std::string_view number) {
  std::string folded = FoldedIdentity(number);
  if (folded.size() > 3 && IsDigit(folded[folded.size() - 4])) {
    std::string code = folded.substr(folded.size() - 3);
    for (char& c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (IsCsvCurrencyCode(code)) folded.resize(folded.size() - 3);
  }
  return std::string(WithoutLeadingZeros(folded));
}

bool IsFoldedIban(std::string_view folded) {
  return folded.size() >= 15 && folded[0] >= 'a' && folded[0] <= 'z' && folded[1] >= 'a' &&
         folded[1] <= 'z' && IsDigit(folded[2]) && IsDigit(folded[3]);
}

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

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

// A mask written with "X" ("4998XXXXXXXX1234") as one written with "*".
std::string StarsForMask(std::string_view number) {
  std::string text(number);
  const auto isMask = [&text](size_t i) {
    return i < text.size() && (text[i] == 'x' || text[i] == 'X' || text[i] == '*');
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == 'x' || text[i] == 'X') && ((i > 0 && isMask(i - 1)) || isMask(i + 1))) {
      text[i] = '*';
    }
  }
  return text;
}

bool OneStartsTheOther(std::string_view a, std::string_view b) {
  return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

bool OneEndsTheOther(std::string_view a, std::string_view b) {
  return a.size() <= b.size() ? b.ends_with(a) : a.ends_with(b);
}

}  // namespace

bool MaySameCsvAccount(std::string_view first, std::string_view second) {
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
  const std::string ca = ComparedAccount(a);
  const std::string cb = ComparedAccount(b);
  if (ca == cb) return true;
  // An IBAN and the account number it ends in.
  const bool ibanA = IsFoldedIban(ca);
  const bool ibanB = IsFoldedIban(cb);
  if (ibanA == ibanB) return false;
  const std::string& iban = ibanA ? ca : cb;
  const std::string& plain = ibanA ? cb : ca;
  return !plain.empty() && AllDigits(plain) && iban.ends_with(plain);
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
        if (!found.hasBalance &&
            ReadCsvAmount(value, foundation::DecimalMark::kUnknown, marks, amount) ==
                kCsvAmountRead &&
            amount.hasNumber) {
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
            if (mark == kCsvUnknownMark || (mark == kCsvCreditMark && amount.minus)) continue;
            if (mark == kCsvDebitMark && cents > 0) cents = -cents;
          }
          found.hasBalance = true;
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
        if (found.number.empty() || (IsIban(number) && !IsIban(found.number))) {
          if (!number.empty()) found.number = number;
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
