#pragma once
// The accounts that the bookings of one operation are written on. A save
// relies on what the program showed when it checked the booking: its chart
// of accounts (the account cache). Every account of that chart that a write
// puts on a booking is held (its record lock, CVarBase::HoldRecord) from
// its first use until the operation ends, and is written on only while it
// still exists under that number: another program's delete or renumbering
// of it, which holds it in the same way, waits meanwhile, and one it made
// before is seen. A number the chart does not show (a booking that keeps a
// deleted number, a rule that names one) is written as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/account_cache.h"
#include "data/record_store.h"
#include "data/store_write_check.h"

namespace data {

class CBuchung;

class BookingAccountHolds {
 public:
  explicit BookingAccountHolds(CVarBase& store = GetBookStore());
  // Finish().
  ~BookingAccountHolds();
  BookingAccountHolds(const BookingAccountHolds&) = delete;
  BookingAccountHolds& operator=(const BookingAccountHolds&) = delete;

  // True when a booking may be written on account `number`: 0 or less, a
  // number the account cache does not show, or an account the cache shows
  // that is held here and still has that number. False when that account
  // was deleted or given another number meanwhile, or another program
  // holds it past the action's wait, or it could not be read: it is noted
  // for the message, and every later use of it in this operation is
  // refused as well. The account cache is the one the operation began
  // with, until Finish.
  bool Admit(int32_t number);
  // Admit for a number the user chose from the chart: one the chart no
  // longer shows was deleted or given another number since (the chart is
  // read again after such a refusal), and is refused as gone.
  bool AdmitChosen(int32_t number);
  // Admit for each account that the write of `booking` puts on it: both of
  // a new booking (record id 0), and those of a stored one that its
  // stored version does not name. False as well when that version could
  // not be read (told as the store's failure).
  bool AdmitWrite(const CBuchung& booking);

  // Lets go of the accounts and tells the user which accounts nothing was
  // written on and why; after an account that was gone or renumbered it
  // reads the account cache anew. Once; the destructor calls it.
  void Finish();

 private:
  struct Refused {
    enum Reason {
      kGone,   // deleted or given another number meanwhile
      kHeld,   // another program holds it past the action's wait
      kStore,  // it could not be read (told as the store's failure)
    };
    int32_t number;
    std::string name;
    Reason reason;
    CAccountCacheEntry known;  // as the chart showed it
  };
  CVarBase& store_;
  StoreWriteFailures failures_;
  std::optional<RecordHolds> holds_;
  std::vector<int32_t> admitted_;
  std::vector<Refused> refused_;
};

}  // namespace data
