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
