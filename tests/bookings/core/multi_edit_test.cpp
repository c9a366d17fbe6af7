#include "bookings/core/multi_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/booking_operations.h"
#include "tests/bookings/core/validation_support.h"
#include "tests/support/foreign_lock.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

class MultiEditTest : public data::test::BookingBookTest {
 protected:
  // Three incomes on 4400 from the bank: 19 %, 7 % and 7 %.
  std::vector<data::CBuchung> ThreeBookings() {
    std::vector<data::CBuchung> bookings = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)),
                                            Store(kBank, kRevenue, 2000, CDate(1, 6, 2024)),
                                            Store(kBank, kRevenue, -3000, CDate(9, 6, 2024))};
    bookings[0].m_vatRate = 1900;
    bookings[1].m_vatRate = 700;
    bookings[2].m_vatRate = 700;
    bookings[0].m_marking = 2;
    bookings[1].m_marking = 3;
    bookings[2].m_euCountry = 4;
    return bookings;
  }

  MultiEditValues Merged(const std::vector<data::CBuchung>& bookings) {
    MultiEditValues values;
    for (const data::CBuchung& booking : bookings) values.AddBooking(booking);
    return values;
  }

  ScriptedQuestions questions_;
  std::unique_ptr<taldor::test::ForeignLock> foreign_;
};

using taldor::test::ForeignLock;

TEST_F(MultiEditTest, MergesTheCommonValues) {
  const std::vector<data::CBuchung> bookings = ThreeBookings();
  const MultiEditValues values = Merged(bookings);
  EXPECT_EQ(values.count, 3);
  EXPECT_EQ(values.from, CDate(1, 6, 2024));
  EXPECT_EQ(values.to, CDate(9, 6, 2024));
  EXPECT_EQ(values.financeAccount, kBank);
  EXPECT_EQ(values.bookingAccount, kRevenue);
  EXPECT_EQ(values.vatRate, -1);
  EXPECT_EQ(values.euCountry, -2);
  EXPECT_EQ(values.marker, -1);
  EXPECT_FALSE(values.documentsDiffer);

  data::CBuchung cash = Store(kCash, kOffice, -500, CDate(2, 6, 2024));
  MultiEditValues mixed = Merged({bookings[0], cash});
  EXPECT_EQ(mixed.financeAccount, -1);
  EXPECT_EQ(mixed.bookingAccount, 0);
}

TEST_F(MultiEditTest, UntouchedValuesChangeNothing) {
  std::vector<data::CBuchung> bookings = ThreeBookings();
  MultiEditValues values = Merged(bookings);
  values.accountText = "4400 Erlöse";
  ASSERT_TRUE(values.Validate(questions_).accepted);
  for (data::CBuchung& booking : bookings) {
    const int32_t country = booking.m_euCountry;
    EXPECT_FALSE(values.ApplyToBooking(booking)) << booking.GetRecordId();
    EXPECT_EQ(booking.m_euCountry, country);
  }
}

TEST_F(MultiEditTest, ChosenValuesApplyToEveryBooking) {
  std::vector<data::CBuchung> bookings = ThreeBookings();
  MultiEditValues values = Merged(bookings);
  values.accountText = std::to_string(kOffice);
  values.vatRate = 700;
  values.marker = 0;
  ASSERT_TRUE(values.Validate(questions_).accepted);
  EXPECT_EQ(values.accountText, "4900 Bürobedarf");
  const bool changed[] = {true, true, true};
  for (size_t i = 0; i < bookings.size(); ++i) {
    EXPECT_EQ(values.ApplyToBooking(bookings[i]), changed[i]) << i;
    EXPECT_EQ(bookings[i].m_bookingAccount, kOffice) << i;
    EXPECT_EQ(bookings[i].m_vatRate, 700) << i;
    EXPECT_EQ(bookings[i].m_marking, 0) << i;
    EXPECT_EQ(bookings[i].m_euCountry, -1) << i;
  }
}

