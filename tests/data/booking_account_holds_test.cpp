// A booking saved on an account of the program's chart is written only while
// that account still exists under its number: another program's delete or
// renumbering between the dialog's check and the save refuses the save,
// names the account, keeps what was typed and reads the chart anew.
#include "data/booking_account_holds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/booking_operations.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/foreign_lock.h"

namespace data::test {
namespace {

using taldor::test::ForeignLock;

class BookingAccountHoldsTest : public BookingBookTest {
 protected:
  static int32_t IdOf(int32_t number) {
    CAccountCache& cache = GetAccountCache();
    return cache.GetAt(cache.FindByNumber(number)).recordId;
  }
  // What another program with the same book does to the account numbered
  // `number`.
  void Meanwhile(int32_t number, const std::function<void(CVarBase&, CKonto&)>& change) {
    CVarBase other;
    other.SetFileName(path_);
    CKonto account;
    ASSERT_TRUE(other.LoadRecord(account, IdOf(number)));
    change(other, account);
  }
  // The stored bookings with `text`.
  static std::vector<CBuchung> BookingsWith(const std::string& text) {
    std::vector<CBuchung> found;
    CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_text == text) found.push_back(booking);
    }
    return found;
  }
  // The record lock of the account numbered `number`, as another program's
  // change of many takes it.
  std::unique_ptr<ForeignLock> HoldAccount(int32_t number) {
    auto lock = std::make_unique<ForeignLock>(
        path_, static_cast<off_t>(CVarBase::kRecordLockOffset + IdOf(number)), 1);
    EXPECT_TRUE(lock->Locked());
    return lock;
  }
  // Runs the booking dialog for a new booking of the bank account: the
  // user types `account`, `meanwhile` runs between the dialog's check and
  // its save, and a dialog kept open by a refused save notes what it still
  // shows and is cancelled. True when the booking was stored.
  bool EnterBooking(int32_t account, const std::function<void()>& meanwhile) {
    shownAgain_ = {};
    int runs = 0;
    dialogs_.booking = [&](BookingDialogValues& v) {
      if (++runs > 1) {
        shownAgain_ = v;
        return false;
      }
      v.bookingAccount = account;
      v.amount = 2380;
      v.text = "Papier";
      if (meanwhile) meanwhile();
      return true;
    };
    CBuchung booking;
    booking.m_financeAccount = kBank;
    booking.m_date = Date(3, 6, 2024);
    return EditWithDialog(booking, nullptr, kBank, StoreEditedBooking);
  }
  bool Told(const std::string& part) const {
    for (const auto& message : ui_.messages) {
      if (message.first.find(part) != std::string::npos) return true;
    }
    return false;
  }

  BookingDialogValues shownAgain_;
};

