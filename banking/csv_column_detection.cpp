#include "banking/csv_column_detection.h"

#include <algorithm>
#include <optional>
#include <set>

#include "banking/account_numbers.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/statement_labels.h"
#include "foundation/date.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

// A word that names a column: a whole word of the title, or (when inWord)
// also a part of one ("Ursprungsbetrag" holds "betrag"), which counts less.
struct Keyword {
  std::string_view text;
  bool inWord;
};

constexpr Keyword kDebitWords[] = {
    {"soll", false}, {"belastung", false}, {"belastungen", false}, {"debit", false}};
constexpr Keyword kCreditWords[] = {
    {"haben", false}, {"gutschrift", false}, {"gutschriften", false}, {"credit", false}};
constexpr Keyword kBalanceWords[] = {{"saldo", false}, {"kontostand", false}, {"balance", false}};
constexpr Keyword kPurposeWords[] = {{"verwendungszweck", true}, {"verwendung", true},
                                     {"buchungshinweis", true},  {"mededelingen", true},
                                     {"zweck", false},           {"reference", false},
                                     {"purpose", false},         {"buchungsdetails", false},
                                     {"beschreibung", false},    {"description", false}};
constexpr Keyword kNameWords[] = {{"auftraggeber", true},
                                  {"beguenstigter", true},
                                  {"empfaenger", true},
                                  {"zahlungspflichtig", true},
                                  {"zahlungsbeteiligter", true},
                                  {"naam", false},
                                  {"name", false},
                                  {"payee", false},
                                  {"counterparty", false}};
constexpr Keyword kAccountWords[] = {{"iban", false},
                                     {"kontonummer", false},
                                     {"konto", false},
                                     {"kontonr", false},
                                     {"tegenrekening", false}};
constexpr Keyword kBankWords[] = {
    {"bic", false}, {"blz", false}, {"bankleitzahl", false}, {"swift", false}};
constexpr Keyword kAmountWords[] = {
    {"betrag", true}, {"umsatz", false}, {"amount", false}, {"bedrag", false}};
constexpr Keyword kCurrencyWords[] = {{"waehrung", false}, {"currency", false}};
constexpr Keyword kBookingTextWords[] = {{"buchungstext", false}, {"vorgang", false},
                                         {"umsatzart", false},    {"transaktionstyp", false},
                                         {"buchungsart", false},  {"type", false}};
constexpr Keyword kFeeWords[] = {
    {"gebuehr", true}, {"gebuehren", false}, {"entgelt", false}, {"fee", false}, {"fees", false}};
// Columns of the account the file belongs to, never the counterparty's.
constexpr Keyword kOwnAccountWords[] = {
    {"auftragskonto", true}, {"kontoinhaber", true}, {"auftraggeberkonto", true}};
// The words of a title that names an account's number and nothing else
// ("Kontonummer", "Konto-Nr.", "IBAN"): whose number it is, the file tells
// by where the column stands and what its cells hold.
constexpr Keyword kNumberTitleWords[] = {
    {"konto", false}, {"kontonummer", false}, {"kontonr", false}, {"kto", false},
    {"ktonr", false}, {"iban", false},        {"account", false}};

// 2 when a keyword is a whole word of the title, 1 when it is part of one,
// 0 when none is.
template <size_t N>
int WordScore(const std::vector<std::string>& words, const Keyword (&keywords)[N]) {
  int score = 0;
  for (const std::string& word : words) {
    for (const Keyword& keyword : keywords) {
      if (word == keyword.text) return 2;
      if (keyword.inWord && word.find(keyword.text) != std::string::npos) score = 1;
    }
  }
  return score;
}

// Whether the title names an account's number alone: a number label
// (StatementLabelOf) with an account word, and no bank ("IBAN/BIC"), no
// holder, no side of a payment.
bool TitledWithAnAccountWordAlone(std::string_view title) {
  const std::vector<std::string> words = CsvTitleWords(title);
  return StatementLabelOf(title) == kAccountNumberLabel &&
         WordScore(words, kNumberTitleWords) == 2 &&
         std::none_of(words.begin(), words.end(),
                      [](const std::string& word) { return StatementLabelOf(word) == kBankLabel; });
}

