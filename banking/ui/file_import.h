#pragma once
// The retrieval of new transactions for the banking pages: the account's
// fetch operation (bank_account_setup.h), which imports files for accounts
// fed by files and runs the online retrieval through the banking-run seam.

namespace banking {

// Installs the account's fetch operation as the banking pages' fetch
// function.
void InstallFileImport();

}  // namespace banking
