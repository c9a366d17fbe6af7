#pragma once
// The operations of a bank or payment account that the pages and dialogs
// call: the set-up dialog of its kind, the PIN for a FinTS run, the FinTS
// synchronisation and choice of a new TAN procedure, the file import and
// the fetch command. Each works on the account in memory; the caller
// stores it. Online runs go through the seam of banking_runs.h.

class QWidget;

namespace banking {

class CBankingKonto;

// The set-up dialog of the account's kind; true when the user confirmed.
bool EditSetup(CBankingKonto& account, QWidget* parent);
bool EditFinTsSetup(CBankingKonto& account, QWidget* parent);
bool EditPaypalSetup(CBankingKonto& account, QWidget* parent);
bool EditCsvSetup(CBankingKonto& account, QWidget* parent);
bool EditMt940Setup(CBankingKonto& account, QWidget* parent);
bool EditStripeSetup(CBankingKonto& account, QWidget* parent);

// Makes sure a PIN is at hand for a FinTS run (asks for it when neither
// the stored nor the entered PIN has five characters); false only when the
// user cancelled the prompt.
bool EnsurePin(CBankingKonto& account, QWidget* parent);

// FinTS: resets the synchronisation (TAN procedure 999, no customer system
// id) and runs the banking run in synchronise mode; true when it succeeded,
// false when it was cancelled or failed (a failure is shown in the banking
// error dialog). Other kinds give true.
bool Synchronize(CBankingKonto& account, QWidget* parent);

// FinTS: lets the bank offer its TAN procedures anew and saves the chosen
// one into the account's access list; false on failure (bank messages with
// a code above 8999 are shown in the banking error dialog). Other kinds
// give true.
bool ChooseNewTanProcedure(CBankingKonto& account, QWidget* parent);

// A pending set-up request runs the set-up first (its cancel cancels the
// import and keeps the request); then the file import dialog; true when it
// ended with OK. `readLast` (when given) is the account as this program
// read it last, and becomes what the import stored (BankFetchFunction).
bool RunFileImport(CBankingKonto& account, QWidget* parent, CBankingKonto* readLast = nullptr);

// The fetch command: file import for accounts fed by files; nothing (true)
// for a FinTS account without user id or server; messages 29134 / 29253 for
// PayPal / Stripe without credentials; else the banking run. True when new
// data may have arrived. `readLast` as for BankFetchFunction.
bool FetchTransactions(CBankingKonto& account, QWidget* parent, CBankingKonto* readLast = nullptr);

}  // namespace banking