// What the data lines below the column line show of one column.
struct ColumnData {
  bool filled = false;    // some cell holds text
  bool complete = false;  // every row has text in it
  bool constant = false;  // every filled cell of two or more holds the same text
  bool markers = false;   // every filled cell is "S" or "H"
  bool amounts = false;   // every filled cell is an amount
  bool holder = false;    // every filled cell names the account holder or account
};

// An amount cell: digits with their marks and sign, perhaps a currency
// before or after (also a cell the import cannot read as one amount, such
// as "12 34,56": the column still holds amounts), or one amount as the
// import reads it with a debit or credit mark ("734,59 S"); never a word
// such as "Ja" or a reference ("ABC 123").
bool IsAmountCell(std::string_view cell) {
  std::string rest;
  for (char c : cell) {
    if (c != ' ' && static_cast<unsigned char>(c) < 0x80) rest += c;
  }
  for (std::string_view currency : kCsvCurrencyCodes) {
    if (rest.starts_with(currency)) rest.erase(0, currency.size());
    if (rest.ends_with(currency)) rest.erase(rest.size() - currency.size());
  }
  if (rest.find_first_of("0123456789") != std::string::npos &&
      rest.find_first_not_of("0123456789,.+-") == std::string::npos) {
    return true;
  }
  CsvAmount amount;
  return ReadCsvAmount(cell, foundation::DecimalMark::kUnknown, CsvBalanceMarks(), amount) !=
             kCsvNotOneAmount &&
         amount.hasNumber && (amount.currency.empty() || IsCsvCurrencyCode(amount.currency));
}

std::vector<ColumnData> LookAtData(const std::vector<std::vector<std::string>>& rows,
                                   size_t columns, const std::vector<std::string>& identities) {
  std::vector<ColumnData> data(columns);
  for (size_t j = 0; j < columns; ++j) {
    std::vector<std::string> cells;
    for (const std::vector<std::string>& row : rows) {
      if (j < row.size() && row[j].find_first_not_of(' ') != std::string::npos) {
        cells.push_back(row[j]);
      }
    }
    data[j].filled = !cells.empty();
    data[j].complete = !cells.empty() && cells.size() == rows.size();
    data[j].constant = cells.size() >= 2;
    data[j].markers = !cells.empty();
    data[j].amounts = !cells.empty();
    data[j].holder = !cells.empty() && !identities.empty();
    for (const std::string& cell : cells) {
      data[j].constant = data[j].constant && cell == cells.front();
      data[j].markers = data[j].markers &&
                        (platform::EqualsNoCase(cell, "S") || platform::EqualsNoCase(cell, "H"));
      data[j].amounts = data[j].amounts && IsAmountCell(cell);
      data[j].holder = data[j].holder && std::find(identities.begin(), identities.end(),
                                                   FoldedIdentity(cell)) != identities.end();
    }
  }
  return data;
}

class HeaderReader {
 public:
  // `identities`: the account's own numbers and holder names as
  // FoldedIdentity gives them.
  HeaderReader(const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, CCsvColumnFormat& format,
               const std::vector<std::string>& identities)
      : format_(format), data_(LookAtData(rows, header.size(), identities)) {
    for (const std::string& title : header) words_.push_back(CsvTitleWords(title));
    // A column titled with an account word alone before the date is where
    // banks write the account's own number (a large private bank's export
    // with a single transaction repeats no number to tell it).
    const int32_t date = format.m_columns[kCsvDate];
    for (size_t j = 0; j < header.size(); ++j) {
      ownAccount_.push_back(
          NamesOwnAccountColumn(header[j]) ||
          (static_cast<int32_t>(j) < date && TitledWithAnAccountWordAlone(header[j])));
    }
  }

