#include "onlinebanking/ui/online_fetch.h"

#include "banking/banking_account.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_runs.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/run/banking_run_job.h"
#include "onlinebanking/run/fints_run.h"
#include "onlinebanking/ui/banking_run_dlg.h"
#include "onlinebanking/ui/qt_tan_ui.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "ui/framework/dialog_results.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;

class COnlineBankingRuns final : public banking::IBankingRuns {
 public:
  bool AskPin(QWidget* parent, const std::string& accountName, const std::string& serverHost,
              std::string& pin) override {
    return ShowPinDialog(parent, accountName, pin, serverHost);
  }

  bool RunBanking(QWidget* parent, banking::CBankingKonto& account, bool synchronizeOnly,
                  int& errorCode, std::string& errorText) override {
    errorCode = 0;
    errorText.clear();
    if (!HasRunJob(account)) {
      foundation::UserInterface().ShowMessage(
          foundation::ConstructTranslatedString(kTextFetchUnavailable), kStyleInformation);
      return false;
    }
    CUniBankingRunDlg dialog(account, parent);
    dialog.m_bSynchronizeOnly = synchronizeOnly ? 1 : 0;
    if (dialog.DoModal() != ui::kIdOk) return false;
    errorCode = dialog.m_nErrorCode;
    errorText = dialog.m_strErrorText;
    return true;
  }

  // The choice runs as a synchronisation in the run dialog with an account
  // that lives only for it; the caller keeps the access data.
  bool ChooseNewTanProcedure(QWidget* parent, CFinTsAccess& access) override {
    banking::CBankingKonto account;
    account.m_kind = banking::kBankKindFinTs;
    account.m_name = access.m_accountLabel.empty() ? access.m_accountNumber : access.m_accountLabel;
    std::vector<std::string> list;
    access.Save(list);
    account.m_finTsAccess.assign(list.begin(), list.end());
    account.SetSessionPin(access.m_runPin);
    std::unique_ptr<CFinTsRunJob> job = MakeFinTsRunJob(account, true);
    job->ChooseNewProcedure();
    const CFinTsRunJob& run = *job;
    CUniBankingRunDlg dialog(account, parent);
    dialog.SetJob(std::move(job));
    if (dialog.DoModal() != ui::kIdOk) {
      // A cancel (of the run or of the procedure choice) is no error.
      access.m_bankMessages.clear();
      return false;
    }
    const FinTsRunResult& result = run.Result();
    if (result.errorCode < 1 && result.synchronized) {
      // The PINs stay as they were: the run's copy lacks a stored PIN that
      // could not be sealed into the account it ran with.
      const CFinTsAccess before = access;
      access.Assign(result.access);
      access.m_pin = before.m_pin;
      access.m_unopenedPin = before.m_unopenedPin;
      access.m_unopenedPinForOtherAccess = before.m_unopenedPinForOtherAccess;
      access.m_runPin = before.m_runPin;
      return true;
    }
    access.m_bankMessages = result.access.m_bankMessages;
    // A run that failed before any bank answer (no connection, invalid
    // access data) still reports its own code and text.
    if (access.m_bankMessages.empty() && result.errorCode > 0)
      access.m_bankMessages.push_back(std::to_string(result.errorCode) + "," +
                                      FirstLine(result.errorText));
    return false;
  }

  bool ShowTanProcedure(QWidget* parent, const std::string& procedure,
                        const std::string& medium) override {
    UniTanShowDlg dialog(parent);
    dialog.m_procedureText = procedure;
    dialog.m_mediumText = medium;
    return dialog.DoModal() == ui::kIdOk;
  }

  void ShowBankingError(QWidget* parent, const std::string& accountName, int code,
                        const std::string& text) override {
    onlinebanking::ShowBankingError(parent, accountName, code, text);
  }

 private:
  // The first line of an error text ("code,text<br>..."), without its code.
  static std::string FirstLine(const std::string& errorText) {
    std::string line = errorText.substr(0, errorText.find("<br>"));
    const size_t comma = line.find(',');
    return comma == std::string::npos ? line : line.substr(comma + 1);
  }
};

}  // namespace

void ShowBankingError(QWidget* parent, const std::string& accountName, int errorCode,
                      const std::string& errorText) {
  CUniBankingErrorDlg dialog(parent);
  dialog.m_accountName = accountName;
  dialog.m_errorCode = errorCode;
  dialog.m_errorText = errorText;
  dialog.DoModal();
}

void InstallBankingRun() {
  static COnlineBankingRuns runs;
  banking::SetBankingRuns(&runs);
  banking::SetBankFetchFunction(&banking::FetchTransactions);
  InstallFinTsRunJob();
  InstallPhotoTanPictureReader();
}

}  // namespace onlinebanking
