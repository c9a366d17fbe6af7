#pragma once
// `CQtTanUi`: the user's side of a FinTS run for a worker thread. Each
// question travels to the UI thread as a queued call and the worker waits
// for the answer; the dialog works on a copy of the question, which is
// written back only when its answer is the one that counts. Close() (the
// run ends or its window goes) answers every open question "cancelled" and
// refuses new ones; a queued call that is dropped answers "cancelled" too.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <mutex>
#include <vector>

#include "onlinebanking/fints/fints_tan.h"
#include "onlinebanking/run/tan_question.h"

namespace banking {
class CBankingKonto;
}

namespace onlinebanking {

class CFinTsRunJob;

class CQtTanUi : public ITanUi {
 public:
  // Create and destroy on the UI thread; `parent` owns the dialogs.
  // REQUIRES at destruction: no worker is inside a question (Close(), then
  // join the worker).
  explicit CQtTanUi(QWidget* parent);
  ~CQtTanUi() override;

  bool AskPin(const std::string& accountName, std::string& pin) override;
  bool AskTan(const std::string& accountName, CTanContext& state) override;
  bool AskTanProcedure(const std::string& accountName, CTanContext& state) override;
  bool AskTanMedium(const std::string& accountName, CTanContext& state) override;

  // UI thread: answers open questions "cancelled"; later ones are refused.
  void Close();

  // The TAN dialog's zoom and QR flag, kept for the program run.
  static int s_zoom;
  static int s_qr;

 private:
  struct Question;
  // Worker: hands `show` to the UI thread and waits. `show` runs on the UI
  // thread with the question's copy of the context and pin and returns
  // whether the user confirmed.
  bool Ask(const std::string& accountName, CTanContext* state, std::string* pin,
           std::function<bool(Question&)> show);

  QObject receiver_;
  QPointer<QWidget> parent_;
  std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::weak_ptr<CTanAnswerSlot>> open_;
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