  void Read() {
    ReadMarkerColumn();
    const int debit = BestColumn(kDebitWords, kAmountColumn);
    const int credit = BestColumn(kCreditWords, kAmountColumn);
    // A debit column alone (or a credit column alone) would give every
    // transaction of the other kind no amount; both or neither.
    if (debit >= 0 && credit >= 0 && debit != credit) {
      Assign(kCsvDebitAmount, debit);
      Assign(kCsvCreditAmount, credit);
    }
    Assign(kCsvBalance, BestColumn(kBalanceWords, kAmountColumn));
    Assign(kCsvPurpose, BestColumn(kPurposeWords, kTextColumn));
    Assign(kCsvPayerName, BestColumn(kNameWords, kCounterpartyColumn));
    Assign(kCsvPayerAccount, BestColumn(kAccountWords, kCounterpartyColumn));
    Assign(kCsvPayerBank, BestColumn(kBankWords, kCounterpartyColumn));
    if (Columns()[kCsvDebitAmount] < 0) {
      Assign(kCsvAmount, BestColumn(kAmountWords, kAmountColumn));
    }
    // A currency column named so but empty in some lines (the original
    // currency of a card payment abroad) is not the transaction's currency.
    const int currency = BestColumn(kCurrencyWords, kTextColumn);
    if (currency >= 0 && data_[static_cast<size_t>(currency)].complete) {
      Assign(kCsvCurrency, currency);
    }
    Assign(kCsvBookingText, BestColumn(kBookingTextWords, kTextColumn));
    Assign(kCsvFees, BestColumn(kFeeWords, kAmountColumn));
    // Some banks put the purpose under "Buchungstext" beside a "Vorgang"
    // column that holds the kind of booking.
    if (Columns()[kCsvPurpose] < 0) {
      constexpr Keyword kBookingText[] = {{"buchungstext", false}};
      Assign(kCsvPurpose, BestColumn(kBookingText, kTextColumn));
    }
    if (Columns()[kCsvPurpose] < 0 && Columns()[kCsvPayerName] < 0 &&
        Columns()[kCsvBookingText] >= 0) {
      std::swap(Columns()[kCsvPurpose], Columns()[kCsvBookingText]);
    }
    // A column of "S" and "H" without title (some cooperative banks) marks
    // debit and credit.
    if (Columns()[kCsvDebitCreditMarker] < 0) {
      for (size_t j = 0; j < data_.size(); ++j) {
        if (data_[j].markers && !Taken(static_cast<int>(j))) {
          Assign(kCsvDebitCreditMarker, static_cast<int>(j));
          break;
        }
      }
    }
  }

 private:
  std::array<int32_t, kCsvFieldCount>& Columns() { return format_.m_columns; }

  bool Taken(int column) const {
    for (int32_t mapped : format_.m_columns) {
      if (mapped == column) return true;
    }
    return false;
  }

  void Assign(int field, int column) {
    if (column >= 0 && format_.m_columns[static_cast<size_t>(field)] < 0) {
      format_.m_columns[static_cast<size_t>(field)] = column;
    }
  }

  enum ColumnKind { kTextColumn, kAmountColumn, kCounterpartyColumn };

  // The free column whose title names the field best: a whole word before
  // a part of one, a column with data before an empty one; the first of
  // equals. An amount or balance column holds amounts (never a "Ja"
  // flag); a counterparty column never holds the account holder: not an
  // own-account column, none that repeats one text on every line, none
  // that names the holder or the account itself.
  template <size_t N>
  int BestColumn(const Keyword (&keywords)[N], ColumnKind kind) const {
    int best = -1;
    int bestScore = 0;
    for (size_t j = 0; j < words_.size(); ++j) {
      const int column = static_cast<int>(j);
      if (Taken(column)) continue;
      const ColumnData& data = data_[j];
      if (kind == kAmountColumn && data.filled && !data.amounts) continue;
      if (kind == kCounterpartyColumn && (ownAccount_[j] || data.constant || data.holder)) continue;
      int score = 8 * WordScore(words_[j], keywords);
      if (score == 0) continue;
      if (data.filled) score += 2;
      if (score > bestScore) {
        best = column;
        bestScore = score;
      }
    }
    return best;
  }

  void ReadMarkerColumn() {
    for (size_t j = 0; j < words_.size(); ++j) {
      const std::vector<std::string>& words = words_[j];
      std::string squeezed;
      for (const std::string& word : words) squeezed += word;
      const bool afBij = squeezed == "afbij";
      const bool both =
          (WordScore(words, kDebitWords) == 2 && WordScore(words, kCreditWords) == 2) ||
          squeezed == "sh";
      const bool named = std::find(words.begin(), words.end(), "kennzeichen") != words.end();
      if (!afBij && !both && !named) continue;
      format_.m_columns[kCsvDebitCreditMarker] = static_cast<int>(j);
      if (afBij) {
        format_.m_debitMarker = "Af";
        format_.m_creditMarker = "Bij";
      }
      return;
    }
  }

