// The tools of the bookings page reached through its command ids.
#include "bookings/document_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bookings/bookings_page.h"
#include "bookings/bookings_page_builders.h"
#include "bookings/core/bookings_page_state.h"
#include "bookings/core/eu_vat_import.h"
#include "data/booking_selection.h"
#include "tests/data/booking_ops_support.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/look.h"

namespace bookings {
namespace {

using data::test::kCash;
using data::test::kRevenue;

// Runs page commands by id against a small test book and checks the stored records afterwards.
// Each test starts from the same shared period and default page values, stores its bookings, opens
// the page through OpenCashBook and sends commands to it.
class BookingsToolsTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    foundation::GetSharedPeriod() = foundation::CPeriod(20240101u, 20240131u);
    GetBookingsPageValues() = BookingsPageValues();
  }
  void TearDown() override {
    // Without this the page would live until the fixture is destroyed, which is after the base
    // TearDown has run.
    page_.reset();
    ui::ResetLookToDefaults();
    BookingBookTest::TearDown();
  }
  CBuchenDlg& OpenCashBook() {
    // page_ owns the new page, and a second call deletes the previous one, so references returned
    // earlier then dangle.
    page_.reset(static_cast<CBuchenDlg*>(BuildBookingsPage(3)));
    EXPECT_TRUE(page_->Create());
    return *page_;
  }
  // Needs OpenCashBook first, since page_ is null until then.
  int RowOf(int32_t id) {
    return page_->List()->Table().FindRowByItemData(static_cast<uint32_t>(id));
  }
  std::unique_ptr<CBuchenDlg> page_;
};

TEST_F(BookingsToolsTest, NextWithoutNumberAndClearingRunFromThePage) {
  const int32_t numbered = Store(kCash, kRevenue, 500, Date(2, 1, 2024), 7).GetRecordId();
  const int32_t open = Store(kCash, kRevenue, 300, Date(3, 1, 2024)).GetRecordId();
  CBuchenDlg& page = OpenCashBook();
  EXPECT_TRUE(page.OnCommand(kCmdNextWithoutDocumentNumber));
  // The booking numbered 7 is passed over, and the one stored without a number gets selected.
  EXPECT_EQ(page.FirstSelectedRow(), RowOf(open));
  EXPECT_TRUE(ui_.messages.empty());

  // Answer 2 cancels and keeps number 7; answer 1 confirms and sets it to 0.
  ui_.answer = 2;
  EXPECT_TRUE(page.OnCommand(kCmdClearDocumentNumbers));
  EXPECT_EQ(Load(numbered).m_documentNumber, 7) << "cancelled";
  ui_.answer = 1;
  EXPECT_TRUE(page.OnCommand(kCmdClearDocumentNumbers));
  EXPECT_EQ(Load(numbered).m_documentNumber, 0);
}

TEST_F(BookingsToolsTest, EuImportChangesTheBookingAndFillsTheSelection) {
  // Number 300001 and amount 11900 recur in the row's ID and Preis columns; the dates differ.
  const int32_t id = Store(kCash, kRevenue, 11900, Date(5, 1, 2024), 300001).GetRecordId();
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path() / "eutools";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "orders.txt").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import reads it.
  std::ofstream(file, std::ios::binary) << "ID;USt;Land;Zahlung;Preis\r\n"
                                           "300001;2000;AT;03.01.2024;11900\r\n";
  data::test::FakeUserInterface ui;
  ui.fileDialogAnswer = file;
  CBuchenDlg& page = OpenCashBook();
  EXPECT_TRUE(page.OnCommand(kCmdImportEuPayments));
  EXPECT_EQ(Load(id).m_bookingAccount, kEuVatSalesAccount);
  EXPECT_EQ(data::GetBookingSelection().m_recordIds.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / kUnmatchedFileName));
}

}  // namespace
}  // namespace bookings
