#pragma once
// The decisions of the CSV account set-up: the name of the sample copy, the
// columns recognised in a sample file, which fields a profile needs, and the
// mapping of one column to one field.

#include <string>
#include <vector>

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
