#pragma once
// The file imports of a bank account: a bank's CSV export read by the
// account's profile, an MT940 statement file, and (paypal_csv.h) a PayPal
// CSV export. Each reads the whole file first and changes neither the
// account nor the stored transactions when it fails; on success the
// transactions go through MergeImportedItems.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "banking/account_numbers.h"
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
  // A file of another account: 29967 with the file's account (or
  // accounts) and the account's own as plain text in the two arguments;
  // or 29966 for an MT940 file of several accounts of which none can be
  // taken as this one (one of them named by no :25:, or too many to choose
  // from), listed in the argument.
  kImportOtherAccounts,
  // The stored transactions could not all be read (another program holds
  // the book): nothing is imported and the account stays as it was. The
  // user was told already (messageId 0).
  kImportBookNotRead,
  // The user tells which of the file's accounts is this one, and the
  // import runs again with the chosen one (`accounts` lists them): an
  // MT940 file of several accounts for an account that knows none of them
  // as its own, or several that may be its own (29981); or a file that
  // shows too little of its account to tell whether it is the one the
  // account knows (29990, the account's own in `argument`; 29991, which
  // names no number, when the account knows none): a masked
  // number showing no digit in common with it, a number earlier versions
  // kept cut meeting the whole one.
  kImportChooseAccount,
  // An account identification longer than any account's
  // (kMaxAccountIdLength): an MT940 file's :25: or a CSV file's account
  // line (29982 naming it cut).
  kImportAccountIdTooLong,
  // A transaction whose texts are longer than a stored transaction can
  // hold (29983 naming it); nothing is stored.
  kImportTransactionTooLong,
  // Another program deleted the account meanwhile: nothing was stored and
  // the account was left as it was (33193 naming it).
  kImportAccountGone,
  // Another program holds the account past the wait (it deletes it, say):
  // nothing was stored and the account was left as it was (33175 naming
  // it: try again in a moment).
  kImportAccountHeld,
  // Another program changed the account's import settings (set it up for
  // another account, say) after the import had decided with them: nothing
  // was stored. ImportTransactionFile decides anew with the settings as the
  // book holds them; no message of its own.
  kImportAccountChanged,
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
  // 1-based, joined by ", "), for the import's summary. MT940: transactions
  // without date, and the first of their fields as written (joined by
  // " | ").
  int skippedLines = 0;
  std::string skippedLineList;
  // CSV: lines that state a balance (opening or closing balance), not
  // imported, and their line numbers as above.
  int balanceLines = 0;
  std::string balanceLineList;
  // CSV: lines left out because an amount cell is not one amount (two
  // numbers, a mark the program does not know), listed as above.
  int unreadLines = 0;
  std::string unreadLineList;
  // CSV: the balance the file states but the account did not take, so that
  // it shows none: why (CsvBalanceLeftOut), the cell as written and the
  // mark word the program does not know.
  int balanceLeftOut = 0;
  std::string leftOutBalance;
  std::string leftOutMark;
  // kImportChooseAccount: the accounts the file names, in file order, as
  // the account keeps its number ("bank code/number" or the IBAN).
  std::vector<std::string> accounts;
};

// Imports `path` into `account` by the account's kind: the PayPal CSV import
// for an account fed by files, the MT940 import for kind 3, else the CSV
// import. On kImportDone the path becomes the account's last import path;
// on kImportBookNotRead, kImportAccountGone and kImportAccountHeld the
// account is left as it was.
// An empty path gives kImportOpenFailed.
// `keepIncomplete` and `chosenAccount` are handed to the MT940 import.
// With `loaded` (the account as it was loaded from the book, before this
// program changed it), the CSV and MT940 imports' decision whether the
// file is the account's holds when the transactions are written: where
// another program changed the import settings since then and this program
// did not, the import decides anew with the settings as the book holds them
// then, which `account` and `loaded` take, and `chosenAccount`, the answer
// to a question about the settings as they were, no longer counts: the file
// is asked anew. After a few rounds of such changes it gives
// kImportAccountHeld. Without it, the import decides with `account` as
// given.
ImportResult ImportTransactionFile(CBankingKonto& account, const std::string& path,
                                   bool keepIncomplete = false,
                                   const std::string& chosenAccount = {},
                                   CBankingKonto* loaded = nullptr);

