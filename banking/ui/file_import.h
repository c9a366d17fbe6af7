#pragma once
// The retrieval of new transactions for the banking pages: accounts fed by
// files (CSV, MT940, PayPal with file import) run the import dialog; the
// online kinds are not available and say so.

class QWidget;

namespace banking {

class CBankingKonto;

// Fetches the transactions of `account` by its kind as described above.
// True when an import ran to its result message.
bool FetchTransactionsFromFile(CBankingKonto& account, QWidget* parent);

// Installs FetchTransactionsFromFile as the banking pages' fetch function.
void InstallFileImport();

}  // namespace banking