// Regression: several bookings edited at once wrote back every value the
// dialog showed. Another program moved one of them to another account, set
// another's VAT rate and gave their account a new number while the dialog
// was open; the user changed only the marker, and OK set the account and the
// rate back and put the bookings on a number no account had any more. Now
// only the marker is written, into each booking as the other program left it.
TEST_F(MultiEditTest, OnlyTheValuesTheUserChangedAreWritten) {
  constexpr int32_t kPostage = 4910;
  constexpr int32_t kRenumbered = 4901;
  AddAccount(kPostage, data::kKindExpense, "Porto", 1900);
  data::GetAccountCache().Load();
  std::vector<data::CBuchung> seen;
  foundation::CMyDWordArray ids;
  for (int day = 1; day <= 6; ++day) {
    data::CBuchung booking = Store(kBank, kOffice, -100 * day, CDate(day, 6, 2024));
    booking.m_vatRate = 1900;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
    seen.push_back(booking);
    ids.push_back(static_cast<uint32_t>(booking.GetRecordId()));
  }
  MultiEditValues values = Merged(seen);  // the dialog shows them
  values.accountText = "4900 Bürobedarf";
  {
    // Another program with the same book: the second booking to 4910, the
    // third at 7 %, then 4900 renumbered to 4901 with its bookings.
    data::CVarBase other;
    other.SetFileName(path_);
    data::CBuchung theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, seen[1].GetRecordId()));
    theirs.m_bookingAccount = kPostage;
    ASSERT_TRUE(other.UpdateRecord(theirs));
    ASSERT_TRUE(other.LoadRecord(theirs, seen[2].GetRecordId()));
    theirs.m_vatRate = 700;
    ASSERT_TRUE(other.UpdateRecord(theirs));
    data::CKonto office;
    ASSERT_TRUE(other.LoadRecord(
        office,
        data::GetAccountCache().GetAt(data::GetAccountCache().FindByNumber(kOffice)).recordId));
    office.m_number = kRenumbered;
    ASSERT_TRUE(other.UpdateRecord(office));
    for (const data::CBuchung& booking : seen) {
      ASSERT_TRUE(other.LoadRecord(theirs, booking.GetRecordId()));
      if (theirs.m_bookingAccount != kOffice) continue;
      theirs.m_bookingAccount = kRenumbered;
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
  }
  values.marker = 3;
  ASSERT_TRUE(values.Validate(questions_).accepted);
  dialogs_.multiApply = [&](data::CBuchung& booking) { return values.ApplyToBooking(booking); };
  EXPECT_TRUE(data::EditSeveralBookings(ids, nullptr));
  for (const data::CBuchung& before : seen) {
    const data::CBuchung after = Load(before.GetRecordId());
    const bool moved = before.GetRecordId() == seen[1].GetRecordId();
    const bool rated = before.GetRecordId() == seen[2].GetRecordId();
    EXPECT_EQ(after.m_bookingAccount, moved ? kPostage : kRenumbered) << after.m_amount;
    EXPECT_EQ(after.m_vatRate, rated ? 700 : 1900) << after.m_amount;
    EXPECT_EQ(after.m_marking, 3) << after.m_amount;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

// What counts as changed: a value shown as it was is kept by each booking,
// whatever another program stored there since; a value the user set, or
// the account chosen, is written.
TEST_F(MultiEditTest, AValueIsWrittenOnlyWhenItDiffersFromWhatWasShown) {
  const struct {
    const char* what;
    std::string account;
    int32_t rate, marker;
    bool changed;
  } cases[] = {
      {"nothing touched", "4400 Erlöse", -1, -1, false},
      {"the account retyped as it was", "4400", -1, -1, false},
      {"another rate", "4400 Erlöse", 1900, -1, true},
      {"another marker", "4400 Erlöse", -1, 0, true},
      {"another account", "4900", -1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<data::CBuchung> bookings = ThreeBookings();
    for (data::CBuchung& booking : bookings) {
      booking.m_vatRate = 700;
      booking.m_marking = 2;
    }
    MultiEditValues values = Merged(bookings);  // shows 7 % and yellow
    // The stored versions differ from what was shown: another program's.
    for (data::CBuchung& booking : bookings) {
      booking.m_vatRate = 1600;
      booking.m_marking = 4;
    }
    values.accountText = c.account;
    if (c.rate >= 0) values.vatRate = c.rate;
    if (c.marker >= 0) values.marker = c.marker;
    ASSERT_TRUE(values.Validate(questions_).accepted);
    for (data::CBuchung& booking : bookings) {
      EXPECT_EQ(values.ApplyToBooking(booking), c.changed);
      EXPECT_EQ(booking.m_vatRate, c.rate >= 0 ? c.rate : 1600);
      EXPECT_EQ(booking.m_marking, c.marker >= 0 ? c.marker : 4);
    }
  }
  // A country chosen for bookings of an account taxed with another EU
  // country's VAT (which OK asks for while theirs differ) is written.
  std::vector<data::CBuchung> eu = {Store(kBank, kEuRevenue, 1000, CDate(3, 6, 2024)),
                                    Store(kBank, kEuRevenue, 2000, CDate(4, 6, 2024))};
  eu[0].m_euCountry = 3;
  eu[1].m_euCountry = 5;
  MultiEditValues values = Merged(eu);
  values.accountText = std::to_string(kEuRevenue);
  EXPECT_FALSE(values.Validate(questions_).accepted);
  values.euCountry = 5;
  ASSERT_TRUE(values.Validate(questions_).accepted);
  EXPECT_TRUE(values.ApplyToBooking(eu[0]));
  EXPECT_FALSE(values.ApplyToBooking(eu[1]));
  EXPECT_EQ(eu[0].m_euCountry, 5);
}

// Regression: a multi-edit that gave the bookings another account wrote
// them while another program could delete or renumber that account; the
// bookings written after that were left on a number no account had. Now
// the chosen account is held while the bookings are written, and one that
// another program deleted since the dialog knew it is not written to: the
// user is told, and no booking changes.
TEST_F(MultiEditTest, AnAccountChosenForTheBookingsIsHeldWhileTheyAreWritten) {
  constexpr int32_t kPostage = 4910;
  AddAccount(kPostage, data::kKindExpense, "Porto", 1900);
  data::GetAccountCache().Load();
  const int32_t postage =
      data::GetAccountCache().GetAt(data::GetAccountCache().FindByNumber(kPostage)).recordId;
  std::vector<data::CBuchung> bookings = {Store(kBank, kOffice, -100, CDate(3, 6, 2024)),
                                          Store(kBank, kOffice, -200, CDate(4, 6, 2024))};
  const foundation::CMyDWordArray ids = {static_cast<uint32_t>(bookings[0].GetRecordId()),
                                         static_cast<uint32_t>(bookings[1].GetRecordId())};
  MultiEditValues values = Merged(bookings);
  values.accountText = std::to_string(kPostage);
  ASSERT_TRUE(values.Validate(questions_).accepted);
  ASSERT_EQ(values.ChosenBookingAccount(), kPostage);
  dialogs_.multiChosen = values.ChosenBookingAccount();
  // Another program that tries to take the account's lock while the
  // bookings are written finds it held.
  struct Probe : data::CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t*, size_t) override {
      if (held) return;
      ForeignLock lock(path, static_cast<off_t>(data::CVarBase::kRecordLockOffset + id), 1);
      held = !lock.Locked();
      lock.Release();
    }
    void Synced() override {}
    std::string path;
    int32_t id = 0;
    bool held = false;
  } probe;
  probe.path = path_;
  probe.id = postage;
  dialogs_.multiApply = [&](data::CBuchung& booking) { return values.ApplyToBooking(booking); };
  data::GetBookStore().SetFileTrace(&probe);
  EXPECT_TRUE(data::EditSeveralBookings(ids, nullptr));
  data::GetBookStore().SetFileTrace(nullptr);
  EXPECT_TRUE(probe.held);
  for (const data::CBuchung& booking : bookings) {
    EXPECT_EQ(Load(booking.GetRecordId()).m_bookingAccount, kPostage);
  }

  // Deleted by another program after the dialog: nothing is written.
  {
    data::CVarBase other;
    other.SetFileName(path_);
    data::CKonto theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, postage));
    theirs.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(theirs));
  }
  MultiEditValues back = Merged({Load(bookings[0].GetRecordId()), Load(bookings[1].GetRecordId())});
  back.accountText = std::to_string(kOffice);
  ASSERT_TRUE(back.Validate(questions_).accepted);
  dialogs_.multiChosen = kOffice;
  dialogs_.multiApply = [&](data::CBuchung& booking) { return back.ApplyToBooking(booking); };
  ui_.messages.clear();
  EXPECT_TRUE(data::EditSeveralBookings(ids, nullptr)) << "4900 is still there";
  values.marker = 1;
  dialogs_.multiChosen = kPostage;
  dialogs_.multiApply = [&](data::CBuchung& booking) { return values.ApplyToBooking(booking); };
  EXPECT_FALSE(data::EditSeveralBookings(ids, nullptr));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.MessageTexts().front().find("4910"), std::string::npos);
  for (const data::CBuchung& booking : bookings) {
    EXPECT_EQ(Load(booking.GetRecordId()).m_bookingAccount, kOffice);
    EXPECT_EQ(Load(booking.GetRecordId()).m_marking, 0);
  }
}