// Reads the records from the profile's first data line on, one transaction
// per record the column format accepts (records that hold text but no
// transaction are counted in skippedLines, lines stating a balance in
// balanceLines); reads the balance from the first data line or the last
// line when the profile names a balance column. Source kind 2. A file whose
// column line differs from the profile's (stored, or for earlier profiles
// the sample copy's) is refused with kImportOtherColumns naming both; found
// further up or down than before, the data start below it. Every statement
// of an account above the columns (a value holding an account-like word,
// whatever its label: ReadAccountStatement) is compared with the number the
// account knows from its set-up or an earlier file (CompareAccounts): one
// read without doubt that names another account is refused with
// kImportOtherAccounts naming both; one the reader cannot place (a label or
// words it does not know, several numbers, only other numbers) is asked,
// showing its line as the file writes it; one that shows too little to
// tell, or
// that a number earlier versions read of the same line ("4111" of "4111
// **** **** 1111", the bank code of "BLZ 37040044 Konto-Nr. 532013000")
// begins, is asked (kImportChooseAccount) and taken only with
// `chosenAccount` naming it, and so is a file that would teach the account
// what it did not know whole (AsksBeforeLearning: a whole number into a
// masked account, a bank into one knowing its number alone). An account
// that knows no number learns its first file's; the number of the rows'
// own-account column that a profile stored before the program kept the
// column finds in the file is asked first (its set-up never showed it). The
// account learns the file's number (LearnsAccount); a form the user chose that it
// cannot learn (a number alone into a masked IBAN) it remembers
// (m_confirmedForms), and that very form is not asked again. An account
// line whose number is longer than any bank
// writes is refused (kImportAccountIdTooLong). A balance the file states
// but that cannot be read is left out and told (balanceLeftOut).
// `stillHolds` is asked once the account is held for the merge
// (MergeImportedItems): false stores nothing (kImportAccountChanged).
ImportResult ImportCsvFile(CBankingKonto& account, const std::string& path,
                           const std::string& chosenAccount = {},
                           const ImportStillHolds& stillHolds = {});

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
// A statement ending with an intermediate closing balance (:62M:) goes on
// in the next file: it is imported, and that balance is not the account's.
// The account knows its own account (kept in its CSV settings' account
// number) from its first file of one account, or from `chosenAccount`, one
// of the file's accounts the user chose (kImportChooseAccount) when it knew
// none or the file showed too little to tell (CompareAccounts). A file
// naming only other accounts is refused (kImportOtherAccounts naming both,
// nothing stored or learned); of a file with statements of several
// accounts (by their :25:) only the own statements are imported. A file
// with several whose own the account does not know, or with more than one
// that may be its own, gives kImportChooseAccount, and so does one that
// would teach the account what it did not know whole (AsksBeforeLearning);
// one with a statement that names no account beside others, or with more
// than can be chosen from, is refused (29966). The account learns the file's account
// (LearnsAccount), or remembers the one the user chose that it cannot learn
// (m_confirmedForms): alone in a later file, that form is taken without a
// question. Source kind 3.
// `stillHolds` as for ImportCsvFile.
ImportResult ImportMt940File(CBankingKonto& account, const std::string& path,
                             bool keepIncomplete = false, const std::string& chosenAccount = {},
                             const ImportStillHolds& stillHolds = {});

// What the CSV set-up keeps of its sample's `lines` on OK: the column line
// above the first data line (GetSampleColumnLine) and the account's own
// number its account lines name (NumberAfterSetUp): the one a number label
// names, else one under a label the reader does not know, whose files are
// asked until the user confirmed their form; set up for another
// account, the forms the user confirmed of the old one are let go. False, with
// `tooLongNumber` naming it cut, when an account line is longer than any
// bank writes: the settings are then left as they were.
bool TakeSampleAccountLines(const std::vector<std::string>& lines, CCsvImportSettings& settings,
                            std::string& tooLongNumber);

// The ImportResult of a finished merge into `account`.
ImportResult MakeMergedResult(const MergeResult& merged, const CBankingKonto& account);

// The refusal (kImportTransactionTooLong, naming the transaction) of a
// transaction whose texts no stored record can hold, checked before
// anything of the file is stored; none when it fits.
std::optional<ImportResult> RefuseTooLong(CBankingItem& item);

// Sets the balance of `currency` in the account's balance table and adds the
// currency to its currency list when it is missing (ignoring case).
void SetAccountBalance(CBankingKonto& account, const std::string& currency, int32_t cents);

}  // namespace banking
