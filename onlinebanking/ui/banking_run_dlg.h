#pragma once
// `CUniBankingRunDlg` ("Onlinebanking..."): the modal dialog in which one
// online fetch of a bank or payment account runs. It shows the account and
// a running animation and starts one worker thread for the account's job.
// The worker never touches a widget: it reports through queued calls, and
// its end hands the result to the dialog, which merges it into the book on
// this (the user-interface) thread. Cancel only asks the worker to stop; the
// dialog closes when the worker has ended, and a cancelled run stores
// nothing. The caller stores the account after the dialog.

#include <memory>
#include <string>
#include <thread>

#include "ui/framework/new_dialog.h"

namespace banking {
class CBankingKonto;
}
namespace controls {
class CMyAnimateCtrl;
}

namespace onlinebanking {

class CBankingRunJob;

inline constexpr unsigned kRunDlgTemplate = 24644;
inline constexpr int kIdRunHeading = 49170;
inline constexpr int kIdRunAccountName = 49159;
inline constexpr int kIdRunAnimation = 49258;
inline constexpr int kIdRunCancelling = 49259;

class CUniBankingRunDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // The run for `account` (not owned; changed in memory by the merge).
  CUniBankingRunDlg(banking::CBankingKonto& account, QWidget* parent = nullptr);
  // A dialog destroyed while its worker still runs cancels the run and
  // returns at once: the worker (its transfers and questions end on the
  // cancel) finishes by itself and stores nothing; the program's exit joins
  // it (JoinClosedRunWorkers).
  ~CUniBankingRunDlg() override;

  // Shows the account, starts the animation and the worker. A kind without
  // online fetch, or a worker that cannot start, ends with Cancel.
  bool OnInitDialog() override;
  // The end of a run comes from the worker, not from Enter.
  void OnOK() override;
  // Asks the worker to stop: the button is disabled and "Vorgang wird
  // abgebrochen..." is shown; the dialog ends when the worker has ended.
  // A question of the run that the user declined shows the same at once.
  void OnCancel() override;

  bool IsRunning() const;
  // Runs `job` in place of the account kind's own job (for example the
  // FinTS choice of a new TAN procedure); call before DoModal.
  void SetJob(std::unique_ptr<CBankingRunJob> job);

  int m_nErrorCode = 0;        // 1 or more after OK: the run failed
  std::string m_strErrorText;  // lines separated by "<br>"
  int m_bSynchronizeOnly = 0;  // FinTS: synchronise the account and stop
  int m_nStored = 0;           // transactions stored by the run

  struct RunState;

 private:
  void OnRunEnded();
  void SetHeading(unsigned textId);
  void ShowCancelling();

  banking::CBankingKonto& m_account;
  controls::CMyAnimateCtrl* m_pAnimation = nullptr;
  std::shared_ptr<RunState> m_state;
  std::jthread m_worker;
};

// At the program's exit, before the application is torn down: cancels the
// workers of run dialogs that closed while their run went on (should that
// not have happened yet) and waits until each has ended. Call on the
// user-interface thread.
void JoinClosedRunWorkers();

}  // namespace onlinebanking
