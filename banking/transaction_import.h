#pragma once
// The file imports of a bank account: a bank's CSV export read by the
// account's profile, an MT940 statement file, and (paypal_csv.h) a PayPal
// CSV export. Each reads the whole file first and changes neither the
// account nor the stored transactions when it fails; on success the
// transactions go through MergeImportedItems.

#include <cstdint>
#include <string>

#include "banking/banking_account.h"
#include "banking/transaction_merge.h"

namespace banking {

enum ImportStatus : int {
  kImportDone = 0,              // merged; messageId tells how many are new
  kImportOpenFailed = 1,        // 29120
  kImportNoTransactions = 2,    // 29121
  kImportAmountTooLarge = 3,    // 29160: an amount beyond the 32-bit cent range
  kImportPaypalEmpty = 4,       // 29127
  kImportPaypalMissingColumns,  // 29128 with the list of missing columns
  kImportStoreFailed,           // 29161, or 29162 when another program held the book
  // MT940: a statement ends without its closing balance or does not add up
  // to it (a cut or damaged file); nothing is imported unless the user
  // agrees (29225 with the statements; ImportMt940File with keepIncomplete).
  kImportStatementIncomplete,
  kImportInterimReport,  // 29228: an MT942 interim report, not a statement
  kImportFileTooLarge,   // 29229: a statement file past kMaxStatementFileBytes
  kImportOtherColumns,   // 29964: a CSV file naming other columns than the profile
  // 29966: an MT940 file with statements of several accounts, none of them
  // known to be this one (or one named by none), listed in the argument.
  kImportOtherAccounts,
  // The stored transactions could not all be read (another program holds
  // the book): nothing is imported and the account stays as it was. The
  // user was told already (messageId 0).
  kImportBookNotRead,
};

// The largest statement file the MT940 import reads.
inline constexpr uint64_t kMaxStatementFileBytes = 8 * 1024 * 1024;

struct ImportResult {
  ImportStatus status = kImportOpenFailed;
  int imported = 0;            // transactions stored
  unsigned messageId = 0;      // the string of the message to show
  std::string argument;        // the "%s" of the message, when it has one
  std::string secondArgument;  // the second "%s", when it has two
  // CSV: lines from the first data line on that held text but gave no
  // transaction, and the first of their line numbers (the file's own,
  // 1-based, joined by ", "), for the import's summary.
  int skippedLines = 0;
  std::string skippedLineList;
  // CSV: lines that state a balance (opening or closing balance), not
  // imported, and their line numbers as above.
  int balanceLines = 0;
  std::string balanceLineList;
};

// Imports `path` into `account` by the account's kind: the PayPal CSV import
// for an account fed by files, the MT940 import for kind 3, else the CSV
// import. On kImportDone the path becomes the account's last import path;
// on kImportBookNotRead the account is left as it was.
// An empty path gives kImportOpenFailed.
// `keepIncomplete` is handed to the MT940 import.
ImportResult ImportTransactionFile(CBankingKonto& account, const std::string& path,
                                   bool keepIncomplete = false);

// Reads the records from the profile's first data line on, one transaction
// per record the column format accepts (records that hold text but no
// transaction are counted in skippedLines, lines stating a balance in
// balanceLines); reads the balance from the first data line or the last
// line when the profile names a balance column. Source kind 2. A file whose
// column line differs from the profile's (stored, or for earlier profiles
// the sample copy's) is refused with kImportOtherColumns naming both; found
// further up or down than before, the data start below it.
ImportResult ImportCsvFile(CBankingKonto& account, const std::string& path);

// Reads the statements of an MT940 file (Windows-1252, UTF-8 or UTF-16 with
// mark) of at most kMaxStatementFileBytes; undated transactions are
// dropped. The account's balance table gets, per currency, the balance
// after the file's newest statement (its closing balance, or after its last
// transaction when it has none; of two of one date the later in the file),
// unless the account holds transactions of that currency dated after it
// from an earlier file; other currencies keep their balances. A statement
// that is cut or does not add up to its closing balance gives
// kImportStatementIncomplete without any change, unless `keepIncomplete`
// (the user agreed to keep what was read). An amount too large for the book
// and an MT942 interim report are refused, each with its own message.
// A file with statements of several accounts (by their :25:) imports only
// the statements of the account's own, as it knows it from an earlier file
// of its statements alone (kept in its CSV settings' account number); when
// it knows none, or none of the file's is it, the file is refused with
// kImportOtherAccounts. Source kind 3.
ImportResult ImportMt940File(CBankingKonto& account, const std::string& path,
                             bool keepIncomplete = false);

// The ImportResult of a finished merge.
ImportResult MakeMergedResult(const MergeResult& merged);

// Sets the balance of `currency` in the account's balance table and adds the
// currency to its currency list when it is missing (ignoring case).
void SetAccountBalance(CBankingKonto& account, const std::string& currency, int32_t cents);

}  // namespace banking
