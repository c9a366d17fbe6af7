#include "onlinebanking/ui/banking_run_dlg.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "data/record_store.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/run/banking_run_job.h"
#include "onlinebanking/run/tan_question.h"
#include "onlinebanking/service_protocol.h"
#include "onlinebanking/service_settings.h"
#include "ui/controls/animate_ctrl.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/template_controls.h"

namespace onlinebanking {

// What the dialog and its worker share; both hold it, so it outlives the
// one that goes first.
struct CUniBankingRunDlg::RunState {
  std::atomic<bool> cancel{false};
  std::atomic<bool> running{false};
  std::unique_ptr<CBankingRunJob> job;
  // The dialog while it lives; read and cleared on the user-interface
  // thread only.
  CUniBankingRunDlg* dialog = nullptr;
};

namespace {

using RunState = CUniBankingRunDlg::RunState;

// Runs `call` with the dialog on the user-interface thread, or not at all
// when the dialog is gone by then. Safe from any thread: the queued call
// goes to the application object, which outlives every dialog.
template <typename Call>
void PostToDialog(const std::shared_ptr<RunState>& state, Call call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [state, call] {
        if (state->dialog) call(*state->dialog);
      },
      Qt::QueuedConnection);
}

// askUser of the run context: the question runs on the user-interface
// thread while the worker waits; -1 when the dialog is gone, the run was
// cancelled or the queued call was dropped unrun (the application quit).
int AskUserOnDialog(const std::shared_ptr<RunState>& state, std::function<int()> question) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || state->cancel) return -1;
  auto slot = std::make_shared<CRunAnswerSlot>();
  auto guard = std::make_shared<CRunAnswerGuard>(slot);
  QMetaObject::invokeMethod(
      app,
      [state, guard, question = std::move(question)] {
        guard->Answer(state->dialog && !state->cancel ? question() : -1);
      },
      Qt::QueuedConnection);
  guard.reset();
  return slot->Wait([&state] { return state->cancel.load(); });
}

// The workers of run dialogs that closed while their run went on, each with
// the state it shares; touched on the user-interface thread only.
struct ClosedRunWorker {
  std::shared_ptr<RunState> state;
  std::jthread worker;
};
std::vector<ClosedRunWorker>& ClosedRunWorkers() {
  static std::vector<ClosedRunWorker> workers;
  return workers;
}

// Keeps `worker` (already cancelled) until the program's exit; those that
// have ended meanwhile are joined now, so the list does not grow.
void KeepClosedRunWorker(const std::shared_ptr<RunState>& state, std::jthread worker) {
  std::vector<ClosedRunWorker>& workers = ClosedRunWorkers();
  std::erase_if(workers, [](ClosedRunWorker& closed) {
    if (closed.state->running) return false;
    closed.worker.join();
    return true;
  });
  workers.push_back({state, std::move(worker)});
}

// Each extra-CA file that others can change is named once before the run.
void WarnOfChangeableCaFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> warned;
  for (const std::string& path : paths) {
    const std::string warning = ExtraCaFileWarning(path);
    if (warning.empty() || std::find(warned.begin(), warned.end(), path) != warned.end()) continue;
    warned.push_back(path);
    foundation::UserInterface().ShowMessage(warning,
                                            foundation::kMbOk | foundation::kMbIconWarning);
  }
}

void SetHtml(ui::CNewDialog& dialog, int id, const std::string& text) {
  if (auto* control = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(id)))
    control->SetWindowText(text);
}

}  // namespace

CUniBankingRunDlg::CUniBankingRunDlg(banking::CBankingKonto& account, QWidget* parent)
    : ui::CNewDialog(kRunDlgTemplate, parent),
      m_account(account),
      m_state(std::make_shared<RunState>()) {
  m_state->dialog = this;
}

CUniBankingRunDlg::~CUniBankingRunDlg() {
  m_state->dialog = nullptr;
  if (!m_worker.joinable()) return;
  if (!m_state->running) {
    m_worker.join();
    return;
  }
  // The user-interface thread does not wait for a worker: a running one is
  // cancelled (its transfers abort in their progress callback, its questions
  // answer "cancelled") and ends by itself. It holds the shared state with
  // its job, touches neither the account nor the book, and finds no dialog
  // to report to. It is kept, not detached, so the program's exit waits for
  // it (JoinClosedRunWorkers) instead of tearing down under it.
  m_state->cancel = true;
  m_worker.request_stop();
  KeepClosedRunWorker(m_state, std::move(m_worker));
}

void JoinClosedRunWorkers() {
  std::vector<ClosedRunWorker> workers = std::move(ClosedRunWorkers());
  ClosedRunWorkers().clear();
  for (ClosedRunWorker& closed : workers) {
    closed.state->cancel = true;
    closed.worker.request_stop();
  }
  for (ClosedRunWorker& closed : workers) closed.worker.join();
}

