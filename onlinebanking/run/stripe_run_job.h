#pragma once
// The fetch of a Stripe account: the balance (pending plus available per
// upper-cased currency), then the balance transactions created since the
// account's fetch date without those the book already holds (known by their
// Stripe id), enriched with the payer of card payments. The merge stores
// them oldest first.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "banking/banking_item.h"
#include "foundation/date.h"
#include "foundation/json_reader.h"
#include "onlinebanking/run/banking_run_job.h"

namespace onlinebanking {

class CStripeRunJob : public CBankingRunJob {
 public:
  // Takes the secret key and the fetch date of `account` and collects the
  // Stripe ids of its stored transactions from the day before the fetch
  // date on (user-interface thread: reads the book). When they cannot all
  // be read, Fetch fails with kRunBookNotRead without asking Stripe.
  explicit CStripeRunJob(const banking::CBankingKonto& account);

  void Fetch(const RunContext& context) override;
  int Store(banking::CBankingKonto& account) override;

  const std::vector<std::string>& KnownIds() const { return knownIds_; }
  // The transactions waiting for Store, newest first.
  const std::vector<banking::CBankingItem>& Fetched() const { return items_; }

 private:
  std::string key_;
  foundation::CDate start_;
  std::vector<std::string> knownIds_;
  bool bookNotRead_ = false;
  bool bookHeld_ = false;
  std::vector<std::pair<std::string, int32_t>> balances_;
  std::vector<banking::CBankingItem> items_;  // newest first
};

// The counterparty name of a Stripe payout.
inline constexpr unsigned kTextStripePayout = 29254;

// Turns one enriched balance transaction into a work item (account id and
// new flag not set). False when "amount", "fee" or "created" is missing,
// not a whole number or out of range.
bool StripeTransactionToItem(foundation::XJsonValue& transaction, banking::CBankingItem& item);

// Sums "pending" and "available" of a balance document per upper-cased
// currency (pending first, in document order). False when an amount is not
// a whole number or a sum does not fit 32 bits.
bool SumStripeBalance(foundation::XJsonValue& balance,
                      std::vector<std::pair<std::string, int32_t>>& sums);

}  // namespace onlinebanking
