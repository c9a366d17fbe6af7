#pragma once
// The retrieval of new transactions for the banking pages: the account's
// fetch operation (bank_account_setup.h), which imports files for accounts
// fed by files and runs the online retrieval through the banking-run seam.

class QWidget;

namespace banking {

class CBankingKonto;

// The file import of an account fed by files (CSV, MT940, PayPal with file
// import), with its pending set-up first (RunFileImport); other kinds are
// not fetched from files and say so. True when an import ran to its result
// message.
bool FetchTransactionsFromFile(CBankingKonto& account, QWidget* parent);

// Installs the account's fetch operation (FetchTransactions) as the banking
// pages' fetch function.
void InstallFileImport();

}  // namespace banking