  CCsvColumnFormat& format_;
  std::vector<ColumnData> data_;
  std::vector<std::vector<std::string>> words_;
  std::vector<bool> ownAccount_;
};

// Rows looked at below the column line to tell columns apart by their data.
constexpr size_t kDataRowsLookedAt = 20;

// The balance of a newest-first export is in its first data line, of an
// oldest-first one in its last line.
void SetBalancePosition(const std::vector<std::vector<std::string>>& rows,
                        CCsvColumnFormat& format) {
  if (format.m_columns[kCsvBalance] < 0) return;
  std::vector<foundation::CDate> dates;
  for (const std::vector<std::string>& row : rows) {
    if (IsCsvBalanceLine(format, row, 0)) continue;
    foundation::CDate date;
    const size_t column = static_cast<size_t>(format.m_columns[kCsvDate]);
    if (column < row.size() && ParseCsvDate(format, row[column], date)) dates.push_back(date);
  }
  format.m_balancePosition = dates.size() >= 2 && dates.front() < dates.back() ? 1 : 0;
}

}  // namespace

std::string MakeSampleCopyName(const std::string& fileName, std::string& title) {
  title = fileName.substr(0, fileName.find('.'));
  return title + ".def";
}

bool DetectCsvColumns(const std::vector<std::string>& lines, CCsvImportSettings& settings) {
  CCsvColumnFormat& format = settings.m_format;
  if (settings.m_separator.empty() || settings.m_columnCount <= 0) return false;
  const int first = settings.m_firstDataLine;
  if (first < 0 || static_cast<size_t>(first) >= lines.size()) return false;
  bool assigned = false;
  const std::vector<std::string> fields =
      SplitCsvLine(lines[static_cast<size_t>(first)], settings.m_separator);
  for (int i = 0; i < settings.m_columnCount; ++i) {
    const std::string field = static_cast<size_t>(i) < fields.size() ? fields[i] : std::string();
    foundation::CDate date;
    int32_t dateFormat = 0;
    if (format.m_columns[kCsvDate] < 0 && DetectDateFormat(field, date, dateFormat)) {
      format.m_columns[kCsvDate] = i;
      format.m_dateFormat = dateFormat;
      assigned = true;
    }
    if (format.m_columns[kCsvCurrency] < 0 &&
        (platform::EqualsNoCase(field, "EUR") || platform::EqualsNoCase(field, "CHF") ||
         platform::EqualsNoCase(field, "USD"))) {
      format.m_columns[kCsvCurrency] = i;
      assigned = true;
    }
  }
  const int dateColumn = format.m_columns[kCsvDate];
  if (dateColumn < 0 || first == 0) return assigned;
  const std::vector<std::string> above =
      SplitCsvLine(lines[static_cast<size_t>(first - 1)], settings.m_separator);
  const std::string cell =
      static_cast<size_t>(dateColumn) < above.size() ? above[dateColumn] : std::string();
  if (cell.empty()) return assigned;
  if (cell[0] >= '0' && cell[0] <= '9') {
    settings.m_firstDataLine = first - 1;
    return assigned;
  }
  std::vector<std::vector<std::string>> rows;
  for (size_t i = static_cast<size_t>(first); i < lines.size() && rows.size() < kDataRowsLookedAt;
       ++i) {
    if (lines[i].find_first_not_of(" \t") == std::string::npos) continue;
    rows.push_back(SplitCsvLine(lines[i], settings.m_separator));
  }
  // The account lines above the column line name the account and its
  // holder, whose columns are no counterparty.
  const CsvAccountLines account =
      ReadCsvAccountLines(lines, static_cast<size_t>(first - 1), settings.m_separator);
  std::vector<std::string> identities;
  if (!account.number.empty()) identities.push_back(FoldedIdentity(account.number));
  for (const std::string& holder : account.holders) identities.push_back(FoldedIdentity(holder));
  const CCsvColumnFormat before = format;
  HeaderReader(above, rows, format, identities).Read();
  SetBalancePosition(rows, format);
  return assigned || before.m_columns != format.m_columns;
}

bool NamesOwnAccountColumn(std::string_view title) {
  return WordScore(CsvTitleWords(title), kOwnAccountWords) > 0;
}

