#pragma once
// The decisions of the CSV account set-up: the name of the sample copy, the
// columns recognised in a sample file, which fields a profile needs, and the
// mapping of one column to one field.

#include <string>
#include <string_view>
#include <vector>

#include "banking/csv_file_facts.h"
#include "banking/csv_import_settings.h"

namespace banking {

// The sample copy name "%s.def" for the picked file `fileName` (a name
// without folder): the title is the name up to its first ".". Sets `title`.
std::string MakeSampleCopyName(const std::string& fileName, std::string& title);

// Recognises columns in the sample `lines` split by the settings' separator:
// in the first data line the first date column (with its date format) and
// the first "EUR"/"CHF"/"USD" column; then looks at the line above: a date
// there moves the first data line up by one, a column line names the other
// columns by its words (a whole word before a part of one: "Betrag" before
// "Lastschrift Ursprungsbetrag"): debit and credit amounts ("Soll"/"Haben",
// "Belastung"/"Gutschrift"), the debit/credit marker ("Soll/Haben",
// "Af/Bij", or a column of "S" and "H"), amount, balance (with its position
// from the order of the dates), purpose, counterparty name, account and
// bank (never the columns of the account holder's own account), currency,
// booking text and fees. True when anything was assigned. Needs a separator
// and a column count above 0.
bool DetectCsvColumns(const std::vector<std::string>& lines, CCsvImportSettings& settings);

// The sample's column line for the profile `settings`: the line above the
// first data line when it names columns (two or more filled fields, no date
// in the date column); empty when there is none.
std::string GetSampleColumnLine(const std::vector<std::string>& lines,
                                const CCsvImportSettings& settings);

// Whether the column title names the account the file belongs to, in whose
// column the bank writes the account's own number or holder on every row
// ("Auftragskonto", "IBAN Auftragskonto", "IBAN Auftraggeberkonto",
// "Kontoinhaber"), never the counterparty's.
bool NamesOwnAccountColumn(std::string_view title);

// The column of the sample's rows that names the account's own number
// (m_ownAccountColumn): one whose title names the account's own
// (NamesOwnAccountColumn) and no bank ("BIC Auftragskonto") nor the other
// side of a payment as well ("Auftragskonto/Gegenkonto"), that the
// profile does not read as a transaction field, and whose cells name an
// account (an account-like word: not "Bezeichnung Auftragskonto" with
// "Girokonto", not "Kontoinhaber" with names), and no payer's column beside
// a payee's ("Auftraggeberkonto", "Empfängerkonto"). Of several, one titled
// with "IBAN" before the others. Where no column is titled so and no line
// above the columns names an account, a column titled with an account word
// alone ("Kontonummer", "Konto-Nr.", "IBAN") that stands before every field
// the profile reads and whose cell names one and the same account on every
// row (a large private bank's export writes the account's number first).
// -1 when none: a column the program cannot tell as the account's own or
// the counterparty's (a "Kontonummer" beside "Auftragskonto", under an
// account named above the columns, after the payee's name, or on rows
// naming several accounts) decides nothing.
int FindOwnAccountColumn(const std::vector<std::string>& lines, const CCsvImportSettings& settings);

// A column the program cannot place, where FindOwnAccountColumn finds
// none: one that meets every condition of its account-word-alone step
// (titled with an account word alone, before every field the profile
// reads, nothing else in the file naming the own account, every cell
// filled and naming an account) but that its rows name several accounts.
// Whether the file is the account's, only its user can say. -1 when none.
int FindUnplacedAccountColumn(const std::vector<std::string>& lines,
                              const CCsvImportSettings& settings);

// The columns whose title names a card ("Kartennummer", "Kreditkarte"),
// where a card account's export writes the card of each row.
std::vector<int32_t> FindCardColumns(const std::vector<std::string>& titles);

// Appends to `accountLines` what the rows' own-account column (`column`,
// titled `title`) says of the account: each different cell once (a large
// file repeats the same), read as a value under a number label
// (ReadAccountStatement), shown as "title: cell". A cell that names no
// account ("", "-") says nothing. Where the lines above the columns name
// no number, the first the rows name is the file's. A cell longer than any
// bank writes sets `tooLongNumber`. `rows` are the file's records split
// into fields; empty ones are passed over.
void AddOwnAccountColumn(const std::vector<std::vector<std::string>>& rows, int32_t column,
                         std::string_view title, CsvAccountLines& accountLines);

// The different accounts the own-account column's statements in
// `accountLines` (those AddOwnAccountColumn appended after the first
// `aboveCount`) name, each differing from those before in a character both
// show, in file order; at most `most` of them.
std::vector<std::string> RowAccounts(const CsvAccountLines& accountLines, size_t aboveCount,
                                     size_t most);

// True when the date, one of the amount fields (1 to 4) and the purpose or
// the payer name are assigned.
bool HasRequiredCsvFields(const CCsvColumnFormat& format);

// The highest field mapped to `column`; -1 when none.
int GetFieldOfColumn(const CCsvColumnFormat& format, int column);

// Unassigns every field mapped to `column`, then maps `field` (0..13) to it;
// -1 leaves the column unassigned.
void AssignFieldToColumn(CCsvColumnFormat& format, int column, int field);

// The colour kind of a column showing `field` (-1 none): 0 none, 1 texts,
// 2 amounts and markers, 3 date, 4 debit amount and fees, 5 balance.
int GetCsvFieldKind(int field);

}  // namespace banking
