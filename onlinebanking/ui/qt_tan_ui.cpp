#include "onlinebanking/ui/qt_tan_ui.h"

#include <algorithm>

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

bool CQtTanUi::AskPin(const std::string& accountName, std::string& pin) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, nullptr, &pin, [parent](Question& q) {
    CUniPinDlg dialog(parent);
    dialog.m_accountName = q.accountName;
    if (dialog.DoModal() != ui::kIdOk) return false;
    q.pin = dialog.m_pin;
    return true;
  });
}

bool CQtTanUi::AskTan(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr, [parent](Question& q) {
    UniTanDlg dialog(parent);
    dialog.m_accountName = q.accountName;
    dialog.m_maxTanLength = q.state.maxTanLength;
    dialog.m_challenge = q.state.challenge;
    dialog.m_procedure = q.state.procedure;
    dialog.m_procedures = q.state.procedures;
    dialog.m_medium = q.state.medium;
    dialog.m_zoom = s_zoom;
    dialog.m_qr = s_qr;
    const bool ok = dialog.DoModal() == ui::kIdOk;
    if (ok) {
      q.state.tan = dialog.m_tan;
      s_zoom = dialog.m_zoom;
      s_qr = dialog.m_qr;
    } else {
      q.state.tan.clear();
      q.state.procedure = dialog.m_procedure;
      q.state.medium = dialog.m_medium;
    }
    return ok;
  });
}

bool CQtTanUi::AskTanProcedure(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr, [parent](Question& q) {
    UniSelectiTanDlg dialog(parent);
    dialog.m_accountName = q.accountName;
    dialog.m_procedure = q.state.procedure == 999 ? 0 : q.state.procedure;
    dialog.m_procedures = q.state.procedures;
    if (dialog.DoModal() != ui::kIdOk) return false;
    q.state.procedure = dialog.m_procedure;
    return true;
  });
}

bool CQtTanUi::AskTanMedium(const std::string& accountName, CTanContext& state) {
  QPointer<QWidget> parent = parent_;
  return Ask(accountName, &state, nullptr, [parent](Question& q) {
    UniSelectMediumDlg dialog(parent);
    dialog.m_accountName = q.accountName;
    dialog.m_procedureName = q.state.procedures.GetById(q.state.procedure).name;
    dialog.m_medium = q.state.medium;
    dialog.m_media = q.state.media;
    if (dialog.DoModal() != ui::kIdOk) return false;
    q.state.medium = dialog.m_medium;
    return true;
  });
}

}  // namespace onlinebanking
