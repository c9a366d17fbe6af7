#include "banking/csv_file_facts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "banking/csv_line_parser.h"
#include "banking/mt940_parser.h"
#include "banking/statement_chars.h"
#include "banking/statement_labels.h"
#include "foundation/amounts.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

std::string Trimmed(std::string_view text) { return std::string(TrimCsvField(text)); }

bool IsDigit(char c) { return IsDigitChar(c); }
bool IsLetter(char c) { return IsAsciiLetterChar(c); }

// An IBAN in either case, without blanks.
bool IsIban(std::string_view text) {
  return text.size() >= 15 && IsLetter(text[0]) && IsLetter(text[1]) && IsDigit(text[2]) &&
         IsDigit(text[3]) &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || IsLetter(c); });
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

// The labels of the account's number and of its holder.
bool IsAccountLabel(const std::string& label) {
  return StatementLabelOf(label) == kAccountNumberLabel;
}
bool IsHolderLabel(const std::string& label) { return StatementLabelOf(label) == kHolderLabel; }

// Whether the field after a balance stands in the place of its mark: a
// mark, "-" or "+", a field holding a mark word (ReadCsvMarkCell: "Dr.",
// "(Dr)", "SEPA-Lastschrift"), or the line's last words, of letters of any
// script and no digit ("Saldo:;1.234,77;Debit", "...;Soll/Haben",
// "...;Rücklastschrift Soll", "...;Débit"); not a label with a value after
// it ("...;BIC;COBADEFFXXX") or its colon, a label of the account lines, a
// link to a date ("...;vom") or a date.
bool InMarkPlace(std::string_view field, bool valueFollows, const CsvBalanceMarks& marks) {
  if (field.empty()) return false;
  if (field == "-" || field == "+" || CsvMarkOf(field, marks) != kCsvNoMark) return true;
  const CsvMark held = ReadCsvMarkCell(field, marks);
  if (held == kCsvDebitMark || held == kCsvCreditMark) return true;
  const std::vector<std::string_view> words = LetterWords(field);
  if (valueFollows || words.empty() || field.back() == ':' ||
      std::any_of(field.begin(), field.end(), IsDigit)) {
    return false;
  }
  const std::string text(field);
  return std::none_of(words.begin(), words.end(),
                      [](std::string_view word) { return IsCsvLinkWord(word); }) &&
         !IsAccountLabel(text) && !IsHolderLabel(text) &&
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

// The label of a value, without the colon and blanks after it.
std::string LabelWithoutColon(std::string label) {
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

// Whether a cell holds a label before a colon and a value after it
// ("Konto: 532013000"), or ends with a label's colon ("Konto:").
bool HoldsALabelsColon(std::string_view cell) {
  const size_t colon = LabelColon(cell);
  return colon != std::string_view::npos && !cell.empty() && !IsDigit(cell[0]);
}

// The filled cells a row of labels above the values needs at least: a
// label and its value side by side ("Kontoname;Girokonto", "Konto;Girokonto"
// above "Kundennummer;12345678") are pairs, not a row of labels.
constexpr size_t kLabelRowCells = 3;

// The labels a row of labels gives the row of values below it, by column
// ("Konto;Filial-/Kontonummer;IBAN;Währung" above "Girokonto;0532013000;
// DE89…;EUR": the IBAN stands under "IBAN", whatever stands before it in
// its row); empty where `above` is no row of labels for `fields`: both
// fill the same columns, at least kLabelRowCells of them, no label of the
// row above holds a digit, and no cell of either row is a label of a pair
// of label and value: one before its colon ("BLZ:;12345678;;Datum:;
// 31.01.2024"), or a label of a bank, a holder or another number
// ("Kundennummer;12345678;IBAN;DE89…"), which is no value. A product's
// name ("Girokonto") may be a value.
std::vector<std::string> LabelsFromTheRowAbove(const std::vector<std::string>& above,
                                               const std::vector<std::string>& fields) {
  size_t filled = 0;
  for (size_t j = 0; j < std::max(above.size(), fields.size()); ++j) {
    const std::string_view label = j < above.size() ? std::string_view(above[j]) : "";
    const std::string_view value = j < fields.size() ? std::string_view(fields[j]) : "";
    if (label.empty() != value.empty()) return {};
    if (label.empty()) continue;
    const StatementLabel valueLabel = StatementLabelOf(value);
    if (std::any_of(label.begin(), label.end(), IsDigit) || HoldsALabelsColon(label) ||
        HoldsALabelsColon(value) ||
        (valueLabel != kNoStatementLabel && valueLabel != kAccountNumberLabel)) {
      return {};
    }
    ++filled;
  }
  if (filled < kLabelRowCells) return {};
  return above;
}

// Every value above the column line that holds an account-like word, with
// the label in its cell before a colon, in the filled field before it or,
// in a row of values below a row of labels, above it; a balance's value is
// read by the balance reader, none of them. An IBAN a number label names is
// the account's number, else the first number one names.
void ReadAccountStatements(const std::vector<std::string>& lines, size_t columnLine,
                           std::string_view separator, CsvAccountLines& found) {
  std::vector<std::string> above;  // the line before, its fields trimmed
  for (size_t i = 0; i < columnLine && i < lines.size(); ++i) {
    std::vector<std::string> fields = SplitCsvLine(lines[i], separator);
    for (std::string& field : fields) field = Trimmed(field);
    const std::vector<std::string> labelsAbove = LabelsFromTheRowAbove(above, fields);
    above = fields;
    std::string before;  // the filled field before, when it names no account
    for (size_t j = 0; j < fields.size(); ++j) {
      const std::string& field = fields[j];
      if (field.empty()) continue;
      std::string label = before;
      std::string value = field;
      // A cell after a label ("Konto:;BIC: COBADEFFXXX 532013000") is its
      // value whole; else a label may stand in the cell before a colon.
      const bool afterLabel = !before.empty() && (before.back() == ':' ||
                                                  StatementLabelOf(before) != kNoStatementLabel);
      const size_t colon = LabelColon(field);
      if (!labelsAbove.empty()) {
        label = labelsAbove[j];
      } else if (!afterLabel && colon != std::string::npos &&
                 !Trimmed(field.substr(colon + 1)).empty() && !IsDigit(field[0])) {
        label = field.substr(0, colon);
        value = Trimmed(field.substr(colon + 1));
      }
      before = field;
      if (CsvBalanceLabelKind(label) != kCsvNoBalanceLabel) continue;
      std::optional<AccountStatement> statement = ReadAccountStatement(label, value);
      if (!statement) continue;
      before.clear();
      label = LabelWithoutColon(label);
      FoundNumber& number = statement->found;
      if (number.tooLong) {
        if (found.tooLongNumber.empty()) {
          found.tooLongNumber = (label.empty() ? "" : label + ": ") + CutForMessage(number.number);
        }
        continue;
      }
      if (statement->labelled && !number.number.empty() &&
          (found.number.empty() || (IsIban(number.number) && !IsIban(found.number)))) {
        found.cutNumbers = number.earlierReads;
        found.number = number.number;
      }
      found.statements.push_back({*statement, label.empty() ? value : label + ": " + value});
    }
  }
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

std::string JoinedCsvTitleWords(std::string_view title) {
  std::string joined;
  for (const std::string& word : CsvTitleWords(title)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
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
      } else if (IsHolderLabel(label)) {
        if (std::any_of(value.begin(), value.end(), [](char c) { return !IsDigit(c); })) {
          found.holders.push_back(value);
        }
      }
    }
  }
  ReadAccountStatements(lines, columnLine, separator, found);
  // A file naming an overlong number names no account the import may take.
  if (!found.tooLongNumber.empty()) {
    found.number.clear();
    found.cutNumbers.clear();
    found.statements.clear();
  }
  return found;
}

void ReadCardEndsFor(CsvAccountLines& lines, std::string_view known) {
  const bool card = IsCardNumber(known);
  std::erase_if(lines.statements, [card](CsvAccountStatement& line) {
    AccountStatement& statement = line.statement;
    if (statement.cardEnd.empty()) return false;
    if (!card) return true;
    statement.found = FoundNumber{statement.cardEnd, {}, false};
    statement.labelled = true;
    return false;
  });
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