// Regression guard: a receipt the dialog showed as the bookings had it is
// no receipt the user chose. Another program gave the bookings another
// receipt while the dialog was open; the user changed only the marker, and
// that receipt stays with them and its file stays in the folder, where
// writing the shown one would replace it, or free it and remove its file
// as unused.
TEST_F(MultiEditTest, AReceiptAnotherProgramGaveTheBookingsMeanwhileStays) {
  MakeDocument("beleg.pdf");
  MakeDocument("rechnung.pdf");
  const std::vector<data::CBuchung> seen = {
      Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 0, "beleg.pdf"),
      Store(kBank, kRevenue, 2000, CDate(4, 6, 2024), 0, "beleg.pdf")};
  foundation::CMyDWordArray ids;
  for (const data::CBuchung& booking : seen) {
    ids.push_back(static_cast<uint32_t>(booking.GetRecordId()));
  }
  MultiEditValues values = Merged(seen);  // the dialog shows "beleg.pdf"
  ASSERT_FALSE(values.documentsDiffer);
  {
    // Another program with the same book gives both "rechnung.pdf".
    data::CVarBase other;
    other.SetFileName(path_);
    for (const data::CBuchung& booking : seen) {
      data::CBuchung theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, booking.GetRecordId()));
      theirs.m_documentName = "rechnung.pdf";
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
  }
  values.marker = 3;
  ASSERT_TRUE(values.Validate(questions_).accepted);
  dialogs_.multiApply = [&](data::CBuchung& booking) { return values.ApplyToBooking(booking); };
  EXPECT_TRUE(data::EditSeveralBookings(ids, nullptr));
  for (const data::CBuchung& before : seen) {
    const data::CBuchung after = Load(before.GetRecordId());
    EXPECT_EQ(after.m_documentName, "rechnung.pdf") << after.m_amount;
    EXPECT_EQ(after.m_marking, 3) << after.m_amount;
  }
  EXPECT_TRUE(DocumentExists("rechnung.pdf"));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MultiEditTest, RefusalsOfOk) {
  const struct {
    const char* name;
    std::string account;
    int32_t rate;
    int32_t country;
    unsigned textId;
    int focusId;
  } cases[] = {
      {"rate above 100 %", "", 10001, -2, 155, kIdBookingVat},
      {"rate below -1", "", -2, -2, 155, kIdBookingVat},
      {"same as the finance account", std::to_string(kBank), -1, -2, 157, kIdBookingAccount},
      {"foreign VAT with mixed countries", std::to_string(kEuRevenue), -1, -2, 453, 0},
      {"foreign VAT without country", std::to_string(kEuRevenue), -1, -1, 453, 0},
  };
  for (const auto& c : cases) {
    MultiEditValues values = Merged(ThreeBookings());
    values.accountText = c.account;
    values.vatRate = c.rate;
    values.euCountry = c.country;
    const ValidationResult result = values.Validate(questions_);
    EXPECT_FALSE(result.accepted) << c.name;
    EXPECT_EQ(result.textId, c.textId) << c.name;
    EXPECT_EQ(result.focusId, c.focusId) << c.name;
  }
  // With mixed finance accounts the contra account was not checked at all,
  // so a bank booking could be booked against the bank itself.
  for (const int32_t finance : {kBank, kCash}) {
    MultiEditValues mixed =
        Merged({ThreeBookings()[0], Store(kCash, kOffice, -500, CDate(2, 6, 2024))});
    mixed.accountText = std::to_string(finance);
    const ValidationResult result = mixed.Validate(questions_);
    EXPECT_FALSE(result.accepted) << finance;
    EXPECT_EQ(result.textId, 157u) << finance;
  }
  MultiEditValues chosen = Merged(ThreeBookings());
  chosen.accountText = std::to_string(kEuRevenue);
  chosen.euCountry = 1;
  EXPECT_TRUE(chosen.Validate(questions_).accepted);
}