// Regression: the booking dialog checked the account against the program's
// chart, which another program's delete or renumbering of the account does
// not reach; a booking saved after it landed on a number no account had.
// Now the save is refused, the account named, the entry kept and the chart
// read anew; nothing is written on the vanished number.
TEST_F(BookingAccountHoldsTest, AnAccountGoneSinceTheDialogCheckedRefusesTheSave) {
  const struct {
    const char* what;
    std::function<void(CVarBase&, CKonto&)> change;
  } cases[] = {
      {"deletes it with 4400 as the replacement",
       [](CVarBase& other, CKonto& office) {
         std::vector<CBuchung> bookings;
         CBuchung booking;
         while (booking.ReadNext()) {
           if (booking.m_bookingAccount == kOffice) bookings.push_back(booking);
         }
         for (CBuchung& moved : bookings) {
           ASSERT_TRUE(other.LoadRecord(moved, moved.GetRecordId()));
           moved.m_bookingAccount = kRevenue;
           ASSERT_TRUE(other.UpdateRecord(moved));
         }
         office.SetInUse(false);
         ASSERT_TRUE(other.UpdateRecord(office));
       }},
      {"deletes it without a replacement",
       [](CVarBase& other, CKonto& office) {
         office.SetInUse(false);
         ASSERT_TRUE(other.UpdateRecord(office));
       }},
      {"gives it the number 4901",
       [](CVarBase& other, CKonto& office) {
         office.m_number = 4901;
         ASSERT_TRUE(other.UpdateRecord(office));
       }},
      {"gives it the number 4901 as a new record, the old one deleted",
       [](CVarBase& other, CKonto& office) {
         CKonto renumbered = office;
         renumbered.m_number = 4901;
         ASSERT_TRUE(other.InsertRecord(renumbered));
         office.SetInUse(false);
         ASSERT_TRUE(other.UpdateRecord(office));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Store(kBank, kOffice, -100, Date(1, 6, 2024));  // a booking the other program moves
    EXPECT_FALSE(EnterBooking(kOffice, [&] { Meanwhile(kOffice, c.change); }));
    EXPECT_EQ(dialogs_.bookingDialogRuns, 2) << "the dialog stays open";
    EXPECT_EQ(shownAgain_.bookingAccount, kOffice) << "with what was typed";
    EXPECT_EQ(shownAgain_.amount, 2380);
    EXPECT_EQ(shownAgain_.text, "Papier");
    EXPECT_TRUE(BookingsWith("Papier").empty()) << "nothing on the vanished number";
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(Told("4900 Bürobedarf"));
    EXPECT_EQ(GetAccountCache().FindByNumber(kOffice), -1) << "the chart was read anew";
    TearDown();
    ui_.messages.clear();
    dialogs_.bookingDialogRuns = 0;
  }
}

// The saves the account check lets through as before: the account as it
// was, renamed by another program (it still exists under its number), a
// number no account had when the dialog opened, and an account another
// program held for a moment and let go within the wait.
TEST_F(BookingAccountHoldsTest, ValidSavesStillPass) {
  std::unique_ptr<ForeignLock> briefly;
  std::thread letGo;
  const struct {
    const char* what;
    int32_t account;
    std::function<void()> meanwhile;
  } cases[] = {
      {"the account unchanged", kOffice, nullptr},
      {"the account renamed by another program", kOffice,
       [&] {
         Meanwhile(kOffice, [](CVarBase& other, CKonto& office) {
           office.m_name = "Büromaterial";
           ASSERT_TRUE(other.UpdateRecord(office));
         });
       }},
      {"a number no account had", 4999, nullptr},
      {"the account held for a moment", kOffice,
       [&] {
         briefly = HoldAccount(kOffice);
         letGo = std::thread([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(300));
           briefly->Release();
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_TRUE(EnterBooking(c.account, c.meanwhile));
    if (letGo.joinable()) letGo.join();
    EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
    const std::vector<CBuchung> stored = BookingsWith("Papier");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].m_bookingAccount, c.account);
    EXPECT_EQ(stored[0].m_financeAccount, kBank);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
    TearDown();
    dialogs_.bookingDialogRuns = 0;
  }
}

// An account another program holds past the wait (its delete or
// renumbering runs) is not written on: the save is refused with the account
// named, and the dialog keeps the entry for another try.
TEST_F(BookingAccountHoldsTest, AnAccountHeldPastTheWaitRefusesTheSave) {
  std::unique_ptr<ForeignLock> held;
  EXPECT_FALSE(EnterBooking(kOffice, [&] { held = HoldAccount(kOffice); }));
  held->Release();
  EXPECT_EQ(shownAgain_.bookingAccount, kOffice);
  EXPECT_TRUE(BookingsWith("Papier").empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(Told("4900 Bürobedarf"));
  EXPECT_TRUE(Told("gerade"));
  EXPECT_GE(GetAccountCache().FindByNumber(kOffice), 0) << "the account is still there";
}

// An edit writes the accounts the booking is put on, not those it keeps: a
// booking that keeps a number another program deleted without a
// replacement is saved as before, one moved onto a deleted account is not.
TEST_F(BookingAccountHoldsTest, AnEditChecksOnlyTheAccountItPutsTheBookingOn) {
  CBuchung kept = Store(kBank, kOffice, -500, Date(2, 6, 2024));
  CBuchung moved = Store(kBank, kOffice, -700, Date(2, 6, 2024));
  Meanwhile(kOffice, [](CVarBase& other, CKonto& office) {
    office.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(office));
  });
  Meanwhile(kRevenue, [](CVarBase& other, CKonto& revenue) {
    revenue.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(revenue));
  });
  kept.m_text = "Toner";
  EXPECT_TRUE(StoreEditedBooking(kept));
  EXPECT_EQ(Load(kept.GetRecordId()).m_text, "Toner");
  EXPECT_TRUE(ui_.messages.empty());
  moved.m_bookingAccount = kRevenue;
  EXPECT_FALSE(StoreEditedBooking(moved));
  EXPECT_EQ(Load(moved.GetRecordId()).m_bookingAccount, kOffice);
  EXPECT_TRUE(Told("4400 Erlöse"));
}

// One operation holds each account it admitted until it ends, and refuses
// every later booking of an account it found gone; the user is told once,
// at its end, and the chart is read anew then.
TEST_F(BookingAccountHoldsTest, OneOperationDecidesEachAccountOnce) {
  Meanwhile(kOffice, [](CVarBase& other, CKonto& office) {
    office.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(office));
  });
  BookingAccountHolds accounts;
  EXPECT_TRUE(accounts.Admit(kRevenue));
  EXPECT_FALSE(accounts.Admit(kOffice));
  EXPECT_FALSE(accounts.Admit(kOffice));
  EXPECT_TRUE(accounts.Admit(0));
  EXPECT_TRUE(accounts.Admit(4999));
  // Another program finds the admitted account held until the operation
  // ends.
  ForeignLock probe(path_, static_cast<off_t>(CVarBase::kRecordLockOffset + IdOf(kRevenue)), 1);
  EXPECT_FALSE(probe.Locked());
  probe.Release();
  EXPECT_TRUE(ui_.messages.empty()) << "told once, at the end";
  accounts.Finish();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(Told("4900 Bürobedarf"));
  EXPECT_EQ(GetAccountCache().FindByNumber(kOffice), -1);
  ForeignLock after(path_, static_cast<off_t>(CVarBase::kRecordLockOffset + IdOf(kRevenue)), 1);
  EXPECT_TRUE(after.Locked());
}

// Regression: a booking dialog opened before another program gave its
// account another number was refused with "gelöscht oder ihm eine andere
// Nummer gegeben" and no word of where the account is now, though the
// booking itself had moved there. Now the refusal names the number the
// account has now, for a new booking and for an edit of a stored one that
// puts it on that account; where that cannot be told for sure, it names
// none. An edit of a stored booking that left its account writes what the
// user changed into the booking as the book holds it: on the account's
// new number.
TEST_F(BookingAccountHoldsTest, AnAccountRenumberedSinceTheDialogOpenedIsNamedWithItsNewNumber) {
  // Another program's renumbering: the account under 4901 as a record of
  // its own (renamed when `name` is given), its bookings moved, the old
  // record deleted.
  auto renumber = [this](const std::string& name) {
    Meanwhile(kOffice, [&name](CVarBase& other, CKonto& office) {
      CKonto renumbered = office;
      renumbered.m_number = 4901;
      if (!name.empty()) renumbered.m_name = name;
      ASSERT_TRUE(other.InsertRecord(renumbered));
      std::vector<CBuchung> bookings;
      CBuchung booking;
      while (booking.ReadNext()) {
        if (booking.m_bookingAccount == kOffice) bookings.push_back(booking);
      }
      for (CBuchung& moved : bookings) {
        ASSERT_TRUE(other.LoadRecord(moved, moved.GetRecordId()));
        moved.m_bookingAccount = 4901;
        ASSERT_TRUE(other.UpdateRecord(moved));
      }
      office.SetInUse(false);
      ASSERT_TRUE(other.UpdateRecord(office));
    });
  };
  // The user changes the amount of the stored booking (and puts it on 4900
  // when `chosen`) while the other program renumbers; true when it was
  // stored.
  auto editStored = [this](CBuchung stored, bool chosen, const std::function<void()>& meanwhile) {
    int runs = 0;
    dialogs_.booking = [&](BookingDialogValues& v) {
      if (++runs > 1) return false;
      v.amount = 2380;
      if (chosen) v.bookingAccount = kOffice;
      meanwhile();
      return true;
    };
    return EditWithDialog(stored, nullptr, kBank, StoreEditedBooking);
  };
  enum Road { kNew, kStoredMovedOntoIt, kStoredLeftOnIt };
  const struct {
    const char* what;
    Road road;
    const char* name;   // the name it is given with the number ("" kept)
    const char* shown;  // the line that names it; nullptr: stored
  } cases[] = {
      {"a new booking", kNew, "", "4900 Bürobedarf – jetzt unter der Nummer 4901"},
      {"a stored booking put on it", kStoredMovedOntoIt, "",
       "4900 Bürobedarf – jetzt unter der Nummer 4901"},
      {"a new booking, the account renamed with it", kNew, "Büro", "4900 Bürobedarf<br>"},
      {"a stored booking put on it, the account renamed with it", kStoredMovedOntoIt, "Büro",
       "4900 Bürobedarf<br>"},
      {"a stored booking left on it", kStoredLeftOnIt, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const int32_t account = c.road == kStoredMovedOntoIt ? kRevenue : kOffice;
    const CBuchung booking = Store(kBank, account, -100, Date(1, 6, 2024));
    const bool stored = c.road == kNew
                            ? EnterBooking(kOffice, [&] { renumber(c.name); })
                            : editStored(booking, c.road == kStoredMovedOntoIt,
                                         [&] { renumber(c.name); });
    EXPECT_EQ(stored, c.shown == nullptr);
    EXPECT_TRUE(BookingsWith("Papier").empty());
    const CBuchung now = Load(booking.GetRecordId());
    EXPECT_EQ(now.m_bookingAccount, account == kOffice ? 4901 : account)
        << "where the other program's move left it";
    EXPECT_EQ(now.m_amount, stored ? -2380 : -100);
    if (c.shown == nullptr) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages[0].first;
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_TRUE(Told(c.shown)) << ui_.messages[0].first;
      if (*c.name != '\0') EXPECT_FALSE(Told("jetzt unter")) << ui_.messages[0].first;
      EXPECT_GE(GetAccountCache().FindByNumber(4901), 0) << "the chart was read anew";
    }
    TearDown();
    ui_.messages.clear();
    dialogs_.bookingDialogRuns = 0;
  }
}

}  // namespace
}  // namespace data::test
