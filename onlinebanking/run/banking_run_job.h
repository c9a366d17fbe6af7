#pragma once
// One online fetch of one bank or payment account, split in two halves:
// Fetch runs on the run's worker thread and does the network work only (it
// touches neither the account object nor the book), Store runs afterwards
// on the user-interface thread and merges the result into the book and the
// account object. A cancelled or failed Fetch is never followed by Store, so
// it changes nothing.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "banking/run_errors.h"
#include "onlinebanking/service_transport.h"

namespace banking {
class CBankingKonto;
}
namespace data {
class RecordHolds;
}

namespace onlinebanking {

// What the worker may use of its run.
struct RunContext {
  // True once the user cancelled the run.
  std::function<bool()> cancelled;
  // The same cancel as a flag (may be null), for transports that poll it
  // during a transfer; it outlives the Fetch it is given to.
  const std::atomic<bool>* cancelFlag = nullptr;
  // Shows the string `textId` as the run dialog's heading.
  std::function<void(unsigned textId)> setHeading;
  // Runs `question` on the user-interface thread and waits for its answer;
  // -1 when the run dialog is gone or the run was cancelled (used by
  // clients that must ask the user during a run, such as TAN prompts).
  std::function<int(std::function<int()> question)> askUser;
  // Shows at once that the run is ending at the user's wish (the run
  // dialog's cancel button disabled, "Vorgang wird abgebrochen..."): for a
  // job whose user declined one of its questions and which still winds up
  // its work with the bank.
  std::function<void()> showCancelling;
  // The network road of the services.
  HttpTransport transport;
  // Where the run's protocol goes ("" = none).
  std::string protocolPath;

  bool IsCancelled() const { return cancelled && cancelled(); }
  void SetHeading(unsigned textId) const {
    if (setHeading) setHeading(textId);
  }
  void ShowCancelling() const {
    if (showCancelling) showCancelling();
  }
};

class CBankingRunJob {
 public:
  virtual ~CBankingRunJob() = default;

  // The network part (worker thread). Sets the error code and text on
  // failure; returns early when the context reports a cancel.
  virtual void Fetch(const RunContext& context) = 0;
  // The merge (user-interface thread), after a Fetch that ended without
  // cancel and without error: updates `account` in memory (the caller
  // stores it) and stores the new transactions, the account held meanwhile
  // (HoldAccountForStore: for an account another program deleted nothing is
  // stored and the job fails naming it). Returns how many were stored.
  virtual int Store(banking::CBankingKonto& account) = 0;
  // After a Fetch that failed (not cancelled), on the user-interface
  // thread: takes into `account` in memory what stays valid although the
  // run failed (a FinTS synchronisation that succeeded before the failing
  // step). Stores no transaction.
  virtual void KeepAfterFailure(banking::CBankingKonto& /*account*/) {}

  int m_nErrorCode = 0;        // 1 or more: the run failed
  std::string m_strErrorText;  // lines separated by "<br>"
  // The user ended the run at one of its questions (a TAN prompt, the
  // choice of a TAN procedure): no error, and nothing is stored.
  bool m_bCancelled = false;

 protected:
  // Records that a transaction could not be written to the book; `held`
  // when another program kept the book locked past the wait (the store's
  // last error was kLockBusy).
  void SetStoreFailed(bool held);
  // Records that the stored transactions could not be read whole (`byLock`:
  // another program holds the book), so nothing was stored.
  void SetBookNotRead(bool byLock);
};

// Makes the job of one kind for an account; installed per kind.
using RunJobFactory = std::function<std::unique_ptr<CBankingRunJob>(
    const banking::CBankingKonto& account, bool synchronizeOnly)>;

// Installs (or with an empty function removes) the job factory of account
// kind `kind`. PayPal (1) and Stripe (4) have theirs from the start; the
// FinTS client installs its own for kind 0.
void SetRunJobFactory(int kind, RunJobFactory factory);
// True when a job can be made for `account`'s kind.
bool HasRunJob(const banking::CBankingKonto& account);
// The job for `account`, read on the user-interface thread; null for kinds
// without an online fetch.
std::unique_ptr<CBankingRunJob> MakeBankingRunJob(const banking::CBankingKonto& account,
                                                  bool synchronizeOnly = false);

// Heading texts of the run.
inline constexpr unsigned kTextRunFetching = 29098;
inline constexpr unsigned kTextRunSynchronizing = 29099;

// The texts of a Store whose transactions could not all be written
// (kRunStoreFailed, banking/run_errors.h).
inline constexpr unsigned kTextRunStoreFailed = 29161;
inline constexpr unsigned kTextRunStoreHeld = 29162;  // another program held the book

// The text of a Store whose account another program deleted meanwhile
// (with kRunStoreFailed): nothing was stored.
inline constexpr unsigned kTextRunAccountGone = 33193;
// The text of a Store whose account another program holds past the wait
// (with kRunStoreFailed): nothing was stored.
inline constexpr unsigned kTextRunAccountHeld = 33175;

// Holds `account` in `holds` for a Store (banking::HoldBankAccount). False
// when no transaction may be stored for it: `errorCode` becomes
// kRunStoreFailed and `errorText` tells why (the account named when
// another program deleted it or holds it past the wait), or
// kRunBookNotRead when the account could not be read.
bool HoldAccountForStore(data::RecordHolds& holds, const banking::CBankingKonto& account,
                         int& errorCode, std::string& errorText);

// The text of kRunBookNotRead (banking/run_errors.h): the book is held by
// another program (`byLock`), or could not be read.
std::string RunBookNotReadText(bool byLock);

}  // namespace onlinebanking
