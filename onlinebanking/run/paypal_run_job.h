#pragma once
// The fetch of a PayPal account: the balances, then the transactions from
// the account's fetch date and time on, in pages of at most 100 that walk
// back in time (each further page ends one minute after the earliest
// transaction of the last), at most 3,000 per run. The merge drops what the
// book already holds (same date, amount, fee and transaction id).

#include <cstdint>
#include <string>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "onlinebanking/paypal_api.h"
#include "onlinebanking/run/banking_run_job.h"

namespace onlinebanking {

inline constexpr int kPaypalRunCap = 3000;
inline constexpr int kPaypalPageSize = 100;

class CPaypalRunJob : public CBankingRunJob {
 public:
  // Takes what the run needs from `account` (user-interface thread).
  explicit CPaypalRunJob(const banking::CBankingKonto& account);

  void Fetch(const RunContext& context) override;
  int Store(banking::CBankingKonto& account) override;

  const CPaypalTransactionList& Collected() const { return collected_; }

 private:
  int32_t accountId_ = 0;
  std::string email_;
  std::string user_;
  std::string password_;
  std::string signature_;
  int sandbox_ = 0;
  int ignoreFees_ = 1;
  foundation::CDate start_;
  foundation::CTimeOfDay startTime_;
  CPaypalTransactionList balances_;
  CPaypalTransactionList collected_;
};

// Moves `date` and `time` on by one minute (no time counts as 00:00); minute 59 rolls to the next
// hour, 23:59 to the next day.
void AddOneMinute(foundation::CDate& date, foundation::CTimeOfDay& time);

}  // namespace onlinebanking
