#pragma once
// Builds and stores the bank accounts, transactions and rules that the
// takeover of an old book file hands over (data/old_data_takeover.h).
// Runs on the takeover's worker thread while the user-interface thread waits.

#include "data/old_data_takeover.h"

namespace banking {

class COldDataBankingSink : public data::IOldBankingSink {
 public:
  // A FinTS account gets its access data saved into its access list; a
  // PayPal account the fetch-by-file flag, a CSV account the set-up request.
  int32_t InsertBankAccount(const data::OldBankAccountValues& values) override;
  // The booked state goes into the booked flag (5).
  int32_t InsertTransaction(const data::OldTransactionValues& values) override;
  int32_t InsertRule(const data::OldRuleValues& values) override;
};

}  // namespace banking
