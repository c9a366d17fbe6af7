// The lock rule of bookings and its check on every path that changes them.
#include "data/booking_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "data/block_layout.h"
#include "data/booking_documents.h"
#include "data/booking_numbers.h"
#include "data/booking_operations.h"
#include "data/booking_text.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/settings_of_another_program.h"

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
  // A new booking of `date` on finance account `finance` entered through
  // the booking dialog and saved at its OK; `whileOpen` runs while the
  // dialog is open. A refused save keeps the dialog open, and the user
  // cancels it then. True when it was stored.
  bool EnterNewBooking(int32_t finance, const foundation::CDate& date,
                       const std::function<void()>& whileOpen) {
    int runs = 0;
    dialogs_.booking = [&runs, &whileOpen](BookingDialogValues& values) {
      if (++runs > 1) return false;
      whileOpen();
      values.bookingAccount = kRevenue;
      values.amount = 300;
      return true;
    };
    CBuchung booking;
    booking.m_financeAccount = finance;
    booking.m_date = date;
    return EditWithDialog(booking, nullptr, 0, StoreEditedBooking);
  }
  // A new bank booking of 15.01.2024 entered so (EnterNewBooking).
  bool EnterNewBookingOf15January(const std::function<void()>& whileOpen) {
    return EnterNewBooking(kBank, Date(15, 1, 2024), whileOpen);
  }
  // Another program with the book deletes booking `id`.
  void TheyDelete(int32_t id) const {
    CVarBase other;
    other.SetFileName(path_);
    CBuchung theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, id));
    theirs.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(theirs));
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

// Regression: one booking the book could not give was counted as not
// locked, whatever kept it from being read, and the write went on without
// the lock as the book holds it. Now only a booking another program deleted
// passes (the write that follows names it deleted); one that could not be
// read is refused and the user is told why, and so is one whose lock (a
// setting another program holds past the wait, outside any hold of this
// program) could not be read.
TEST_F(BookingLockTest, OneBookingIsDecidedAsTheBookHoldsIt) {
  enum class Meanwhile { kNothing, kDeleted, kHeld, kLockHeld };
  const struct {
    const char* what;
    foundation::CDate date;
    Meanwhile meanwhile;
    bool refused;
    const char* told;  // part of the one message shown; nullptr: none
  } cases[] = {
      {"open", Date(10, 6, 2024), Meanwhile::kNothing, false, nullptr},
      {"locked", Date(10, 1, 2024), Meanwhile::kNothing, true, "festgeschrieben"},
      {"deleted by another program", Date(10, 6, 2024), Meanwhile::kDeleted, false, nullptr},
      {"deleted, of a locked date", Date(10, 1, 2024), Meanwhile::kDeleted, false, nullptr},
      {"held by another program past the wait", Date(10, 6, 2024), Meanwhile::kHeld, true,
       "von einem anderen Programm gesperrt"},
      {"its lock held by another program past the wait", Date(10, 6, 2024),
       Meanwhile::kLockHeld, true, "von einem anderen Programm gesperrt"},
  };
  SetLocks(1, Date(31, 1, 2024), 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CBuchung booking = Store(kBank, kRevenue, 100, c.date);
    const uint32_t id = static_cast<uint32_t>(booking.GetRecordId());
    std::optional<taldor::test::ForeignLock> held;
    if (c.meanwhile == Meanwhile::kDeleted) {
      TheyDelete(booking.GetRecordId());
    } else if (c.meanwhile == Meanwhile::kHeld) {
      held.emplace(path_, static_cast<off_t>(kBlockSize * booking.GetFirstBlock()),
                   static_cast<off_t>(kBlockSize * booking.GetBlockCount()));
      ASSERT_TRUE(held->Locked());
    } else if (c.meanwhile == Meanwhile::kLockHeld) {
      COptionItem mode;
      ASSERT_TRUE(GetBookStore().LoadRecord(mode, GetOptionCache().RecordIdOf(kOptLockMode)));
      held.emplace(path_, static_cast<off_t>(kBlockSize * mode.GetFirstBlock()),
                   static_cast<off_t>(kBlockSize * mode.GetBlockCount()));
      ASSERT_TRUE(held->Locked());
    }
    ui_.messages.clear();
    EXPECT_EQ(CheckBookingsLocked({id}), c.refused);
    held.reset();
    EndUserAction();
    if (c.told) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find(c.told), std::string::npos) << ui_.messages[0].first;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
  }
}