bool CUniBankingRunDlg::IsRunning() const { return m_state->running; }

void CUniBankingRunDlg::SetJob(std::unique_ptr<CBankingRunJob> job) {
  if (!m_state->running) m_state->job = std::move(job);
}

bool CUniBankingRunDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* label = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdRunCancelling)))
    label->m_crBack = 0xF0F0F0;
  ui::SetWindowCaption(GetDlgItem(kIdRunAccountName), m_account.GetName());

  if (QWidget* plain = GetDlgItem(kIdRunAnimation)) {
    m_pAnimation = new controls::CMyAnimateCtrl(this);
    ui::CopyTemplateState(plain, m_pAnimation);
    m_pAnimation->stackUnder(plain);
    delete plain;
    m_pAnimation->LoadFrames();
    m_pAnimation->Stop();
    if (!m_pAnimation->IsRunning()) m_pAnimation->Start();
  }

  if (!m_state->job) m_state->job = MakeBankingRunJob(m_account, m_bSynchronizeOnly != 0);
  if (!m_state->job) {
    EndDialog(ui::kIdCancel);
    return true;
  }

  RunContext context;
  const std::shared_ptr<RunState> state = m_state;
  context.cancelled = [state] { return state->cancel.load(); };
  context.cancelFlag = &state->cancel;
  context.setHeading = [state](unsigned textId) {
    PostToDialog(state, [textId](CUniBankingRunDlg& dialog) { dialog.SetHeading(textId); });
  };
  context.showCancelling = [state] {
    PostToDialog(state, [](CUniBankingRunDlg& dialog) { dialog.ShowCancelling(); });
  };
  context.askUser = [state](std::function<int()> question) {
    return AskUserOnDialog(state, std::move(question));
  };
  const std::string paymentCaFile = ReadPaymentServiceEndpoints().extraCaFile;
  WarnOfChangeableCaFiles({paymentCaFile, LoadFinTsSettings().transport.extraCaFile});
  context.transport = MakeHttpTransport(context.cancelled, paymentCaFile);
  context.protocolPath = GetProtocolFilePath();
  // The protocol holds this run only (the one before stays as ".1"), so
  // mailing it sends no earlier run's statements.
  StartProtocolRun(context.protocolPath);

  m_state->running = true;
  try {
    m_worker = std::jthread([state, context](std::stop_token stop) {
      const std::stop_callback onStop(stop, [&state] { state->cancel = true; });
      // The run reads the book while the user waits in this dialog: one
      // action, whose wait for a held book the dialog's loop must not end.
      const data::UserActionScope action;
      state->job->Fetch(context);
      state->running = false;
      PostToDialog(state, [](CUniBankingRunDlg& dialog) { dialog.OnRunEnded(); });
    });
  } catch (...) {
    m_state->running = false;
    EndDialog(ui::kIdCancel);
  }
  return true;
}

void CUniBankingRunDlg::SetHeading(unsigned textId) {
  SetHtml(*this, kIdRunHeading, foundation::ConstructTranslatedString(textId));
}

void CUniBankingRunDlg::OnOK() {}

void CUniBankingRunDlg::OnCancel() {
  if (!m_state->running) {
    if (!IsEnded() && !m_state->job) EndDialog(ui::kIdCancel);
    return;
  }
  m_state->cancel = true;
  ShowCancelling();
}

void CUniBankingRunDlg::ShowCancelling() {
  if (QWidget* button = GetDlgItem(ui::kIdCancel)) button->setEnabled(false);
  if (QWidget* label = GetDlgItem(kIdRunCancelling)) label->show();
}

void CUniBankingRunDlg::OnRunEnded() {
  if (IsEnded()) return;
  if (m_pAnimation) m_pAnimation->Stop();
  if (m_state->cancel) {
    EndDialog(ui::kIdCancel);
    return;
  }
  CBankingRunJob& job = *m_state->job;
  if (job.m_bCancelled) {
    // The user declined a question of the run (a TAN, the choice of a TAN
    // procedure): a cancel, not an error. Nothing is stored and the fetch
    // date stays; a synchronisation that succeeded before it is kept.
    job.KeepAfterFailure(m_account);
    EndDialog(ui::kIdCancel);
    return;
  }
  if (job.m_nErrorCode < 1) {
    m_nStored = job.Store(m_account);
  } else {
    job.KeepAfterFailure(m_account);
  }
  m_nErrorCode = job.m_nErrorCode;
  m_strErrorText = job.m_strErrorText;
  EndDialog(ui::kIdOk);
}

}  // namespace onlinebanking