TEST_F(MultiEditTest, DifferentDocumentsStayUntilANewOneIsChosen) {
  MakeDocument("a.pdf");
  MakeDocument("b.pdf");
  std::vector<data::CBuchung> bookings = {
      Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 0, "a.pdf"),
      Store(kBank, kRevenue, 2000, CDate(4, 6, 2024), 0, "b.pdf")};
  MultiEditValues values = Merged(bookings);
  EXPECT_TRUE(values.documentsDiffer);
  EXPECT_TRUE(values.documentPath.empty());
  ASSERT_TRUE(values.Validate(questions_).accepted);
  for (data::CBuchung& booking : bookings) EXPECT_FALSE(values.ApplyToBooking(booking));

  // A file from outside, whose name the folder already holds, is copied
  // once under a free name and shared.
  const std::string outside = std::string(std::getenv("TALDOR_HOME")) + "/Beleg.pdf";
  MakeDocument(outside, "neu");
  MakeDocument("Beleg.pdf", "alt");
  values.documentPath = outside;
  values.documentsDiffer = false;
  for (data::CBuchung& booking : bookings) {
    EXPECT_TRUE(values.ApplyToBooking(booking));
    EXPECT_EQ(booking.m_documentName, "Beleg2.pdf");
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
    data::SettleDocumentChange(booking, true);
  }
  EXPECT_TRUE(DocumentExists("Beleg2.pdf"));
  EXPECT_FALSE(DocumentExists("Beleg3.pdf"));
  EXPECT_FALSE(DocumentExists("a.pdf"));
  EXPECT_FALSE(DocumentExists("b.pdf"));
}

