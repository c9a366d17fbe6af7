#pragma once
// The import of PayPal's CSV export for a PayPal account fed by files: the
// columns are found by their header names, each row becomes a transaction.

#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/transaction_import.h"

namespace banking {

inline constexpr int kPaypalSlotCount = 13;

// The column of each of the 13 slots (date, name, type, status, currency,
// gross, fee, e-mail, transaction code, purpose, payment type, balance,
// balance impact) in a header row; -1 for a slot without column. Names are
// compared trimmed and ignoring case; the leftmost column of a slot wins.
std::vector<int> FindPaypalColumns(const std::vector<std::string>& headerCells);

// "<br>"-joined list of "- name" for every absent slot, empty when the
// required slots (date, name, currency, gross, and transaction code or
// purpose) are all present.
std::string ListMissingPaypalColumns(const std::vector<int>& columns);

// Whether `lines` (a file's lines) are a PayPal download: the first line
// names every column the PayPal import needs. Such a file belongs in a
// PayPal account fed by files, not in a bank's CSV account.
bool IsPaypalDownload(const std::vector<std::string>& lines);

// Reads a PayPal CSV export (UTF-8 when one of its first 1000 bytes is 0xC3,
// else by byte-order mark, Windows-1252 without one; control bytes become
// blanks; a quoted field keeps its line breaks), skips "memo" rows, takes
// the balance of the first row and merges the rows with source kind 1. The
// purpose is the first purpose column with text, a personal payment's note
// ("Hinweis") and the transaction code. Amounts are read as a bank file's
// amount cells (ReadCsvAmount: a minus before or after the number,
// parentheses, Unicode's minus sign), each column with its decimal mark; a
// row whose gross or fee is not one amount is left out and named
// (unreadLines), a first-row balance that is not one is left out and told
// (balanceLeftOut), and the account then shows no balance of its currency.
// Fees are 0 when the account ignores fees.
ImportResult ImportPaypalCsvFile(CBankingKonto& account, const std::string& path);

}  // namespace banking