namespace {

// Words of a title that name the other side of a payment, or a bank: a
// column titled so beside an own-account word ("Auftragskonto/Gegenkonto",
// "BIC Auftragskonto") names no number of the account's own.
constexpr Keyword kNotOwnNumberWords[] = {{"empfaenger", true},
                                          {"beguenstigt", true},
                                          {"zahlungsbeteiligt", true},
                                          {"zahlungspflichtig", true},
                                          {"gegenkonto", true},
                                          {"tegenrekening", false},
                                          {"counterparty", false},
                                          {"payee", false},
                                          {"bic", false},
                                          {"blz", false},
                                          {"bankleitzahl", false},
                                          {"swift", false},
                                          {"bank", true}};

// The label under which the cells of the own-account column are read: the
// profile knows the column as the account's own number, whatever words
// its title holds beside that ("IBAN Auftraggeberkonto").
constexpr std::string_view kOwnColumnLabel = "Kontonummer";

// Characters of an overlong number that name it in the refusal.
constexpr size_t kShownNumber = 60;

// Rows of the sample looked at for the account its own-account column names.
constexpr size_t kOwnColumnRowsLookedAt = 200;

// Whether the cell of `column` is filled and names an account on every row
// of `rows` that is no balance line, and (`sameAccount`) one and the same
// account on all of them; each different cell read once.
bool NamesAnAccountOnEveryRow(const std::vector<std::vector<std::string>>& rows, size_t column,
                              const CCsvColumnFormat& format, size_t columnFields,
                              bool sameAccount) {
  std::string account;
  std::set<std::string_view> seen;
  bool any = false;
  for (const std::vector<std::string>& row : rows) {
    if (IsCsvBalanceLine(format, row, columnFields)) continue;
    const std::string_view cell = column < row.size() ? TrimCsvField(row[column]) : "";
    if (cell.empty()) return false;
    any = true;
    if (!seen.insert(cell).second) continue;
    const std::optional<AccountStatement> statement = ReadAccountStatement(kOwnColumnLabel, cell);
    if (!statement || statement->otherOnly || statement->found.tooLong ||
        statement->found.number.empty()) {
      return false;
    }
    const std::string& number = statement->found.number;
    if (account.empty()) {
      account = number;
    } else if (sameAccount && CompareAccounts(account, number) != kSameAccount) {
      return false;
    }
  }
  return any;
}

// The column a bank writes the account's own number in under an account
// word alone ("Kontonummer" first on every row of a large private bank's
// export), where nothing else in the file names the own account (no line
// above the columns, no column titled as the account's own): one that
// stands before every field the profile reads and whose cell names one and
// the same account on every row of the sample. Beside "Auftragskonto",
// under an account named above the columns or after the payee's name, a
// column so titled is the counterparty's; a sample whose rows name several
// accounts, or leave the cell empty, cannot tell. Without `sameAccount`
// the rows may name several accounts: the column that would be so placed
// but for that. -1 when none.
int NumberColumnBeforeTheFields(const std::vector<std::string>& lines,
                                const CCsvImportSettings& settings,
                                const std::vector<std::string>& titles,
                                const std::vector<std::vector<std::string>>& rows,
                                bool sameAccount) {
  if (std::any_of(titles.begin(), titles.end(), [](const std::string& title) {
        return NamesOwnAccountColumn(title) && StatementLabelOf(title) != kHolderLabel;
      })) {
    return -1;
  }
  size_t firstField = titles.size();
  for (int32_t mapped : settings.m_format.m_columns) {
    if (mapped >= 0) firstField = std::min(firstField, static_cast<size_t>(mapped));
  }
  size_t column = 0;
  while (column < firstField &&
         !(TitledWithAnAccountWordAlone(titles[column]) &&
           NamesAnAccountOnEveryRow(rows, column, settings.m_format, titles.size(), sameAccount))) {
    ++column;
  }
  if (column >= firstField) return -1;
  const CsvAccountLines above = ReadCsvAccountLines(
      lines, static_cast<size_t>(settings.m_firstDataLine - 1), settings.m_separator);
  if (std::any_of(above.statements.begin(), above.statements.end(),
                  [](const CsvAccountStatement& s) { return !s.statement.otherOnly; })) {
    return -1;
  }
  return static_cast<int>(column);
}

// The rows of the sample looked at for the own-account column, split.
std::vector<std::vector<std::string>> SampleRows(const std::vector<std::string>& lines,
                                                 const CCsvImportSettings& settings) {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = static_cast<size_t>(settings.m_firstDataLine);
       i < lines.size() && rows.size() < kOwnColumnRowsLookedAt; ++i) {
    if (lines[i].find_first_not_of(" \t") == std::string::npos) continue;
    rows.push_back(SplitCsvLine(lines[i], settings.m_separator));
  }
  return rows;
}

}  // namespace

