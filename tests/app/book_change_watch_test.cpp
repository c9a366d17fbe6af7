// A second copy of the program books into the open book: the open page
// shows the new state after the notice, without the user reopening it.
#include "app/book_change_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "app/main_frame.h"
#include "app/pelmo2_app.h"
#include "app/program_parts.h"
#include "bookings/accounts_page.h"
#include "bookings/bookings_page.h"
#include "bookings/bookings_page_builders.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "tests/app/app_test_support.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/qt_user_interface.h"

namespace app {
namespace {

constexpr int kCashPage = 3;

// Every test starts with a running program, three own bookings in the open book and the cash page
// on show. The base class has cleared the page builders by then, so whatever page a test opens
// must be registered again in SetUp.
class BookChangeWatchTest : public test::ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    // The static initialiser runs both installations once per process, in this order. Later tests
    // skip it, so builders the base SetUp has cleared do not come back from here.
    static const bool installed = (ui::InstallQtUserInterface(), InstallProgramParts(), true);
    (void)installed;
    // The start of each test forgets the pages; the ones used come back.
    bookings::RegisterBookingsPages(RegisterPageBuilder);
    RegisterPageBuilder(bookings::kAccountsPage, &bookings::BuildAccountsPage);
    // The fake goes in after the one-time installation, so it is the user interface in force when
    // InitInstance runs.
    foundation::SetUserInterface(&ui_);
    foundation::CStammdaten settings;
    settings.PutGlobal("Fullscreen", "0");
    app_ = std::make_unique<Cpelmo2App>("");
    ASSERT_TRUE(app_->InitInstance());
    frame_ = app_->MainFrame();
    frame_->resize(1600, 1000);
    frame_->show();
    // The watch is looked up among the frame's children, so this pointer must not be used once the
    // main window is destroyed.
    watch_ = frame_->findChild<BookChangeWatch*>();
    ASSERT_NE(watch_, nullptr);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(BookOwnBooking("Eigene Buchung " + std::to_string(i)));
    ASSERT_TRUE(frame_->ShowPage(kCashPage, false));
    test::Pump();
  }
  void TearDown() override {
    // The window goes first, while the program object still exists; the last pump then carries out
    // deletions that were only queued.
    app_->DestroyMainWindow();
    app_.reset();
    test::Pump();
  }

  // Books on the cash account through this program's own store.
  static bool BookOwnBooking(const std::string& text, const foundation::CDate& date = Today()) {
    data::CBuchung booking;
    booking.m_financeAccount = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
    // The loop does not stop at a match: with several expense accounts the last one in the cache
    // is booked on.
    for (int i = 0; i < data::GetAccountCache().GetCount(); ++i) {
      if (data::GetAccountCache().GetAt(i).kind == data::kKindExpense)
        booking.m_bookingAccount = data::GetAccountCache().GetAt(i).number;
    }
    booking.m_amount = -500;
    booking.m_text = text;
    booking.m_date = date;
    return data::GetBookStore().InsertRecord(booking);
  }
  // Books on the cash account from another process, as a second copy of
  // the program on the same book does.
  static bool BookInOtherProgram(const std::string& text, const foundation::CDate& date = Today()) {
    // execute() blocks until the writer ends and gives its exit code, or a negative number if it
    // cannot start or crashes, so only a finished write yields true. This program handles no
    // events meanwhile; it can notice the booking only in the wait that follows.
    return QProcess::execute(TALDOR_BOOK_WRITER,
                             {QString::fromStdString(data::GetCurrentBookFilePath()),
                              QString::fromStdString(text), "-1234",
                              QString::fromStdString(date.FormatIso())}) == 0;
  }
  static foundation::CDate Today() {
    foundation::CDate today;
    today.SetToday();
    return today;
  }

  // Null while a page other than CBuchenDlg is open, such as the accounts page.
  ui::CNewListCtrl6* List() const {
    auto* page = dynamic_cast<bookings::CBuchenDlg*>(frame_->CurrentFramePage());
    return page ? page->List() : nullptr;
  }
  // Compares whole cells, so "Eigene Buchung 2" is not found in "Eigene Buchung 20". All rows are
  // searched, also those scrolled out of sight; without a list the answer is false.
  bool ListShows(const std::string& text) const {
    ui::CNewListCtrl6* list = List();
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
      for (int column = 0; column < list->GetColumnCount(); ++column) {
        if (list->GetCellText(row, column) == text) return true;
      }
    }
    return false;
  }

  test::FakeUserInterface ui_;
  std::unique_ptr<Cpelmo2App> app_;
  CMainFrame* frame_ = nullptr;
  BookChangeWatch* watch_ = nullptr;
};