TEST_F(MultiEditTest, AFileThatCannotBeCopiedKeepsTheDocument) {
  MakeDocument("alt.pdf");
  data::CBuchung booking = Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 0, "alt.pdf");
  MultiEditValues values = Merged({booking});
  values.documentPath = std::string(std::getenv("TALDOR_HOME")) + "/fehlt.pdf";
  EXPECT_FALSE(values.ApplyToBooking(booking));
  EXPECT_EQ(booking.m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  EXPECT_EQ(ui_.fileErrors.size(), 1u) << "the failed copy is shown";
  EXPECT_FALSE(values.ApplyToBooking(booking)) << "and not tried again in the same run";
  EXPECT_EQ(ui_.fileErrors.size(), 1u);

  // Removing the document frees the booking of it once it is stored.
  MultiEditValues removing = Merged({booking});
  removing.documentPath.clear();
  EXPECT_TRUE(removing.ApplyToBooking(booking));
  EXPECT_TRUE(booking.m_documentName.empty());
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  ASSERT_TRUE(data::StoreEditedBooking(booking));
  EXPECT_FALSE(DocumentExists("alt.pdf"));
}

// Regression: the multi-edit deleted a replaced document before the
// booking was written; when another process refused the write of the last
// booking naming it, that booking was left naming a file that was gone.
TEST_F(MultiEditTest, ARefusedWriteKeepsTheDocumentItsBookingStillNames) {
  MakeDocument("alt.pdf");
  const data::CBuchung first = Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 0, "alt.pdf");
  const data::CBuchung second = Store(kBank, kRevenue, 2000, CDate(4, 6, 2024), 0, "alt.pdf");
  const std::string outside = std::string(std::getenv("TALDOR_HOME")) + "/neu.pdf";
  MakeDocument(outside, "neu");
  MultiEditValues values = Merged({first, second});
  values.documentPath = outside;
  dialogs_.multiApply = [&](data::CBuchung& booking) {
    if (booking.GetRecordId() == second.GetRecordId()) {
      // Another process takes the second booking's blocks once the first
      // one is stored: its write is refused.
      foreign_ = std::make_unique<ForeignLock>(
          data::GetBookStore().GetFileName(),
          static_cast<off_t>(second.GetFirstBlock()) * static_cast<off_t>(data::kBlockSize),
          static_cast<off_t>(second.GetBlockCount()) * static_cast<off_t>(data::kBlockSize));
    }
    return values.ApplyToBooking(booking);
  };
  ui_.messages.clear();
  EXPECT_TRUE(data::EditSeveralBookings(
      {static_cast<uint32_t>(first.GetRecordId()), static_cast<uint32_t>(second.GetRecordId())},
      nullptr));
  ASSERT_TRUE(foreign_ && foreign_->Locked());
  foreign_->Release();
  EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_EQ(Load(first.GetRecordId()).m_documentName, "neu.pdf");
  EXPECT_EQ(Load(second.GetRecordId()).m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf")) << "the second booking still names it";
  EXPECT_TRUE(DocumentExists("neu.pdf")) << "the first booking names the copy";
}

// With every write refused, the copy made for the run goes and the old
// document stays.
TEST_F(MultiEditTest, ARunWhoseWritesAreAllRefusedLeavesNoCopy) {
  MakeDocument("alt.pdf");
  const data::CBuchung booking = Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 0, "alt.pdf");
  const std::string outside = std::string(std::getenv("TALDOR_HOME")) + "/neu.pdf";
  MakeDocument(outside, "neu");
  MultiEditValues values = Merged({booking});
  values.documentPath = outside;
  dialogs_.multiApply = [&](data::CBuchung& edited) {
    // Another process takes the book while the run writes.
    foreign_ = std::make_unique<ForeignLock>(data::GetBookStore().GetFileName());
    return values.ApplyToBooking(edited);
  };
  ui_.messages.clear();
  EXPECT_FALSE(data::EditSeveralBookings({static_cast<uint32_t>(booking.GetRecordId())}, nullptr));
  ASSERT_TRUE(foreign_ && foreign_->Locked());
  foreign_->Release();
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(Load(booking.GetRecordId()).m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  EXPECT_FALSE(DocumentExists("neu.pdf"));
}

}  // namespace
}  // namespace bookings::test