// A booking another program deleted before the edit of it opened is told
// deleted, and no dialog opens for nothing.
TEST_F(BookingLockTest, AnEditOfOneBookingAnotherProgramDeletedBeforeItOpenedTellsIt) {
  const CBuchung booking = Store(kBank, kRevenue, 100, Date(10, 6, 2024));
  SetLocks(1, Date(31, 1, 2024), 0, 0);
  TheyDelete(booking.GetRecordId());
  bool opened = false;
  dialogs_.multiWhileOpen = [&opened] { opened = true; };
  EXPECT_FALSE(EditSeveralBookings({static_cast<uint32_t>(booking.GetRecordId())}, nullptr));
  EXPECT_FALSE(opened);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("inzwischen von einem anderen Programm gelöscht"),
            std::string::npos)
      << ui_.messages[0].first;
}

// A booking another program deleted while the edit of it was open is named
// as deleted by the write the check let pass; nothing else is stored.
TEST_F(BookingLockTest, AnEditOfOneBookingAnotherProgramDeletedNamesItDeleted) {
  const CBuchung booking = Store(kBank, kRevenue, 100, Date(10, 6, 2024));
  SetLocks(1, Date(31, 1, 2024), 0, 0);
  dialogs_.multiWhileOpen = [&] { TheyDelete(booking.GetRecordId()); };
  dialogs_.multiApply = [](CBuchung& changed) {
    changed.m_text = "Geändert";
    return true;
  };
  EXPECT_FALSE(EditSeveralBookings({static_cast<uint32_t>(booking.GetRecordId())}, nullptr));
  EXPECT_FALSE(Exists(booking.GetRecordId()));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("inzwischen gelöscht"), std::string::npos)
      << ui_.messages[0].first;
  CBuchung any;
  int count = 0;
  while (any.ReadNext()) ++count;
  EXPECT_EQ(count, 0);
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

