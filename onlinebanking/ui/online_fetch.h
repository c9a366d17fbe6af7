#pragma once
// The online-banking side of the bank-account operations: the PIN prompt
// 24649, the banking run dialog 24644 for fetches and synchronisations, the
// FinTS choice of a new TAN procedure run in that dialog (the network work on
// its worker, the TAN dialogs on the user-interface thread) and the banking
// error dialog 24646 for failed runs.

#include <string>

class QWidget;

namespace onlinebanking {

// Installs these as the bank-account operations' online side
// (banking::SetBankingRuns), the banking pages' fetch function and the FinTS
// job of the run dialog.
void InstallBankingRun();

// The banking error dialog for a failed run of `accountName`.
void ShowBankingError(QWidget* parent, const std::string& accountName, int errorCode,
                      const std::string& errorText);

}  // namespace onlinebanking