int FindOwnAccountColumn(const std::vector<std::string>& lines,
                         const CCsvImportSettings& settings) {
  const std::string columnLine = GetSampleColumnLine(lines, settings);
  if (columnLine.empty()) return -1;
  const std::vector<std::string> titles = SplitCsvLine(columnLine, settings.m_separator);
  const std::vector<std::vector<std::string>> rows = SampleRows(lines, settings);
  // A payer's account column beside a payee's ("Auftraggeberkonto" and
  // "Empfängerkonto") is the account's own on some rows and the
  // counterparty's on others.
  constexpr Keyword kPayeeWords[] = {{"empfaenger", true}, {"beguenstigt", true}};
  constexpr Keyword kPayerWords[] = {{"auftraggeber", true}};
  constexpr Keyword kAnyAccountWords[] = {{"konto", true}, {"iban", true}};
  const bool payeeAccounts = std::any_of(titles.begin(), titles.end(), [&](const std::string& t) {
    const std::vector<std::string> words = CsvTitleWords(t);
    return WordScore(words, kPayeeWords) > 0 && WordScore(words, kAnyAccountWords) > 0;
  });
  int found = -1;
  bool foundIban = false;
  for (size_t j = 0; j < titles.size(); ++j) {
    const int column = static_cast<int>(j);
    const std::string& title = titles[j];
    const std::vector<std::string> words = CsvTitleWords(title);
    if (!NamesOwnAccountColumn(title) || WordScore(words, kNotOwnNumberWords) > 0 ||
        (payeeAccounts && WordScore(words, kPayerWords) > 0) ||
        GetFieldOfColumn(settings.m_format, column) >= 0) {
      continue;
    }
    CsvAccountLines named;
    AddOwnAccountColumn(rows, column, title, named);
    const bool namesAccount =
        std::any_of(named.statements.begin(), named.statements.end(),
                    [](const CsvAccountStatement& s) { return !s.statement.otherOnly; });
    if (!namesAccount) continue;
    // The IBAN names the account's bank and country beside its number.
    const bool iban = std::find(words.begin(), words.end(), "iban") != words.end();
    if (found < 0 || (iban && !foundIban)) {
      found = column;
      foundIban = iban;
    }
  }
  return found >= 0 ? found : NumberColumnBeforeTheFields(lines, settings, titles, rows, true);
}

int FindUnplacedAccountColumn(const std::vector<std::string>& lines,
                              const CCsvImportSettings& settings) {
  const std::string columnLine = GetSampleColumnLine(lines, settings);
  if (columnLine.empty() || FindOwnAccountColumn(lines, settings) >= 0) return -1;
  return NumberColumnBeforeTheFields(lines, settings,
                                     SplitCsvLine(columnLine, settings.m_separator),
                                     SampleRows(lines, settings), false);
}

std::vector<int32_t> FindCardColumns(const std::vector<std::string>& titles) {
  std::vector<int32_t> columns;
  for (size_t column = 0; column < titles.size(); ++column) {
    if (IsCardLabel(TrimCsvField(titles[column]))) columns.push_back(static_cast<int32_t>(column));
  }
  return columns;
}