// Regression: every write the closing lock forbids decided from the lock as
// this program had read it when it opened the book: a lock another program
// switched on since was not seen, and a booking of 01.01.2024 was changed,
// deleted or renumbered inside the period it locked. Now each reads the
// lock as the book holds it when it writes (under the hold of the lock's
// settings): nothing is written and the lock date is told. A lock switched
// on while a dialog or question was open counts as well; the booking
// dialog then stays open with the entry.
TEST_F(BookingLockTest, EveryWriteTheLockForbidsReadsTheLockAnotherProgramSwitchedOn) {
  const foundation::CDate lockDate = Date(31, 12, 2030);
  struct Road {
    const char* what;
    bool whileOpen;  // the other program locks while the dialog or question is open
    int dialogRuns;  // how often the booking dialog was shown: again after a refused save
    // Runs the write on `jan` (stored, number 5) and `janNext` (number 6);
    // `lock` locks the book as the other program does. True when it wrote.
    std::function<bool(CBuchung& jan, CBuchung& janNext, const std::function<void()>& lock)> write;
  };
  auto editJan = [this](CBuchung& jan, CBuchung&, const std::function<void()>& lock) {
    int runs = 0;
    dialogs_.booking = [&runs, &lock](BookingDialogValues& values) {
      if (++runs > 1) return false;
      lock();
      values.amount = 200;
      return true;
    };
    return EditWithDialog(jan, nullptr, 0, StoreEditedBooking);
  };
  auto newInJan = [this](CBuchung&, CBuchung&, const std::function<void()>& lock) {
    return EnterNewBookingOf15January(lock);
  };
  auto multiEdit = [this](CBuchung& jan, CBuchung& janNext, const std::function<void()>& lock) {
    dialogs_.multiWhileOpen = lock;
    dialogs_.multiApply = [](CBuchung& booking) {
      booking.m_text = "Geändert";
      return true;
    };
    return EditSeveralBookings(
        {static_cast<uint32_t>(jan.GetRecordId()), static_cast<uint32_t>(janNext.GetRecordId())},
        nullptr);
  };
  auto askAndDelete = [this](CBuchung& jan, CBuchung&, const std::function<void()>& lock) {
    ui_.onMessage = [&lock](const std::string& text) {
      if (text.find("löschen") != std::string::npos) lock();
    };
    const bool deleted = !AskAndDeleteBookings({static_cast<uint32_t>(jan.GetRecordId())}).empty();
    ui_.onMessage = nullptr;
    return deleted;
  };
  const Road roads[] = {
      {"its dialog saved, locked before", false, 0, editJan},
      {"its dialog saved, locked while the dialog is open", true, 2, editJan},
      {"a new booking of its period saved", true, 2, newInJan},
      {"multi-edited, locked before", false, 0, multiEdit},
      {"multi-edited, locked while the dialog is open", true, 0, multiEdit},
      {"deleted after the question, locked before", false, 0, askAndDelete},
      {"deleted after the question, locked while it is asked", true, 0, askAndDelete},
      {"deleted by its id", false, 0,
       [](CBuchung& jan, CBuchung&, const std::function<void()>&) {
         return DeleteBookingsById({static_cast<uint32_t>(jan.GetRecordId())}) != 0;
       }},
      {"deleted", false, 0,
       [](CBuchung& jan, CBuchung&, const std::function<void()>&) { return Delete(jan) != 0; }},
      {"the later numbers raised", false, 0,
       [](CBuchung& jan, CBuchung&, const std::function<void()>&) {
         return IncrementLaterDocumentNumbers(jan.GetRecordId()) != 0;
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    dialogs_.bookingDialogRuns = 0;
    dialogs_.multiWhileOpen = nullptr;
    CBuchung jan = Store(kBank, kRevenue, 100, Date(1, 1, 2024), 5);
    CBuchung janNext = Store(kBank, kRevenue, 100, Date(2, 1, 2024), 6);
    // This program has read the settings; the other one locks the book.
    ASSERT_EQ(GetOptionCache().GetInt(kOptLockMode, 0), 0);
    bool locked = false;
    auto lock = [this, &locked, &lockDate] {
      if (locked) return;
      locked = true;
      taldor::test::TheyLockUntil(path_, lockDate);
    };
    if (!road.whileOpen) lock();
    ui_.messages.clear();
    EXPECT_FALSE(road.write(jan, janNext, lock));
    EXPECT_TRUE(locked);
    EXPECT_EQ(LockMessages(), 1u) << "the lock date told once";
    EXPECT_NE(ui_.MessageTexts().empty() ? std::string::npos
                                         : ui_.messages.back().first.find("31.12.2030"),
              std::string::npos);
    // Nothing written into the locked period.
    CBuchung booking;
    int count = 0;
    while (booking.ReadNext()) {
      ++count;
      EXPECT_EQ(booking.m_amount, 100);
      EXPECT_EQ(booking.m_text, "Buchung");
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Load(janNext.GetRecordId()).m_documentNumber, 6);
    EXPECT_EQ(dialogs_.bookingDialogRuns, road.dialogRuns);
  }
}

// Regression: a write refused for the closing lock told it (355) while it
// held the lock's settings: another program's save of an unrelated booking
// waited while the user read and was refused after five seconds. Now what a
// write tells is shown once it has let go of every hold, and a question is
// asked before its hold: while a message or question of this program is
// open, the other program saves at once.
TEST_F(BookingLockTest, AnotherProgramSavesWhileAMessageOrQuestionOfAWriteIsOpen) {
  const struct {
    const char* what;
    std::function<void(CBuchung& jan, CBuchung& janNext)> write;
    int openBoxes;  // the messages and questions the other program saves during
  } roads[] = {
      {"the booking dialog's save",
       [this](CBuchung& jan, CBuchung&) {
         int runs = 0;
         dialogs_.booking = [&runs](BookingDialogValues& values) {
           values.amount = 200;
           return ++runs == 1;
         };
         EXPECT_FALSE(EditWithDialog(jan, nullptr, 0, StoreEditedBooking));
       },
       1},
      {"a save of the booking", [](CBuchung& jan, CBuchung&) { EXPECT_FALSE(StoreEditedBooking(jan)); },
       1},
      {"a multi-edit",
       [this](CBuchung& jan, CBuchung& janNext) {
         dialogs_.multiApply = [](CBuchung& booking) {
           booking.m_text = "Geändert";
           return true;
         };
         EXPECT_FALSE(EditSeveralBookings({static_cast<uint32_t>(jan.GetRecordId()),
                                           static_cast<uint32_t>(janNext.GetRecordId())},
                                          nullptr));
       },
       1},
      {"a delete", [](CBuchung& jan, CBuchung&) { EXPECT_EQ(Delete(jan), 0); }, 1},
      {"the later numbers raised",
       [](CBuchung& jan, CBuchung&) { EXPECT_EQ(IncrementLaterDocumentNumbers(jan.GetRecordId()), 0); },
       1},
      // Locked while the question is open: the question comes before the
      // hold, the refusal after it.
      {"a delete after its question",
       [](CBuchung& jan, CBuchung&) {
         EXPECT_TRUE(AskAndDeleteBookings({static_cast<uint32_t>(jan.GetRecordId())}).empty());
       },
       2},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    CBuchung jan = Store(kBank, kRevenue, 100, Date(1, 1, 2024), 5);
    CBuchung janNext = Store(kBank, kRevenue, 100, Date(2, 1, 2024), 6);
    jan.m_amount = 300;
    bool locked = false;
    const auto lock = [this, &locked] {
      if (!std::exchange(locked, true)) taldor::test::TheyLockUntil(path_, Date(31, 12, 2030));
    };
    if (road.openBoxes == 1) lock();
    int saved = 0;
    const auto theySave = taldor::test::TheySaveWhileTold(
        path_, taldor::test::TheirBookingOf2031(kCash, kOffice), saved);
    ui_.onMessage = [&](const std::string& text) {
      theySave(text);
      lock();
    };
    ui_.messages.clear();
    road.write(jan, janNext);
    ui_.onMessage = nullptr;
    EXPECT_EQ(LockMessages(), 1u);
    EXPECT_EQ(saved, road.openBoxes);
    int stored = 0;
    CBuchung booking;
    while (booking.ReadNext()) stored += booking.m_amount == -700 ? 1 : 0;
    EXPECT_EQ(stored, saved) << "each of the other program's bookings";
  }
}

// Regression: the multi-edit checked the bookings' lock only as they were
// stored, so moving them onto the cash account put those of the days the
// daily cash lock holds into the locked cash book. Now a booking the change
// would put into a locked period keeps its values and is named; the others
// change.
TEST_F(BookingLockTest, AMultiEditPutsNoBookingIntoALockedPeriod) {
  SetLocks(0, {}, 20240101, 20240509);
  const CBuchung before = Store(kBank, kRevenue, 100, Date(8, 5, 2024));
  const CBuchung after = Store(kBank, kRevenue, 200, Date(12, 5, 2024));
  dialogs_.multiChosen = kCash;
  dialogs_.multiApply = [](CBuchung& booking) {
    booking.m_bookingAccount = kCash;
    return true;
  };
  ui_.messages.clear();
  EXPECT_TRUE(EditSeveralBookings(
      {static_cast<uint32_t>(before.GetRecordId()), static_cast<uint32_t>(after.GetRecordId())},
      nullptr));
  EXPECT_EQ(Load(before.GetRecordId()).m_bookingAccount, kRevenue) << "kept";
  EXPECT_EQ(Load(after.GetRecordId()).m_bookingAccount, kCash);
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string told = ui_.messages[0].first;
  EXPECT_NE(told.find(DescribeBooking(Load(before.GetRecordId()))), std::string::npos) << told;
  EXPECT_EQ(told.find(DescribeBooking(Load(after.GetRecordId()))), std::string::npos) << told;
  EXPECT_NE(told.find("festgeschriebenen Zeitraum"), std::string::npos) << told;
}

// Regression: locking a month (the DATEV export's month lock, the month
// closing asked in the booking dialog) wrote its date over the lock date as
// the book held it: a later date another program had locked meanwhile was
// set back, and the bookings after it came open again. Now a lock date
// moves only forward from what the book holds.
TEST_F(BookingLockTest, ALockDateMovesOnlyForwardFromWhatTheBookHolds) {
  SetLocks(1, Date(31, 1, 2024), 20240101, 20240131);
  taldor::test::TheyStoreSetting(path_, kOptLockedUntil,
                                 std::to_string(Date(31, 12, 2030).GetPacked()));
  taldor::test::TheyStoreSetting(path_, kOptCashLockedUntil, "20301231");
  EXPECT_TRUE(MovePeriodLockTo(Date(31, 5, 2024)));
  EXPECT_TRUE(MoveCashLockTo(Date(31, 5, 2024)));
  COptionCache book;
  book.Load();
  EXPECT_EQ(book.GetLockedUntilDate(), Date(31, 12, 2030));
  EXPECT_EQ(book.GetString(kOptCashLockedUntil), "20301231");
  // A later date moves it on.
  EXPECT_TRUE(MovePeriodLockTo(Date(31, 1, 2031)));
  book.Load();
  EXPECT_EQ(book.GetLockedUntilDate(), Date(31, 1, 2031));
  EXPECT_TRUE(ui_.messages.empty());
}

// While a write rests on the lock, another program cannot change it: its
// save of the lock's setting waits for the write and is refused past the
// wait, so the lock the write read is the lock in force when it writes.
TEST_F(BookingLockTest, AnotherProgramsLockWaitsForTheWriteThatReadIt) {
  SetLocks(1, Date(31, 1, 2024), 0, 0);
  COptionItem theirs;
  const int32_t id = GetOptionCache().RecordIdOf(kOptLockedUntil);
  CVarBase other;
  other.SetFileName(path_);
  ASSERT_TRUE(other.LoadRecord(theirs, id));
  theirs.SetValue(std::to_string(Date(31, 12, 2030).GetPacked()));
  {
    SettingsHold hold;
    ASSERT_TRUE(hold.Held());
    EXPECT_FALSE(other.UpdateRecord(theirs));
    EXPECT_EQ(other.LastError(), CVarBase::Error::kLockBusy);
    EndUserAction();
  }
  EXPECT_TRUE(other.UpdateRecord(theirs)) << "once the write is done";
}

// Regression: no test held the exclusive side of the settings' holds. A
// change of them held shared (every hold shared, a hold to change made
// inside one to decide left shared, a save that moves a lock date found so
// only under its hold written under the shared one) lets another program
// that holds them shared decide from the old lock date while it moves, and
// book into the day just closed. Now at every write and sync of such a
// change another program's shared try on the settings fails, and the change
// is made.
TEST_F(BookingLockTest, AnotherProgramCannotHoldTheSettingsSharedWhileALockDateMoves) {
  // The lock dates as the book holds them.
  const auto cashLockedUntil = [] {
    COptionCache book;
    book.Load();
    return book.GetInt(kOptCashLockedUntil, 0);
  };
  const auto lockedUntil = [] {
    COptionCache book;
    book.Load();
    return book.GetLockedUntilDate();
  };
  const struct {
    const char* what;
    std::function<bool()> change;
  } roads[] = {
      {"the daily cash lock moved",
       [&] { return MoveCashLockTo(Date(31, 5, 2024)) && cashLockedUntil() == 20240531; }},
      {"the period lock moved",
       [&] { return MovePeriodLockTo(Date(31, 5, 2024)) && lockedUntil() == Date(31, 5, 2024); }},
      {"the daily cash lock moved inside a hold to decide",
       [&] {
         SettingsHold outer(SettingsHold::kToDecide);
         return outer.Held() && MoveCashLockTo(Date(31, 5, 2024)) && cashLockedUntil() == 20240531;
       }},
      {"a hold to decide made to change inside another",
       [&] {
         SettingsHold outer(SettingsHold::kToDecide);
         SettingsHold inner(SettingsHold::kToDecide);
         return outer.Held() && inner.Held() && inner.HoldToChange() &&
                GetOptionCache().SetInt(kOptCashLockedUntil, 20240531) &&
                cashLockedUntil() == 20240531;
       }},
      {"a cash booking whose save moves the daily cash lock",
       [&] {
         return EnterNewBooking(kCash, Date(1, 6, 2024), [] {}) && cashLockedUntil() == 20240531;
       }},
      {"a booking whose save starts the closing another program switched on meanwhile",
       [&] {
         return EnterNewBookingOf15January(
                    [this] { taldor::test::TheyStoreSetting(path_, kOptLockMode, "1"); }) &&
                lockedUntil() == Date(31, 12, 2023);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    SetLocks(0, {}, 20240101, 20240131);
    taldor::test::TriesSharedHoldsAtHeldWrites other(path_);
    EXPECT_TRUE(road.change());
    EXPECT_GT(other.tries, 0) << "writes while the change holds the settings";
    EXPECT_EQ(other.held, 0) << "held shared by the other program while they change";
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
}

// Regression: the holds of the lock's settings rested on their records,
// and a book without the cash-account setting (an older book) may have none
// of them: a write that read the lock then held nothing, and another program
// adding a record that switches the lock on did not wait for it. Now every
// hold takes one lock of its own first: while another program holds the
// settings to switch the lock on, a booking waits and is refused past the
// wait, and once that is done it is decided from the lock that program set.
TEST_F(BookingLockTest, ABookWithoutTheCashAccountSettingKeepsTheLockAndItsWritesApart) {
  {
    COptionItem setting;
    CVarBase other;
    other.SetFileName(path_);
    ASSERT_TRUE(other.LoadRecord(setting, GetOptionCache().RecordIdOf(kOptCashAccount)));
    setting.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(setting));
    ASSERT_TRUE(GetOptionCache().Reload());
    for (const int32_t key : kDecisionSettings) ASSERT_EQ(GetOptionCache().RecordIdOf(key), 0);
  }
  const auto newInJan = [this] { return EnterNewBookingOf15January([] {}); };
  const auto stored = [] {
    int count = 0;
    CBuchung booking;
    while (booking.ReadNext()) ++count;
    return count;
  };
  {
    // The other program holds the settings while it switches the lock on.
    taldor::test::ForeignLock theirHold(
        path_, static_cast<off_t>(CVarBase::kRecordLockOffset + kSettingsHoldId), 1);
    ASSERT_TRUE(theirHold.Locked());
    EXPECT_FALSE(newInJan());
    EXPECT_EQ(stored(), 0) << "nothing written while the lock is being set";
    EXPECT_TRUE(ui_.Showed(kStoreWriteLockedMessage));
    taldor::test::TheyLockUntil(path_, Date(31, 12, 2030));
  }
  EndUserAction();
  ui_.messages.clear();
  EXPECT_FALSE(newInJan());
  EXPECT_EQ(stored(), 0);
  EXPECT_EQ(LockMessages(), 1u) << "the lock the other program set";
}

}  // namespace
}  // namespace data::test
