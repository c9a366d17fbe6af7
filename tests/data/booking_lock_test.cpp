// The lock rule of bookings and its check on every path that changes them.
#include "data/booking_lock.h"

#include <gtest/gtest.h>

#include "data/booking_documents.h"
#include "data/booking_operations.h"
#include "tests/data/booking_ops_support.h"

namespace data::test {
namespace {

class BookingLockTest : public BookingBookTest {
 protected:
  // Lock mode `mode` with the locked-until date `until` (empty = none), the
  // daily cash lock from `cashStart` through `cashUntil` (0 = none).
  void SetLocks(int mode, foundation::CDate until, int cashStart, int cashUntil) {
    COptionCache& options = GetOptionCache();
    ASSERT_TRUE(options.SetInt(kOptLockMode, mode));
    ASSERT_TRUE(options.SetUInt(kOptLockedUntil, until.GetPacked()));
    ASSERT_TRUE(options.SetInt(kOptCashLockStart, cashStart));
    ASSERT_TRUE(options.SetInt(kOptCashLockedUntil, cashUntil));
  }
  size_t LockMessages() const {
    size_t n = 0;
    for (const auto& [text, flags] : ui_.messages) {
      if (flags == 0x30 && text.find("Zeitraum ist bereits abgeschlossen") != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
};

TEST_F(BookingLockTest, LockRuleTable) {
  struct Case {
    int mode;
    foundation::CDate until;
    int cashStart;
    int cashUntil;
    int32_t finance;
    int32_t contra;
    foundation::CDate date;
    bool locked;
  } cases[] = {
      {1, Date(31, 3, 2024), 0, 0, kBank, kRevenue, Date(31, 3, 2024), true},
      {1, Date(31, 3, 2024), 0, 0, kBank, kRevenue, Date(1, 4, 2024), false},
      {0, Date(31, 3, 2024), 0, 0, kBank, kRevenue, Date(1, 3, 2024), false},
      {1, {}, 0, 0, kBank, kRevenue, Date(1, 3, 2024), false},
      {0, {}, 20240101, 20240509, kCash, kRevenue, Date(9, 5, 2024), true},
      {0, {}, 20240101, 20240509, kBank, kCash, Date(9, 5, 2024), true},
      {0, {}, 20240101, 20240509, kBank, kRevenue, Date(9, 5, 2024), false},
      {0, {}, 20240101, 20240509, kCash, kRevenue, Date(10, 5, 2024), false},
      {0, {}, 0, 20240509, kCash, kRevenue, Date(9, 5, 2024), false},
      {0, {}, 20240100, 20240509, kCash, kRevenue, Date(9, 5, 2024), false},  // day 0: off
      {0, {}, 20240101, 0, kCash, kRevenue, Date(9, 5, 2024), false},
      {1, Date(30, 4, 2024), 20240101, 20240301, kCash, kRevenue, Date(2, 4, 2024), true},
  };
  for (const Case& c : cases) {
    SetLocks(c.mode, c.until, c.cashStart, c.cashUntil);
    CBuchung booking;
    booking.m_financeAccount = c.finance;
    booking.m_bookingAccount = c.contra;
    booking.m_date = c.date;
    ui_.messages.clear();
    EXPECT_EQ(IsLocked(booking), c.locked) << c.date.FormatGerman() << " " << c.finance;
    EXPECT_EQ(LockMessages(), c.locked ? 1u : 0u) << c.date.FormatGerman();
  }
}

TEST_F(BookingLockTest, MessageNamesTheLockDate) {
  SetLocks(1, Date(31, 12, 2023), 0, 0);
  CBuchung booking;
  booking.m_date = Date(5, 12, 2023);
  ASSERT_TRUE(IsLocked(booking));
  EXPECT_NE(ui_.messages[0].first.find("bis " + Date(31, 12, 2023).Format() + " festgeschrieben"),
            std::string::npos)
      << ui_.messages[0].first;
}

TEST_F(BookingLockTest, SeveralIdsCheckTheEarliestDates) {
  const CBuchung early = Store(kBank, kRevenue, 100, Date(10, 1, 2024));
  const CBuchung late = Store(kBank, kRevenue, 100, Date(10, 6, 2024));
  const CBuchung cash = Store(kCash, kRevenue, 100, Date(10, 5, 2024));
  const auto id = [](const CBuchung& b) { return static_cast<uint32_t>(b.GetRecordId()); };

  EXPECT_FALSE(CheckBookingsLocked({}));

  SetLocks(0, Date(31, 1, 2024), 0, 0);  // lock mode off: a stored date does not lock
  EXPECT_FALSE(CheckBookingsLocked({id(early)}));
  EXPECT_FALSE(CheckBookingsLocked({id(early), id(late)}));

  SetLocks(1, Date(31, 1, 2024), 0, 0);
  EXPECT_TRUE(CheckBookingsLocked({id(early)}));
  EXPECT_FALSE(CheckBookingsLocked({id(late)}));
  EXPECT_TRUE(CheckBookingsLocked({id(late), id(early)}));
  EXPECT_FALSE(CheckBookingsLocked({id(late), id(cash)}));
  EXPECT_FALSE(CheckBookingsLocked({9999}));

  SetLocks(0, {}, 20240101, 20240515);
  EXPECT_TRUE(CheckBookingsLocked({id(late), id(cash)}));
  EXPECT_FALSE(CheckBookingsLocked({id(late), id(early)}));  // no cash booking among them
  EXPECT_EQ(LockMessages(), 3u);
}

TEST_F(BookingLockTest, EveryChangePathRefusesALockedBooking) {
  MakeDocument("beleg.pdf");
  CBuchung locked = Store(kBank, kRevenue, 100, Date(10, 1, 2024), 1, "beleg.pdf");
  const CBuchung open = Store(kBank, kRevenue, 100, Date(10, 6, 2024));
  SetLocks(1, Date(31, 1, 2024), 0, 0);
  SetBookChanged(false);
  const uint32_t lockedId = static_cast<uint32_t>(locked.GetRecordId());

  dialogs_.booking = [](BookingDialogValues&) { return true; };
  EXPECT_FALSE(EditWithDialog(locked, nullptr, 0));
  EXPECT_EQ(dialogs_.bookingDialogRuns, 0);

  dialogs_.cardEdit = true;
  EXPECT_FALSE(ShowWithDialog(locked, nullptr, 0));
  EXPECT_EQ(dialogs_.bookingDialogRuns, 0);

  EXPECT_FALSE(EditSeveralBookings({lockedId, static_cast<uint32_t>(open.GetRecordId())}, nullptr));
  EXPECT_FALSE(EditSeveralBookings({lockedId}, nullptr));
  EXPECT_EQ(dialogs_.multiEditCreated, 0);

  EXPECT_EQ(Delete(locked), 0);
  EXPECT_EQ(DeleteBookingsById({lockedId}), 0);
  EXPECT_TRUE(Exists(locked.GetRecordId()));
  EXPECT_TRUE(DocumentExists("beleg.pdf"));
  EXPECT_EQ(LockMessages(), 6u);
  EXPECT_FALSE(IsBookChanged());

  // A new booking (never stored) reaches the dialog whatever its date.
  CBuchung fresh;
  fresh.m_date = Date(2, 1, 2024);
  EXPECT_TRUE(EditWithDialog(fresh, nullptr, 0));
  EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
}

}  // namespace
}  // namespace data::test
