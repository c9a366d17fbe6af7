#include "onlinebanking/ui/qt_tan_ui.h"

#include <QApplication>
#include <algorithm>

#include "onlinebanking/run/fints_run.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "ui/framework/dialog_results.h"

namespace onlinebanking {

int CQtTanUi::s_zoom = 100;
int CQtTanUi::s_qr = 0;

struct CQtTanUi::Question {
  std::shared_ptr<CTanAnswerSlot> slot = std::make_shared<CTanAnswerSlot>();
  std::string accountName;
  CTanContext state;
  std::string pin;
};

CQtTanUi::CQtTanUi(QWidget* parent) : parent_(parent) {}

CQtTanUi::~CQtTanUi() { Close(); }

void CQtTanUi::Close() {
  std::vector<std::shared_ptr<CTanAnswerSlot>> open;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& weak : open_) {
      if (auto slot = weak.lock()) open.push_back(slot);
    }
    open_.clear();
  }
  for (const auto& slot : open) slot->Answer(false);
}

bool CQtTanUi::Ask(const std::string& accountName, CTanContext* state, std::string* pin,
                   std::function<bool(Question&)> show) {
  auto question = std::make_shared<Question>();
  question->accountName = accountName;
  if (state) question->state = *state;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    open_.push_back(question->slot);
  }
  auto guard = std::make_shared<CTanAnswerGuard>(question->slot);
  QPointer<QWidget> parent = parent_;
  QMetaObject::invokeMethod(
      &receiver_,
      [question, guard = std::move(guard), show = std::move(show), parent] {
        // A question answered meanwhile (the run was closed), or whose
        // window is gone, shows nothing.
        if (question->slot->IsAnswered() || !parent) return;
        Question copy = *question;
        const bool confirmed = show(copy);
        question->slot->Answer(confirmed, [&] {
          question->state = copy.state;
          question->pin = copy.pin;
        });
      },
      Qt::QueuedConnection);
  const bool confirmed = question->slot->Wait();
  {
    std::lock_guard lock(mutex_);
    std::erase_if(open_, [](const auto& weak) { return weak.expired(); });
  }
  // Written back only from the UI's own answer (a cancel in the TAN dialog
  // may still carry a new procedure choice).
  if (state) {
    state->tan = question->state.tan;
    state->procedure = question->state.procedure;
    state->medium = question->state.medium;
  }
  if (pin && confirmed) *pin = question->pin;
  return confirmed;
}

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
  dialog.m_zoom = CQtTanUi::s_zoom;
  dialog.m_qr = CQtTanUi::s_qr;
  const bool ok = dialog.DoModal() == ui::kIdOk;
  if (ok) {
    state.tan = dialog.m_tan;
    CQtTanUi::s_zoom = dialog.m_zoom;
    CQtTanUi::s_qr = dialog.m_qr;
  } else {
    state.tan.clear();
    state.procedure = dialog.m_procedure;
    state.medium = dialog.m_medium;
  }
  return ok;
}

bool ShowTanProcedureDialog(QWidget* parent, const std::string& accountName, CTanContext& state) {
  UniSelectiTanDlg dialog(parent);
  dialog.m_accountName = accountName;
  dialog.m_procedure = state.procedure == 999 ? 0 : state.procedure;
  dialog.m_procedures = state.procedures;
  if (dialog.DoModal() != ui::kIdOk) return false;
  state.procedure = dialog.m_procedure;
  return true;
}

bool ShowTanMediumDialog(QWidget* parent, const std::string& accountName, CTanContext& state) {
  UniSelectMediumDlg dialog(parent);
  dialog.m_accountName = accountName;
  dialog.m_procedureName = state.procedures.GetById(state.procedure).name;
  dialog.m_medium = state.medium;
  dialog.m_media = state.media;
  if (dialog.DoModal() != ui::kIdOk) return false;
  state.medium = dialog.m_medium;
  return true;
}

bool CQtTanUi::AskPin(const std::string& accountName, std::string& pin) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, nullptr, &pin,
             [parent](Question& q) { return ShowPinDialog(parent, q.accountName, q.pin); });
}

bool CQtTanUi::AskTan(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr,
             [parent](Question& q) { return ShowTanDialog(parent, q.accountName, q.state); });
}

bool CQtTanUi::AskTanProcedure(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr, [parent](Question& q) {
    return ShowTanProcedureDialog(parent, q.accountName, q.state);
  });
}

bool CQtTanUi::AskTanMedium(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr,
             [parent](Question& q) { return ShowTanMediumDialog(parent, q.accountName, q.state); });
}

namespace {

// The questions of a FinTS job in the banking run dialog: each runs through
// the run's askUser on a copy that is taken back only when the dialog
// answered (not when the run dialog was gone).
class CRunDialogTanUi : public ITanUi {
 public:
  explicit CRunDialogTanUi(RunContext context) : context_(std::move(context)) {}
  bool AskPin(const std::string& accountName, std::string& pin) override {
    auto copy = std::make_shared<std::string>();
    const int answer = context_.askUser([copy, accountName] {
      return ShowPinDialog(QApplication::activeModalWidget(), accountName, *copy) ? 0 : 1;
    });
    if (answer == 0) pin = *copy;
    return answer == 0;
  }
  bool AskTan(const std::string& accountName, CTanContext& state) override {
    return Ask(accountName, state, &ShowTanDialog);
  }
  bool AskTanProcedure(const std::string& accountName, CTanContext& state) override {
    return Ask(accountName, state, &ShowTanProcedureDialog);
  }
  bool AskTanMedium(const std::string& accountName, CTanContext& state) override {
    return Ask(accountName, state, &ShowTanMediumDialog);
  }

 private:
  using Show = bool (*)(QWidget*, const std::string&, CTanContext&);
  bool Ask(const std::string& accountName, CTanContext& state, Show show) {
    if (!context_.askUser) return false;
    auto copy = std::make_shared<CTanContext>(state);
    const int answer = context_.askUser([copy, accountName, show] {
      return show(QApplication::activeModalWidget(), accountName, *copy) ? 0 : 1;
    });
    if (answer < 0) return false;
    state.tan = copy->tan;
    state.procedure = copy->procedure;
    state.medium = copy->medium;
    return answer == 0;
  }
  RunContext context_;
};

}  // namespace

std::unique_ptr<CFinTsRunJob> MakeFinTsRunJob(const banking::CBankingKonto& account,
                                              bool synchronizeOnly) {
  return std::make_unique<CFinTsRunJob>(account, synchronizeOnly,
                                        [](const RunContext& context) -> std::unique_ptr<ITanUi> {
                                          return std::make_unique<CRunDialogTanUi>(context);
                                        });
}

void InstallFinTsRunJob() { SetRunJobFactory(banking::kBankKindFinTs, &MakeFinTsRunJob); }

}  // namespace onlinebanking
