#pragma once
// Reading bank CSV exports with a CSV account's profile: loading the lines,
// guessing separator, header and date format from a sample, and turning one
// split line into a transaction or a balance.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banking/banking_item.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_import_settings.h"
#include "foundation/date.h"

namespace banking {

// Empties `lines` and appends every line of the file without carriage
// returns, as UTF-8 text. Character set 1 reads a file without mark (or with
// the UTF-8 mark) as UTF-8; otherwise the byte-order mark decides (Windows-
// 1252 without one). A UTF-16 mark is always honoured. False when the file
// cannot be opened. A quoted field with line breaks keeps its record whole;
// `lineNumbers`, when given, receives per record the 1-based number of the
// file line it starts on.
bool LoadTextLines(std::vector<std::string>& lines, const std::string& path, int characterSet,
                   std::vector<size_t>* lineNumbers = nullptr);

// Joins the physical lines of each record whose quoted field holds line
// breaks with "\n" (at most 20 lines to a record: a quote still open after
// them is a stray one and the lines stay apart) and sets `numbers` to the
// 1-based file line each record starts on.
void JoinQuotedRecords(std::vector<std::string>& lines, std::vector<size_t>& numbers);

// The number of places where `pattern` occurs; matches may overlap. An empty
// pattern gives 0.
int CountOccurrences(std::string_view text, std::string_view pattern);

// `text` without blanks, tabs and line breaks at its ends.
std::string_view TrimCsvField(std::string_view text);

// Splits `line` at the first character of `separator` (a tab when empty)
// outside double quotes; each field loses quotes and apostrophes at its ends.
std::vector<std::string> SplitCsvLine(std::string_view line, std::string_view separator);

// The largest field count of `lines` split like SplitCsvLine; 0 for none.
int GetMaxFieldCount(const std::vector<std::string>& lines, std::string_view separator);

struct CsvSeparatorGuess {
  std::string separator;
  int32_t firstDataLine = 0;
  int32_t columnCount = 0;
};

// Looks at the first 15 lines for a line with more than two tabs, ";" or
// quote-comma-quote and at least four non-empty fields (the header line; the
// data start after it); failing that, for a line of more than two unquoted
// "," without tab or ";" and four non-empty fields (English exports). Without
// such a line the separator that is strictly
// most frequent in the first line counted is taken, data from line 0. When
// FindCsvColumnLine finds the column line further down (below account lines
// with four filled fields), the data start after that one. True when a
// separator was found; the column count is then GetMaxFieldCount.
bool DetectCsvSeparator(const std::vector<std::string>& lines, CsvSeparatorGuess& guess);

// The column line of a bank export: the first of the first 40 lines with at
// least four filled fields and no date in any of them whose next non-empty
// line holds a date and has as many fields. -1 when there is none (a file
// without column line, or one not split by `separator`).
int FindCsvColumnLine(const std::vector<std::string>& lines, std::string_view separator);

// Whether two column lines name the same columns in the same order: each
// field compared by its ASCII letters and digits ignoring case (so quotes,
// blanks and the character set the file was read in do not matter);
// trailing empty fields do not count.
bool SameCsvColumns(std::string_view a, std::string_view b, std::string_view separator);

// Recognises a date cell of 8 to 10 characters: "yyyymmdd" or year first
// with separators (format 1), day first (format 0) or month first (format
// 2); the program's date format decides which of the two orders is tried
// first. Only ".", "/" and "-" separate the parts, so a time ("09:17:45")
// is no date. True with `date` and `format` set when the cell is a date.
bool DetectDateFormat(std::string_view cell, foundation::CDate& date, int32_t& format);

// Reads a date cell in the format's date format (0 the program's order,
// 1 yyyymmdd or yyyy-mm-dd, 2 mm/dd/yyyy). True when a date with a day
// resulted.
bool ParseCsvDate(const CCsvColumnFormat& format, std::string_view cell, foundation::CDate& date);

// How a word beside an amount marks its sign.
enum CsvMark : int {
  kCsvNoMark = 0,       // no mark word
  kCsvDebitMark = 1,    // "S", "Soll", "DR", "Debit" or the profile's debit mark
  kCsvCreditMark = 2,   // "H", "Haben", "CR", "Credit" or the profile's credit mark
  kCsvUnknownMark = 3,  // a mark the program does not know
};

// The mark `word` is as a whole word, compared ignoring case; a word that
// is both (a profile whose debit mark is "H") and a letter alone that is
// neither are unknown.
CsvMark CsvMarkOf(std::string_view word, const CsvBalanceMarks& marks);

// The mark a longer word begins with: the profile's debit or credit mark
// ("Dexter" for a debit mark "D"), other than S and H; unknown when it
// begins with both.
CsvMark CsvMarkBeginning(std::string_view word, const CsvBalanceMarks& marks);

// The mark of a cell that holds a mark (a debit/credit marker column, the
// field beside a balance): the cell as a whole (CsvMarkOf: the profile's
// mark "Soll-Buchung"), else word by word, a word being a run of letters
// between any other characters: a word that is a mark ("Dr" of "Dr.",
// "(Dr)"; "Lastschrift" of "SEPA-Lastschrift"; "Soll" of "Soll-Buchung")
// decides, other words beside it aside; words beginning with the profile's
// mark (CsvMarkBeginning) decide only when every word does. "-" is a debit
// and "+" a credit. kCsvNoMark for an empty cell; kCsvUnknownMark for any
// other (no mark, marks of both sides, a letter alone that is none, a word
// taking the booking back: "Storno", "Rückgabe").
CsvMark ReadCsvMarkCell(std::string_view cell, const CsvBalanceMarks& marks);

// Whether `word` links an amount or a balance word to its date or time
// ("vom", "am", "per", "um", ...) or is the euro's name, ignoring case.
bool IsCsvLinkWord(std::string_view word);

enum CsvAmountRead : int {
  kCsvAmountRead = 0,
  // The cell's pieces are not one amount with an optional currency and
  // mark ("12 34,56", "31.12. 250,00", "250 31.12.2026", "1.234,70 X"), or
  // its minus and mark disagree ("-1.234,69 H").
  kCsvNotOneAmount = 1,
  kCsvAmountBeyondRange = 2,  // beyond the 32-bit cent range
};

struct CsvAmount {
  // Negative when a minus stands before or after the number, with or
  // without a blank ("1.234,66-", "- 1,50"), or a debit mark beside it.
  int32_t cents = 0;
  std::string currency;  // a three-letter word before or after the number
  bool hasNumber = false;
  bool minus = false;         // a minus (or parentheses) stands in the cell
  bool plus = false;          // a plus stands before or after the number
  CsvMark mark = kCsvNoMark;  // the mark word in the cell
  // kCsvNotOneAmount for a mark the program does not know: that word.
  std::string unknownMark;