TEST_F(BookChangeWatchTest, TheCashPageShowsABookingOfAnotherCopyInPlace) {
  // More rows than the list shows at once, scrolled down, one selected; the
  // other copy's booking goes above them all.
  foundation::CDate first = Today();
  first.SetDay(1);
  foundation::CDate last = Today();
  last.SetDay(last.GetDaysInMonth());
  // Adds 77 bookings to the three from SetUp, which makes 80.
  for (int i = 4; i <= 80; ++i)
    ASSERT_TRUE(BookOwnBooking("Eigene Buchung " + std::to_string(i), last));
  ASSERT_TRUE(frame_->ShowPage(kCashPage, true));
  test::Pump();
  ui::CNewListCtrl6* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ListShows("Eigene Buchung 2"));
  const int rows = list->GetItemCount();
  // More than 20 rows beyond one page are needed so that the list can really be scrolled to
  // position 20 below.
  ASSERT_GT(rows, list->GetCountPerPage() + 20);
  controls::SelectOnly(list, 30);
  list->verticalScrollBar()->setValue(20);
  // Selection and top row are remembered by record id, not by row number: a row inserted above
  // moves each later row down by one, while the ids stay the same.
  const std::vector<uint32_t> selected = controls::SelectedIds(list);
  const uint32_t top = list->GetItemData(list->GetTopIndex());
  const ui::CMainChildDlg* page = frame_->CurrentFramePage();

  ASSERT_TRUE(BookInOtherProgram("Von der zweiten Kopie", first));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows("Von der zweiten Kopie"); }, 5000))
      << "the page still shows the book as it was";
  EXPECT_EQ(list->GetItemCount(), rows + 1);
  EXPECT_EQ(frame_->CurrentFramePage(), page) << "the page refills its list in place";
  EXPECT_EQ(controls::SelectedIds(list), selected) << "the selection stays";
  EXPECT_EQ(list->GetItemData(list->GetTopIndex()), top) << "the list stays where it was";
  // Exactly one refresh: neither the 80 own bookings nor showing the page again may count.
  EXPECT_EQ(watch_->RefreshCount(), 1);
}

TEST_F(BookChangeWatchTest, OwnBookingsAreNoChangeOfAnotherCopy) {
  ASSERT_TRUE(BookOwnBooking("Noch eine eigene"));
  // Two look intervals give the watch time for at least one look after the write, so a count of 0
  // means it looked and found nothing foreign.
  QTest::qWait(2 * BookChangeWatch::kLookIntervalMs);
  EXPECT_EQ(watch_->RefreshCount(), 0);
}

TEST_F(BookChangeWatchTest, WhileADialogIsOpenThePageWaitsForItToClose) {
  QDialog dialog(frame_);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  ASSERT_TRUE(BookInOtherProgram("Während des Dialogs"));
  QTest::qWait(2 * BookChangeWatch::kLookIntervalMs);
  EXPECT_FALSE(ListShows("Während des Dialogs")) << "refreshed under an open dialog";
  EXPECT_EQ(watch_->RefreshCount(), 0);
  // The change seen under the dialog must be kept, not dropped: no further booking follows that
  // could trigger the refresh.
  dialog.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ListShows("Während des Dialogs"); }, 5000));
}

// The accounts page has no list for List() to return, so the page's address and the refresh count
// show whether it was rebuilt.
TEST_F(BookChangeWatchTest, APageBuiltAgainWaitsWhileTheUserTypesIntoIt) {
  constexpr int kAccountsPage = 0;
  ASSERT_TRUE(frame_->ShowPage(kAccountsPage, false));
  test::Pump();
  ui::CMainChildDlg* page = frame_->CurrentFramePage();
  auto* field = new QLineEdit(page);
  field->show();
  field->setFocus();
  // Simulated keys set the line edit's modified flag as real typing does; setText() would clear
  // it.
  QTest::keyClicks(field, "halb getippt");
  ASSERT_TRUE(BookInOtherProgram("Beim Tippen"));
  QTest::qWait(2 * BookChangeWatch::kLookIntervalMs);
  EXPECT_EQ(frame_->CurrentFramePage(), page) << "the page was built again under the typing";
  EXPECT_EQ(field->text().toStdString(), "halb getippt");
  EXPECT_EQ(watch_->RefreshCount(), 0);

  // Both signs of typing, the modified flag and the focus, are taken away before the rebuild is
  // expected.
  field->setModified(false);
  field->clearFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch_->RefreshCount() == 1; }, 5000));
  // The old page and its child field may be deleted by now, so the pointer is only compared, not
  // followed.
  EXPECT_NE(frame_->CurrentFramePage(), page) << "built again once the typing ended";
}

}  // namespace
}  // namespace app
