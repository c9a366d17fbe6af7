#pragma once
// The user's side of a FinTS run in the banking run dialog: the PIN and TAN
// questions of the worker thread, each asked through the run's askUser
// (which runs it on the user-interface thread and waits) with the dialogs
// below.

#include <QWidget>
#include <memory>
#include <string>

#include "onlinebanking/fints/fints_tan.h"
#include "onlinebanking/run/banking_run_job.h"

namespace banking {
class CBankingKonto;
}

namespace onlinebanking {

class CFinTsRunJob;

// Each question runs on a copy of the context (or PIN), taken back only
// when the dialog answered; askUser's -1 (the run dialog is gone or the run
// was cancelled) leaves the caller's values as they were and answers
// "cancelled". With `accountName` the dialogs name the account as the user
// named it, not by the bank's label (often in capitals) that the client
// passes.
class CRunDialogTanUi : public ITanUi {
 public:
  explicit CRunDialogTanUi(RunContext context, std::string accountName = {})
      : context_(std::move(context)), accountName_(std::move(accountName)) {}

  bool AskPin(const std::string& accountName, std::string& pin) override;
  bool AskTan(const std::string& accountName, CTanContext& state) override;
  bool AskTanProcedure(const std::string& accountName, CTanContext& state) override;
  bool AskTanMedium(const std::string& accountName, CTanContext& state) override;

 private:
  using Show = bool (*)(QWidget*, const std::string&, CTanContext&);
  bool Ask(const std::string& accountName, CTanContext& state, Show show);
  const std::string& Name(const std::string& given) const {
    return accountName_.empty() ? given : accountName_;
  }

  RunContext context_;
  std::string accountName_;
};

// The TAN dialogs run modally for one question; false = cancelled (a
// cancelled TAN dialog may still carry a new procedure choice in `state`).
// The PIN dialog names `serverHost` when it is not empty.
bool ShowPinDialog(QWidget* parent, const std::string& accountName, std::string& pin,
                   const std::string& serverHost = {});
bool ShowTanDialog(QWidget* parent, const std::string& accountName, CTanContext& state);
bool ShowTanProcedureDialog(QWidget* parent, const std::string& accountName, CTanContext& state);
bool ShowTanMediumDialog(QWidget* parent, const std::string& accountName, CTanContext& state);

// The FinTS job of the banking run dialog for `account`, whose TAN
// questions are these dialogs asked through the run's askUser.
std::unique_ptr<CFinTsRunJob> MakeFinTsRunJob(const banking::CBankingKonto& account,
                                              bool synchronizeOnly);

// Installs MakeFinTsRunJob as the job of account kind 0.
void InstallFinTsRunJob();

}  // namespace onlinebanking
