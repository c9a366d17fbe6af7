#pragma once
// What the bookings need of the bank transactions and bank accounts, whose
// records live in the banking layer above: the purpose of a booking's
// transaction, whether transactions still wait to be booked, and the
// booking account of the bank accounts. The banking part installs its
// implementation at start-up; until then the book has no bank transactions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bookings/core/accounts_page_ops.h"
#include "foundation/date.h"

namespace bookings {

// The reason a bank account or recognition rule keeps the number of an
// account being deleted: no replacement was chosen for it.
inline constexpr unsigned kNoReplacementReason = 33173;

class IBankTransactions {
 public:
  virtual ~IBankTransactions() = default;
  // The purpose of stored transaction `itemId`; false when it does not load.
  virtual bool LoadPurpose(int32_t itemId, std::string& purpose) = 0;
  // True when a transaction of an existing bank account that is not booked
  // yet is dated on or before `date`.
  virtual bool AnyUnbookedUntil(const foundation::CDate& date) = 0;
  // The booking account of every bank account and the booking accounts of
  // every recognition rule (0 for none); none when they could not all be
  // read (the user was told why).
  virtual std::optional<std::vector<int32_t>> AccountsUsedInBanking() = 0;
  // Gives every bank account and recognition rule that books to the `from`
  // of one of `moves` its `to`, in its newer version when another program
  // saved it meanwhile, and walks again until none is left on a `from`: one
  // another program points there meanwhile moves too. One whose move has
  // `to` 0 (no replacement) keeps its number and is named in `unchanged`,
  // as is one that could not be rewritten. Returns the `from` numbers that
  // bank accounts or rules still book to; none when they could not all be
  // read (the user was told why). `written` counts the records rewritten.
  virtual std::optional<std::vector<int32_t>> MoveBankingOffNumbers(
      const std::vector<NumberMove>& moves, data::UnchangedRecords& unchanged, int& written) = 0;
  // True when every bank account that books to the `from` of one of
  // `moves` may book to its `to` (above 0) instead, as the book holds them
  // now: each bank account needs a finance account of its own, so `to`
  // must be a finance account other than the cash account that no other
  // bank account books to or is to book to (bank accounts that share
  // `from` may go on sharing). False, with each bank account that may not
  // and why noted in `refusals`, and when the bank accounts or accounts
  // could not all be read (the user was told why). A recognition rule may
  // book to any account and is not looked at.
  virtual bool BankAccountsMayTake(const std::vector<NumberMove>& moves,
                                   data::AccountRefusals& refusals) = 0;
  // The names of the bank accounts that book to account `number`, as the
  // book holds them now; none when they could not all be read (the user
  // was told why).
  virtual std::optional<std::vector<std::string>> BankAccountsOn(int32_t number) = 0;
};

// The installed implementation; one that knows no transactions when none is.
IBankTransactions& BankTransactions();
// Installs `transactions` (not owned; must outlive its use); null removes it.
void SetBankTransactions(IBankTransactions* transactions);

}  // namespace bookings