void AddOwnAccountColumn(const std::vector<std::vector<std::string>>& rows, int32_t column,
                         std::string_view title, CsvAccountLines& accountLines) {
  if (column < 0) return;
  const std::string shownTitle(TrimCsvField(title));
  std::set<std::string_view> seen;
  for (const std::vector<std::string>& row : rows) {
    if (static_cast<size_t>(column) >= row.size()) continue;
    const std::string_view cell = TrimCsvField(row[static_cast<size_t>(column)]);
    if (cell.empty() || !seen.insert(cell).second) continue;
    std::optional<AccountStatement> statement = ReadAccountStatement(kOwnColumnLabel, cell);
    if (!statement) continue;
    if (statement->found.tooLong) {
      if (accountLines.tooLongNumber.empty()) {
        const std::string_view number = statement->found.number;
        accountLines.tooLongNumber =
            (shownTitle.empty() ? "" : shownTitle + ": ") +
            std::string(number.substr(0, platform::OffsetOfCodePoint(number, kShownNumber))) +
            "...";
      }
      continue;
    }
    if (accountLines.number.empty() && !statement->otherOnly && !statement->found.number.empty()) {
      accountLines.number = statement->found.number;
    }
    const std::string written =
        shownTitle.empty() ? std::string(cell) : shownTitle + ": " + std::string(cell);
    accountLines.statements.push_back({*statement, written});
  }
  // A file naming an overlong number names no account the import may take.
  if (!accountLines.tooLongNumber.empty()) {
    accountLines.number.clear();
    accountLines.cutNumbers.clear();
    accountLines.statements.clear();
  }
}

std::vector<std::string> RowAccounts(const CsvAccountLines& accountLines, size_t aboveCount,
                                     size_t most) {
  std::vector<std::string> accounts;
  for (size_t i = aboveCount; i < accountLines.statements.size() && accounts.size() < most; ++i) {
    const AccountStatement& statement = accountLines.statements[i].statement;
    const std::string& number = statement.found.number;
    if (statement.otherOnly || number.empty()) continue;
    const bool other = std::all_of(
        accounts.begin(), accounts.end(),
        [&number](const std::string& a) { return CompareAccounts(a, number) == kOtherAccount; });
    if (other) accounts.push_back(number);
  }
  return accounts;
}

std::string GetSampleColumnLine(const std::vector<std::string>& lines,
                                const CCsvImportSettings& settings) {
  const int first = settings.m_firstDataLine;
  if (first <= 0 || static_cast<size_t>(first) > lines.size()) return {};
  const std::string& line = lines[static_cast<size_t>(first - 1)];
  const std::vector<std::string> fields = SplitCsvLine(line, settings.m_separator);
  int filled = 0;
  for (const std::string& field : fields) {
    if (field.find_first_not_of(" \t") != std::string::npos) ++filled;
  }
  const int dateColumn = settings.m_format.m_columns[kCsvDate];
  foundation::CDate date;
  if (filled < 2 ||
      (dateColumn >= 0 && static_cast<size_t>(dateColumn) < fields.size() &&
       ParseCsvDate(settings.m_format, fields[static_cast<size_t>(dateColumn)], date))) {
    return {};
  }
  return line;
}

bool HasRequiredCsvFields(const CCsvColumnFormat& format) {
  const auto& c = format.m_columns;
  const bool amount = c[kCsvAmount] >= 0 || c[kCsvDebitAmount] >= 0 || c[kCsvCreditAmount] >= 0 ||
                      c[kCsvAmountWithMarker] >= 0;
  return c[kCsvDate] >= 0 && amount && (c[kCsvPurpose] >= 0 || c[kCsvPayerName] >= 0);
}

int GetFieldOfColumn(const CCsvColumnFormat& format, int column) {
  if (column < 0) return -1;
  for (int field = kCsvFieldCount - 1; field >= 0; --field) {
    if (format.m_columns[static_cast<size_t>(field)] == column) return field;
  }
  return -1;
}

void AssignFieldToColumn(CCsvColumnFormat& format, int column, int field) {
  for (int32_t& mapped : format.m_columns) {
    if (mapped == column) mapped = -1;
  }
  if (field >= 0 && field < kCsvFieldCount) format.m_columns[static_cast<size_t>(field)] = column;
}

int GetCsvFieldKind(int field) {
  switch (field) {
    case kCsvPurpose:
    case kCsvPayerName:
    case kCsvPayerAccount:
    case kCsvPayerBank:
    case kCsvBookingText:
      return 1;
    case kCsvAmount:
    case kCsvCreditAmount:
    case kCsvAmountWithMarker:
    case kCsvCurrency:
    case kCsvDebitCreditMarker:
      return 2;
    case kCsvDate:
      return 3;
    case kCsvDebitAmount:
    case kCsvFees:
      return 4;
    case kCsvBalance:
      return 5;
    default:
      return 0;
  }
}

}  // namespace banking
