#pragma once
// The retrieval of new transactions that the banking pages call for one
// account: accounts fed by files run the import dialog, PayPal and Stripe
// accounts with complete credentials run the banking run dialog, and a
// failed run is reported with its account, code and text.

#include <string>

class QWidget;

namespace banking {
class CBankingKonto;
}

namespace onlinebanking {

// Fetches the new transactions of `account` by its kind; the account object
// is changed in memory (the caller stores it). True when new data may have
// arrived.
bool FetchAccountTransactions(banking::CBankingKonto& account, QWidget* parent);

// Installs FetchAccountTransactions as the banking pages' fetch function.
void InstallBankingRun();

// Reports a failed run: the account's name, the error code and the error
// text (lines separated by "<br>").
void ShowBankingError(const std::string& accountName, int errorCode, const std::string& errorText);

}  // namespace onlinebanking
