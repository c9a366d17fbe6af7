#pragma once
// The FinTS banking run in two halves: the network half runs on the worker
// (synchronisation when needed, then the statements), the merge half on the
// UI thread after the worker ended (the record store stays single-threaded).
// A cancelled or failed run stores nothing.

#include <atomic>
#include <functional>
#include <string>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "onlinebanking/fints/fints_client.h"
#include "onlinebanking/run/banking_run_job.h"

namespace onlinebanking {

struct FinTsRunResult {
  int errorCode = 0;          // 1 or more: failed
  std::string errorText;      // "code,text" lines separated by "<br>"
  bool cancelled = false;     // the user cancelled (a question or the run)
  bool synchronized = false;  // the access data changed by a synchronisation
  CFinTsAccess access;        // the access data after the run
  CFinTsStatementList lines;  // fetched lines (not when sync only)
  bool fetched = false;
  bool storeFailed = false;  // ApplyFinTsRun could not write a transaction
};

// Heading steps the worker reports (string ids).
inline constexpr unsigned kTextStepSynchronize = 29099;
inline constexpr unsigned kTextStepFetch = 29098;

// What the network half needs, copied from the account on the UI thread.
struct FinTsRunInput {
  CFinTsAccess access;
  bool accessValid = false;
  bool synchronizeOnly = false;
  bool chooseNewProcedure = false;  // a new TAN procedure instead of a fetch
};
FinTsRunInput PrepareFinTsRun(const banking::CBankingKonto& account);

// The worker half. `step` (may be empty) is called with the string id of
// the step it starts. `api` owns the settings, transport and ITanUi.
FinTsRunResult RunFinTs(FinTsRunInput input, CFinApi& api, const std::function<bool()>& cancel,
                        const std::function<void(unsigned)>& step);

// The UI half after a failed run: a synchronisation that succeeded before
// the failing step (a customer system id was handed out) goes into
// `account`; otherwise the account keeps its stored access data, so its
// customer system id is never lost to a failed fetch.
void KeepFinTsSynchronization(banking::CBankingKonto& account, const FinTsRunResult& result);

// The UI half: stores nothing when the run failed or was cancelled (the
// synchronised access data is still taken into the account). Otherwise the
// access data, balance, currency and fetch date go into `account`, stored
// transactions of this account lose their new flag (and a year 1921 is
// repaired), fetched lines equal to a stored transaction are dropped and
// the rest are stored as new transactions. Returns the number stored.
int ApplyFinTsRun(banking::CBankingKonto& account, FinTsRunResult& result);

// The FinTS job of the banking run dialog. `makeUi` gives the user's side of
// the run for its context (the TAN dialogs, asked through askUser).
class CFinTsRunJob : public CBankingRunJob {
 public:
  using TanUiFactory = std::function<std::unique_ptr<ITanUi>(const RunContext&)>;
  CFinTsRunJob(const banking::CBankingKonto& account, bool synchronizeOnly, TanUiFactory makeUi);
  void Fetch(const RunContext& context) override;
  int Store(banking::CBankingKonto& account) override;
  void KeepAfterFailure(banking::CBankingKonto& account) override;
  // Makes the run the choice of a new TAN procedure (before Fetch).
  void ChooseNewProcedure() { input_.chooseNewProcedure = true; }
  // The network half's result (after Fetch).
  const FinTsRunResult& Result() const { return result_; }

 private:
  FinTsRunInput input_;
  TanUiFactory makeUi_;
  FinTsRunResult result_;
};

}  // namespace onlinebanking
