/*
 * Connects a bank run on its worker thread with the PIN and TAN dialogs on the user-interface
 * thread. The Show functions each fill a modal dialog from their arguments and copy the user's
 * input back. CRunDialogTanUi wraps them in questions for the run context's askUser, which blocks
 * the worker until an answer comes: 0 for OK, 1 for a declined dialog, negative when the question
 * got no answer. MakeFinTsRunJob gives each job a factory for such an object.
 */
#include "onlinebanking/ui/qt_tan_ui.h"

#include <QApplication>

#include "banking/banking_account.h"
#include "onlinebanking/run/fints_run.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "ui/framework/dialog_results.h"

namespace onlinebanking {

namespace {

// The TAN dialog's zoom and QR flag, kept for the program run.
int g_tanZoom = 100;
int g_tanQr = 0;

}  // namespace

bool ShowPinDialog(QWidget* parent, const std::string& accountName, std::string& pin,
                   const std::string& serverHost) {
  CUniPinDlg dialog(parent);
  dialog.m_accountName = accountName;
  dialog.m_serverHost = serverHost;
  if (dialog.DoModal() != ui::kIdOk) return false;
  pin = dialog.m_pin;
  return true;
}

bool ShowTanDialog(QWidget* parent, const std::string& accountName, CTanContext& state) {
  UniTanDlg dialog(parent);
  dialog.m_accountName = accountName;
  dialog.m_maxTanLength = state.maxTanLength;
  dialog.m_challenge = state.challenge;
  dialog.m_procedure = state.procedure;
  dialog.m_procedures = state.procedures;
  dialog.m_medium = state.medium;
  // Zoom and QR flag carry over from the last TAN dialog closed with OK; a cancelled one leaves
  // them alone. They have no lock, so this must run on the user-interface thread.
  dialog.m_zoom = g_tanZoom;
  dialog.m_qr = g_tanQr;
  const bool ok = dialog.DoModal() == ui::kIdOk;
  if (ok) {
    state.tan = dialog.m_tan;
    g_tanZoom = dialog.m_zoom;
    g_tanQr = dialog.m_qr;
  } else {
    state.tan.clear();
    // Procedure and medium are returned on cancel because the user may have switched them in the
    // dialog; with the TAN cleared, the caller can tell this from an entered TAN.
    state.procedure = dialog.m_procedure;
    state.medium = dialog.m_medium;
  }
  return ok;
}

bool ShowTanProcedureDialog(QWidget* parent, const std::string& accountName, CTanContext& state) {
  UniSelectiTanDlg dialog(parent);
  dialog.m_accountName = accountName;
  // The dialog gets 0 in place of 999, while state keeps 999 unless the user confirms a choice.
  dialog.m_procedure = state.procedure == 999 ? 0 : state.procedure;
  dialog.m_procedures = state.procedures;
  if (dialog.DoModal() != ui::kIdOk) return false;
  state.procedure = dialog.m_procedure;
  return true;
}

bool ShowTanMediumDialog(QWidget* parent, const std::string& accountName, CTanContext& state) {
  UniSelectMediumDlg dialog(parent);
  dialog.m_accountName = accountName;
  // The name is looked up by the current procedure, so state.procedure must be set before the
  // medium is asked for.
  dialog.m_procedureName = state.procedures.GetById(state.procedure).name;
  dialog.m_medium = state.medium;
  dialog.m_media = state.media;
  if (dialog.DoModal() != ui::kIdOk) return false;
  state.medium = dialog.m_medium;
  return true;
}

bool CRunDialogTanUi::AskPin(const std::string& accountName, std::string& pin) {
  if (!context_.askUser) return false;
  // The dialog writes to a shared copy, never to pin itself: on a cancel the worker can stop
  // waiting and return while the dialog is still open, and the question then still owns valid
  // memory.
  auto copy = std::make_shared<std::string>();
  const int answer = context_.askUser([copy, accountName = Name(accountName)] {
    // The parent is looked up when the question runs, on the user-interface thread, so the dialog
    // opens over whichever modal dialog is then active.
    return ShowPinDialog(QApplication::activeModalWidget(), accountName, *copy) ? 0 : 1;
  });
  if (answer == 0) pin = *copy;
  return answer == 0;
}

bool CRunDialogTanUi::AskTan(const std::string& accountName, CTanContext& state) {
  return Ask(accountName, state, &ShowTanDialog);
}

bool CRunDialogTanUi::AskTanProcedure(const std::string& accountName, CTanContext& state) {
  return Ask(accountName, state, &ShowTanProcedureDialog);
}

bool CRunDialogTanUi::AskTanMedium(const std::string& accountName, CTanContext& state) {
  return Ask(accountName, state, &ShowTanMediumDialog);
}

bool CRunDialogTanUi::Ask(const std::string& accountName, CTanContext& state, Show show) {
  if (!context_.askUser) return false;
  auto copy = std::make_shared<CTanContext>(state);
  const int answer = context_.askUser([copy, accountName = Name(accountName), show] {
    return show(QApplication::activeModalWidget(), accountName, *copy) ? 0 : 1;
  });
  // After a negative answer the copy is not read, since a dialog still open could be writing to
  // it. After 0 or 1 the dialog has closed.
  if (answer < 0) return false;
  // A cancelled TAN dialog may still carry a new procedure choice.
  state.tan = copy->tan;
  // Only the TAN, procedure and medium come back; a Show function that changes another field of
  // the context must have it copied here too.
  state.procedure = copy->procedure;
  state.medium = copy->medium;
  return answer == 0;
}

std::unique_ptr<CFinTsRunJob> MakeFinTsRunJob(const banking::CBankingKonto& account,
                                              bool synchronizeOnly) {
  // The TAN and PIN dialogs name the account as the user named it.
  return std::make_unique<CFinTsRunJob>(
      account, synchronizeOnly,
      [name = account.GetName()](const RunContext& context) -> std::unique_ptr<ITanUi> {
        // The factory holds its own copy of the name and so needs no reference to the account
        // later.
        return std::make_unique<CRunDialogTanUi>(context, name);
      });
}

void InstallFinTsRunJob() { SetRunJobFactory(banking::kBankKindFinTs, &MakeFinTsRunJob); }

}  // namespace onlinebanking