  // Whether the cell tells the amount's sign by a minus, a plus or a mark.
  bool Marked() const { return minus || plus || mark != kCsvNoMark; }
};

// Reads an amount cell of a bank file: one number, its decimals written
// with `mark` (foundation::TryParseImportedAmount) and its thousands
// perhaps grouped with blanks of any kind ("-1 234 567,89 PLN") or
// apostrophes ("1'234.56"), with a minus or plus,
// a mark (`marks`, or a word beginning with the profile's mark:
// CsvMarkBeginning; a word with its punctuation, "Dr.", is the word, and
// words joined by a dash, "SEPA-Lastschrift", are read as ReadCsvMarkCell
// reads them) and a currency before or after it; a number in parentheses
// is a debit ("(1.234,56)"). Signs that disagree ("-1,00 H", "+1,00 S"),
// a word taking the booking back anywhere in the cell ("12,50 Chargeback",
// "12,50 vom 01.12.2026 Storno") and any other character between two
// digits ("12,5€0", "1/2,50") make it no amount. After the number a link
// word ("vom", "am", "per", ...) begins its date and ends the amount
// ("1.234,56 vom 30.11.2026"). A cell without any number gives 0.
CsvAmountRead ReadCsvAmount(std::string_view cell, foundation::DecimalMark mark,
                            const CsvBalanceMarks& marks, CsvAmount& amount);

enum CsvLineResult : int {
  kCsvLineNoTransaction = 0,  // no date or amount 0
  kCsvLineTransaction = 1,
  kCsvLineAmountTooLarge = 2,  // an amount cell beyond the 32-bit cent range
  kCsvLineAmountNotRead = 3,   // an amount cell with a number that is not one amount
};

// Resets `item` and fills it from the line's `fields` by the column format,
// field by field in index order (a later field overrides an earlier one).
// Every amount cell is read by ReadCsvAmount with the profile's marks; a
// cell with a digit that is not one amount makes the line
// kCsvLineAmountNotRead, and so does, in a line that is otherwise a
// transaction, a marker cell (ReadCsvMarkCell) that is no mark the program
// knows, or one that names the other side than the amount tells by itself
// (a minus, plus or mark in its cell, the debit or credit column), and a
// debit column's cell with a plus or credit mark: nobody can tell which
// side the bank meant.
// `facts` gives the decimal mark of each amount column; where payer and
// payee have columns of their own, the counterparty of a debit is the
// payee and of a credit the payer; a counterparty account equal to one of
// the account's own numbers is left empty.
CsvLineResult ParseCsvLine(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                           CBankingItem& item, const CsvFileFacts& facts = CsvFileFacts());

enum CsvBalanceLabel : int {
  kCsvNoBalanceLabel = 0,
  kCsvOpeningBalanceLabel = 1,  // "Anfangssaldo", "Alter Kontostand"
  kCsvClosingBalanceLabel = 2,  // "Saldo:", "Kontostand vom 31.01.2024:", "Endsaldo"
};

// Whether `cell` names a balance: a balance word alone or with a date, a
// time, a currency and their link words ("Kontostand am 31.01.2024 um 10:15
// Uhr", "Saldo (EUR)", "Kontostand in EUR"); anything else in the cell
// makes it no balance label ("Saldo der Abschlussposten").
CsvBalanceLabel CsvBalanceLabelKind(std::string_view cell);

// Whether the line states a balance instead of a transaction (an opening or
// closing balance line above or below the transactions): one of its cells
// is a balance label (CsvBalanceLabelKind) and the line names no
// counterparty (name or account; an amount or date in those cells names
// none), or its field count differs from the column line's `columnFields`
// (0: not known).
bool IsCsvBalanceLine(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                      size_t columnFields);

// Reads the balance cell of the line with its currency (the fixed currency,
// a three-letter currency cell, the currency in the cell or the program's
// currency, in this order): a minus or a debit mark (ReadCsvAmount with the
// profile's marks) makes it negative. False when there is no balance cell
// or it holds no number, is not one amount or does not fit; `why`, when
// given, then tells which (kCsvAmountRead for an empty cell or one without
// number) and `amount` what was read of the cell.
bool ParseCsvBalance(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                     int32_t& cents, std::string& currency,
                     foundation::DecimalMark mark = foundation::DecimalMark::kUnknown,
                     CsvAmountRead* why = nullptr, CsvAmount* amount = nullptr);

}  // namespace banking
