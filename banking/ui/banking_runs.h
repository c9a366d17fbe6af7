#pragma once
// The seam through which the account operations reach the online-banking
// side: the PIN prompt, the banking run dialog (fetch or synchronise), the
// FinTS choice of a new TAN procedure and the banking error dialog. The
// online-banking code installs its implementation at start-up; until then
// (and in tests that install none) a plain PIN prompt is shown and runs are
// reported as not available.

#include <string>

class QWidget;

namespace onlinebanking {
class CFinTsAccess;
}

namespace banking {

class CBankingKonto;

class IBankingRuns {
 public:
  virtual ~IBankingRuns() = default;
  // Asks for the PIN of the account named `accountName` whose bank server is
  // `serverHost` (named in the prompt, so a changed server is seen); true on
  // OK with a PIN of at least five characters in `pin`.
  virtual bool AskPin(QWidget* parent, const std::string& accountName,
                      const std::string& serverHost, std::string& pin) = 0;
  // The banking run dialog for `account` (only the synchronisation when
  // `synchronizeOnly`); true when it ended with OK, with the run's error
  // code (0 = none; those of the book's side in banking/run_errors.h) and
  // error text. The run stores its transactions and changes `account` in
  // memory.
  virtual bool RunBanking(QWidget* parent, CBankingKonto& account, bool synchronizeOnly,
                          int& errorCode, std::string& errorText) = 0;
  // The FinTS choice of a new TAN procedure with `access`, on the UI thread
  // with the TAN dialogs opened directly; true on success (the access data
  // then hold the procedure). On failure the bank's messages stay in
  // `access`.
  virtual bool ChooseNewTanProcedure(QWidget* parent, onlinebanking::CFinTsAccess& access) = 0;
  // Shows the TAN procedure `procedure` and the TAN medium `medium` (empty:
  // none) in use; true when the user asks to choose a new procedure. Where
  // nothing can be shown, the choice goes on at once.
  virtual bool ShowTanProcedure(QWidget* /*parent*/, const std::string& /*procedure*/,
                                const std::string& /*medium*/) {
    return true;
  }
  // The banking error dialog for `accountName` with `code` and `text`
  // (lines of code and text separated by "<br>").
  virtual void ShowBankingError(QWidget* parent, const std::string& accountName, int code,
                                const std::string& text) = 0;
};

// The installed implementation; never null.
IBankingRuns& BankingRuns();
// Installs `runs` (not owned; must outlive its use); null restores the
// built-in one.
void SetBankingRuns(IBankingRuns* runs);

}  // namespace banking
