#pragma once
// The FinTS banking run in two halves: the network half runs on the worker
// (synchronisation when needed, then the statements), the merge half on the
// UI thread after the worker ended (the record store stays single-threaded).
// A cancelled or failed run stores nothing.

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "onlinebanking/fints/fints_client.h"
#include "onlinebanking/run/banking_run_job.h"

namespace onlinebanking {

struct FinTsRunResult {
  int errorCode = 0;                // 1 or more: failed
  std::string errorText;            // "code,text" lines separated by "<br>"
  bool cancelled = false;           // the user cancelled (a question or the run)
  bool synchronized = false;        // a synchronisation of this run succeeded
  CFinTsAccess synchronizedAccess;  // the access data as that synchronisation left them
  CFinTsAccess access;              // the access data after the run
  CFinTsStatementList lines;        // fetched lines (not when sync only)
  bool fetched = false;
  bool storeFailed = false;  // ApplyFinTsRun could not write a transaction
  bool storeHeld = false;    // ... because another program held the book
};

// Heading steps the worker reports (string ids).
inline constexpr unsigned kTextStepSynchronize = 29099;
inline constexpr unsigned kTextStepFetch = 29098;

// Days before the stored fetch date at which the next statements start,
// once the account holds fetched transactions. The stored date is the day of
// the last complete fetch, and banks book some postings (card payments,
// direct debits over a weekend or holiday) days later with an earlier
// booking date; a week covers a long weekend with room to spare, and the
// merge drops the lines of the overlap that are stored already.
inline constexpr int kFetchOverlapDays = 7;

// What the network half needs, copied from the account on the UI thread.
struct FinTsRunInput {
  CFinTsAccess access;
  bool accessValid = false;
  bool synchronizeOnly = false;
  bool chooseNewProcedure = false;  // a new TAN procedure instead of a fetch
  // The stored transactions could not be read whole to decide where the
  // statements start (`bookHeld`: another program holds the book): the run
  // fails with kRunBookNotRead before it reaches the bank.
  bool bookNotRead = false;
  bool bookHeld = false;
};
// The access data of `account` with its statements-from date:
// kFetchOverlapDays before the fetch date when the account holds fetched
// transactions already, else the fetch date itself (the date the user chose
// for the first fetch). Shows nothing: a walk over the transactions that
// was cut short is noted in bookNotRead.
FinTsRunInput PrepareFinTsRun(const banking::CBankingKonto& account);

// The worker half. `step` (may be empty) is called with the string id of
// the step it starts. `api` owns the settings, transport and ITanUi.
// `cancel` says whether the user cancelled the run or declined one of its
// questions (CDeclineNotingTanUi): a step that failed then ends the run as
// cancelled, with no error code or text.
FinTsRunResult RunFinTs(FinTsRunInput input, CFinApi& api, const std::function<bool()>& cancel,
                        const std::function<void(unsigned)>& step);

// The UI half after a failed run: a synchronisation that succeeded before
// the failing step (a customer system id was handed out) goes into
// `account` as that synchronisation left it; nothing of the dialog that
// failed is kept (a locked access or a refused PIN leaves no customer
// system id behind). Otherwise the account keeps its stored access data, so
// its customer system id is never lost to a failed fetch.
void KeepFinTsSynchronization(banking::CBankingKonto& account, const FinTsRunResult& result);

// The UI half: stores nothing when the run failed or was cancelled (as
// KeepFinTsSynchronization, a synchronisation that succeeded is still taken
// into the account). Otherwise the access data, balance and currency go into
// `account`, stored transactions of this account lose their new flag (and a
// year 1921 is repaired), fetched lines equal to a stored transaction are
// dropped and the rest are stored as new transactions. The fetch date moves
// to today only when every write succeeded (`storeFailed` stays false);
// otherwise the next fetch starts where this one did. When the stored
// transactions cannot be read whole, nothing is stored and nothing but a
// synchronisation goes into `account`: the result fails with
// kRunBookNotRead (shown through the run's error path, not here). The
// account is held meanwhile (HoldAccountForStore): for one another program
// deleted or holds past the wait nothing is stored in the same way, and the
// result fails with kRunStoreFailed naming why. Returns the number stored.
int ApplyFinTsRun(banking::CBankingKonto& account, FinTsRunResult& result);

// The user's side of a run passed on to `inner` (may be null: every
// question is then declined), noting whether the user declined one: the PIN
// prompt, the TAN (without choosing another procedure or medium there, which
// restarts the run), the choice of a TAN procedure or of a TAN medium. Such
// a run is cancelled by the user, not failed; `onDecline` (may be empty) is
// called on the asking thread as soon as the user has declined. Safe to read
// from any thread.
class CDeclineNotingTanUi : public ITanUi {
 public:
  explicit CDeclineNotingTanUi(ITanUi* inner, std::function<void()> onDecline = {})
      : inner_(inner), onDecline_(std::move(onDecline)) {}
  bool AskPin(const std::string& accountName, std::string& pin) override;
  bool AskTan(const std::string& accountName, CTanContext& state) override;
  bool AskTanProcedure(const std::string& accountName, CTanContext& state) override;
  bool AskTanMedium(const std::string& accountName, CTanContext& state) override;
  bool Declined() const { return declined_; }

 private:
  bool Note(bool confirmed);
  void Decline();
  ITanUi* inner_;
  std::function<void()> onDecline_;
  std::atomic<bool> declined_{false};
};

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
