// The bookings page driven by its command ids: the list of the period with
// its totals, new bookings through the scripted booking dialog, editing,
// deleting (refused for locked bookings), marking, copying and pasting,
// the column settings, printing and the CSV export.
#include "bookings/bookings_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>

#include "bookings/bookings_page_builders.h"
#include "bookings/bookings_page_print.h"
#include "bookings/core/bookings_page_state.h"
#include "bookings/opening_balance_dlg.h"
#include "data/account.h"
#include "data/block_layout.h"
#include "data/booking_text.h"
#include "data/receipt_handoff.h"
#include "data/record_store.h"
#include "data/vat_rate.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "printing/core/print_documents.h"
#include "printing/core/text_metrics.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/list_cell_image.h"
#include "tests/support/scripted_answers.h"
#include "tests/support/settings_of_another_program.h"
#include "ui/controls/core/print_target.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/template_controls.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;

class PrintRecorder : public IBookingsPrintOutput, public controls::IPrintTarget {
 public:
  PrintRecorder() { SetBookingsPrintOutput(this); }
  ~PrintRecorder() override { SetBookingsPrintOutput(nullptr); }
  void Clear() override { ++cleared; }
  controls::IPrintTarget* Target(bool) override { return this; }
  data::IPrintDocument* Documents(bool) override { return nullptr; }
  int PortraitPageBreaks() override { return 0; }
  void SetBookmarks(const std::vector<std::string>& t, const std::vector<int>&) override {
    titles = t;
  }
  void ShowPrintPage(QWidget*, bool landscapeShown) override {
    ++shown;
    landscape = landscapeShown;
  }

  void SetPageRect(const controls::PrintRect&) override {}
  void SetTextClipping(bool) override {}
  void SetFontName(const std::string&) override {}
  void SetLineColor(controls::COLORREF) override {}
  void SetLineWidth(int) override {}
  // Measures as a printer does: in tenths of a millimetre with the widths of
  // the printed font, so a text grows with its size and with its letters.
  int MeasureTextWidth(const std::string& text, int points, bool bold) override {
    return printing::MeasureWithFontMetrics(points, bold, text).cx;
  }
  int EstimateTextBlock(const std::string&, int points, bool, int) override {
    return printing::LineHeightTenths(points);
  }
  void AddLine(int, int, int, int, controls::COLORREF) override {}
  void AddFilledRect(const controls::PrintRect&, controls::COLORREF) override {}
  void AddText(const controls::PrintRect&, const std::string& text, unsigned, int, bool,
               controls::COLORREF) override {
    texts.push_back(text);
  }
  void AddPageBreak() override {}

  int cleared = 0;
  int shown = 0;
  bool landscape = false;
  std::vector<std::string> texts;
  std::vector<std::string> titles;
};

using taldor::test::ForeignLock;

class BookingsPageTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    foundation::GetSharedPeriod() = foundation::CPeriod(20240101u, 20240131u);
    GetBookingsPageValues() = BookingsPageValues();
    foundation::CopiedBookingIds().Clear();
  }
  void TearDown() override {
    page_.reset();
    ui::ResetLookToDefaults();
    BookingBookTest::TearDown();
  }

  CBuchenDlg& OpenPage(int pageNumber = 3) {
    page_.reset(static_cast<CBuchenDlg*>(BuildBookingsPage(pageNumber)));
    EXPECT_TRUE(page_->Create());
    return *page_;
  }
  ui::CNewListCtrl6& List() { return *page_->List(); }
  int RowOf(int32_t id) { return List().Table().FindRowByItemData(static_cast<uint32_t>(id)); }
  std::string Cell(int row, int type) {
    return List().GetCellText(row, page_->Model().PositionOf(type));
  }
  std::string Total(int type) { return page_->Totals()[page_->Model().PositionOf(type)]; }
  void Select(std::initializer_list<int> rows) {
    for (int row = 0; row < List().GetItemCount(); ++row) List().SetRowSelected(row, false);
    for (int row : rows) List().SetRowSelected(row, true);
  }

  std::unique_ptr<CBuchenDlg> page_;
};

TEST_F(BookingsPageTest, CashBookListsThePeriodWithTotalsToTheCent) {
  Store(kCash, kRevenue, 123456, Date(31, 12, 2023));
  Store(kCash, kRevenue, 1999, Date(2, 1, 2024), 1);
  Store(kCash, kOffice, -1001, Date(3, 1, 2024), 2);
  Store(kCash, kOffice, -1, Date(31, 1, 2024), 3);
  Store(kBank, kRevenue, 777, Date(3, 1, 2024));
  CBuchenDlg& page = OpenPage(3);
  EXPECT_EQ(page.Mode(), kModeCashBook);
  EXPECT_EQ(GetBookingsPageValues().pageAccount, kCash);
  ASSERT_EQ(List().GetItemCount(), 4);
  EXPECT_EQ(Cell(0, kColBalance), "1.234,56");
  EXPECT_EQ(Cell(3, kColBalance), "1.244,53");
  EXPECT_EQ(Total(kColIncome), "<b>19,99");
  EXPECT_EQ(Total(kColExpense), "<b>10,02");
  EXPECT_EQ(Total(kColBalance), "<b>1.244,53");
}

TEST_F(BookingsPageTest, BankBookShowsTheFirstFinanceAccountBesidesTheCash) {
  Store(kBank, kRevenue, 5000, Date(3, 1, 2024));
  Store(kCash, kBank, 2500, Date(4, 1, 2024));     // a transfer seen from the bank
  GetBookingsPageValues().lastBankAccount = 4711;  // deleted meanwhile
  OpenPage(2);
  EXPECT_EQ(page_->Mode(), kModeBankBook);
  EXPECT_EQ(GetBookingsPageValues().pageAccount, kBank);
  ASSERT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(Cell(2, kColExpense), "25,00") << "the transfer leaves the bank";
  EXPECT_EQ(Total(kColBalance), "<b>25,00");
}

TEST_F(BookingsPageTest, NewBookingThroughTheBookingDialogAppearsInTheList) {
  Store(kCash, kRevenue, 1000, Date(20, 1, 2024));
  OpenPage(3);
  int runs = 0;
  dialogs_.booking = [&runs](data::BookingDialogValues& values) {
    if (++runs > 1) return false;
    values.date = foundation::CDate(10, 1, 2024);
    values.bookingAccount = kRevenue;
    values.amount = 4250;
    values.text = "Verkauf";
    return true;
  };
  EXPECT_TRUE(page_->OnCommand(kCmdNewBooking));
  EXPECT_EQ(runs, 2) << "the dialog opens again for the next booking";
  ASSERT_EQ(List().GetItemCount(), 3);
  const int32_t id = static_cast<int32_t>(List().GetItemData(1));
  ASSERT_NE(id, 0);
  EXPECT_EQ(Load(id).m_text, "Verkauf");
  EXPECT_EQ(Cell(1, kColIncome), "42,50");
  EXPECT_TRUE(List().IsRowSelected(1));
  EXPECT_EQ(Total(kColIncome), "<b>52,50");
  EXPECT_EQ(Total(kColBalance), "<b>52,50");
}

TEST_F(BookingsPageTest, BankBookWithoutBankAccountOffersToCreateOne) {
  data::CAccountCache& cache = data::GetAccountCache();
  cache.RemoveAll();
  data::CKonto cash;
  cash.m_number = kCash;
  cash.m_name = "Kasse";
  cache.AddAccount(cash);
  OpenPage(2);
  EXPECT_EQ(GetBookingsPageValues().pageAccount, 0);
  EXPECT_EQ(List().GetItemCount(), 1) << "only the balance row";

  ui_.answer = 2;
  page_->OnCommand(kCmdNewBooking);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].second, 33u);
  EXPECT_EQ(dialogs_.bookingDialogRuns, 0);

  ui_.answer = 1;
  records_.account = [](data::AccountDialogValues& values) {
    EXPECT_EQ(values.name, "Bank");
    EXPECT_EQ(values.kind, data::kKindFinance);
    EXPECT_EQ(values.kindFixed, 1);
    values.number = 1800;
    return true;
  };
  page_->OnCommand(kCmdNewBooking);
  EXPECT_EQ(GetBookingsPageValues().pageAccount, 1800);
  EXPECT_EQ(GetBookingsPageValues().lastBankAccount, 1800);
  EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
  EXPECT_EQ(dialogs_.seen.financeAccount, 1800);
}

TEST_F(BookingsPageTest, NewBookingOutsideThePeriodMovesToItsMonth) {
  OpenPage(3);
  int runs = 0;
  dialogs_.booking = [&runs](data::BookingDialogValues& values) {
    if (++runs > 1) return false;
    values.date = foundation::CDate(15, 3, 2024);
    values.bookingAccount = kRevenue;
    values.amount = 100;
    return true;
  };
  page_->OnCommand(kCmdNewBooking);
  EXPECT_EQ(foundation::GetSharedPeriod().m_dateFrom.GetYmdValue(), 20240301);
  EXPECT_EQ(foundation::GetSharedPeriod().m_dateTo.GetYmdValue(), 20240331);
  EXPECT_EQ(List().GetItemCount(), 2);
}

TEST_F(BookingsPageTest, SplitPrefillsTheNextBookingWithTheRest) {
  OpenPage(3);
  std::vector<data::BookingDialogValues> seen;
  dialogs_.booking = [&seen](data::BookingDialogValues& values) {
    seen.push_back(values);
    if (seen.size() == 1) {
      values.date = foundation::CDate(12, 1, 2024);
      values.bookingAccount = kRevenue;
      values.vatRate = 700;
      values.documentNumber = 4;
      values.amount = 3000;
      values.splitAmount = 10000;
      return true;
    }
    if (seen.size() == 2) {
      values.amount = 7000;
      return true;
    }
    return false;
  };
  page_->OnCommand(kCmdNewBooking);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].amount, 7000);
  EXPECT_EQ(seen[1].splitAmount, 7000);
  EXPECT_EQ(seen[1].bookingAccount, kRevenue);
  EXPECT_EQ(seen[1].vatRate, 700);
  EXPECT_EQ(seen[1].documentNumber, 4);
  EXPECT_EQ(seen[1].date.GetYmdValue(), 20240112);
  EXPECT_EQ(seen[2].amount, 0) << "the split is done";
  EXPECT_EQ(seen[2].bookingAccount, 0);
  EXPECT_EQ(seen[2].date.GetYmdValue(), 20240112);
  EXPECT_EQ(GetBookingsPageValues().splitRemainder, 0);
  EXPECT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(Total(kColIncome), "<b>100,00");
}

TEST_F(BookingsPageTest, ClosingTheDialogDuringASplitKeepsTheRest) {
  OpenPage(3);
  int runs = 0;
  dialogs_.booking = [&runs](data::BookingDialogValues& values) {
    if (++runs > 1) return false;
    values.date = foundation::CDate(12, 1, 2024);
    values.bookingAccount = kRevenue;
    values.amount = 3000;
    values.splitAmount = 10000;
    return true;
  };
  page_->OnCommand(kCmdNewBooking);
  EXPECT_EQ(GetBookingsPageValues().splitRemainder, 7000);
  dialogs_.booking = [](data::BookingDialogValues&) { return false; };
  page_->OnCommand(kCmdNewBooking);
  EXPECT_EQ(dialogs_.seen.splitAmount, 7000) << "the next booking starts with the rest";
}

TEST_F(BookingsPageTest, EditOnTheBalanceRowChangesTheOpeningBalance) {
  Store(kCash, kRevenue, 1000, Date(31, 12, 2023));
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kOpeningBalanceDialog, [](ui::CNewDialog& dialog) {
    auto& saldo = static_cast<SaldoDlg&>(dialog);
    EXPECT_EQ(saldo.m_nBookingsBefore, 1000);
    EXPECT_EQ(saldo.m_periodStart.GetYmdValue(), 20231231);
    saldo.m_nBalance = 20000;
    saldo.UpdateData(false);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  Select({0});
  page_->OnCommand(ui::kCmdEditBookings);
  ui::ScriptedAnswers::RunPostedCommands();
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(data::GetAccountCache().GetByNumber(kCash).openingBalance, 20000);
  EXPECT_EQ(Cell(0, kColBalance), "210,00");
  EXPECT_EQ(Total(kColBalance), "<b>215,00");
}

TEST_F(BookingsPageTest, EditRewritesTheRowAndTheTotals) {
  const int32_t id = Store(kCash, kOffice, -500, Date(5, 1, 2024)).GetRecordId();
  OpenPage(3);
  Select({RowOf(id)});
  dialogs_.booking = [](data::BookingDialogValues& values) {
    values.amount = 800;
    return true;
  };
  data::SetEntryDirectionFlag(1);
  page_->OnCommand(ui::kCmdEditBookings);
  EXPECT_EQ(Load(id).m_amount, -800);
  EXPECT_EQ(Cell(RowOf(id), kColExpense), "8,00");
  EXPECT_EQ(Total(kColBalance), "<b><red>-8,00");
}

// Regression: a store write refused because another process held the book
// was ignored, so the page showed an edit or a new booking that was never
// stored, and the user was not told.
TEST_F(BookingsPageTest, AWriteRefusedByAnotherProcessIsShownAndLeavesNoPhantomRow) {
  const int32_t id = Store(kCash, kOffice, -500, Date(5, 1, 2024)).GetRecordId();
  OpenPage(3);
  std::unique_ptr<ForeignLock> foreign;
  const std::string book = data::GetBookStore().GetFileName();
  // The other process takes the book while the dialog is open.
  int runs = 0;
  dialogs_.booking = [&](data::BookingDialogValues& values) {
    if (++runs > 1) return false;
    foreign = std::make_unique<ForeignLock>(book);
    values.amount = 800;
    values.date = foundation::CDate(10, 1, 2024);
    values.bookingAccount = kOffice;
    return true;
  };
  data::SetEntryDirectionFlag(1);
  Select({RowOf(id)});
  ui_.messages.clear();
  page_->OnCommand(ui::kCmdEditBookings);
  ASSERT_TRUE(foreign && foreign->Locked());
  foreign->Release();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("nicht gespeichert"), std::string::npos);
  EXPECT_NE(ui_.messages[0].first.find("gesperrt"), std::string::npos) << "says why";
  EXPECT_EQ(Cell(RowOf(id), kColExpense), "5,00") << "the row keeps what is stored";
  EXPECT_EQ(Load(id).m_amount, -500);

  const int rows = List().GetItemCount();
  runs = 0;
  ui_.messages.clear();
  data::EndUserAction();  // the user's next action
  page_->OnCommand(kCmdNewBooking);
  ASSERT_TRUE(foreign->Locked());
  foreign->Release();
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(List().GetItemCount(), rows) << "no row for a booking that was not stored";
  int stored = 0;
  data::CBuchung booking;
  while (booking.ReadNext()) ++stored;
  EXPECT_EQ(stored, 1);
}

// Regression: while the booking dialog was open, another program saved the
// same booking in its place (47,60 for 65,45); OK then stored what was
// typed over it without a word, and the other program's save was gone. Now
// OK is refused as a conflict and told once, naming the amount the other
// program stored, the dialog stays open with what was typed, and the other
// program's booking stays.
TEST_F(BookingsPageTest, AnEditOverAnotherProgramsSaveIsRefusedAndKeepsWhatWasTyped) {
  struct Case {
    const char* page;
    int number;
    int32_t finance;
  } cases[] = {{"cash book", 3, kCash}, {"bank book", 2, kBank}};
  const std::string book = data::GetBookStore().GetFileName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const int32_t id = Store(c.finance, kOffice, -6545, Date(7, 1, 2024)).GetRecordId();
    OpenPage(c.number);
    int runs = 0;
    dialogs_.booking = [&](data::BookingDialogValues& values) {
      if (++runs == 1) {
        data::CVarBase other;  // another program with the same book
        other.SetFileName(book);
        data::CBuchung theirs;
        EXPECT_TRUE(other.LoadRecord(theirs, id));
        theirs.m_amount = -4760;
        EXPECT_TRUE(other.UpdateRecord(theirs));
        values.amount = 3570;
        return true;
      }
      EXPECT_EQ(values.amount, 3570) << "what was typed is still there";
      EXPECT_EQ(ui_.messages.size(), 1u) << "the refusal was shown before";
      return false;  // the user cancels
    };
    data::SetEntryDirectionFlag(1);
    Select({RowOf(id)});
    ui_.messages.clear();
    data::EndUserAction();
    page_->OnCommand(ui::kCmdEditBookings);
    EXPECT_EQ(runs, 2) << "the dialog stays open";
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    EXPECT_NE(ui_.messages[0].first.find("nicht gespeichert"), std::string::npos);
    EXPECT_NE(ui_.messages[0].first.find("anderes Programm"), std::string::npos);
    EXPECT_NE(ui_.messages[0].first.find("Betrag: -47,60"), std::string::npos)
        << ui_.messages[0].first;
    EXPECT_EQ(Load(id).m_amount, -4760) << "the other program's save stays";
  }
}

// The card's "Bearbeiten" closed the booking dialog when another process
// held the book, and what was typed was lost; now the dialog stays open with
// it, and OK stores once the book is free.
TEST_F(BookingsPageTest, TheCardsEditKeepsTheDialogOpenWhileAnotherProcessHoldsTheBook) {
  const int32_t id = Store(kCash, kOffice, -500, Date(5, 1, 2024)).GetRecordId();
  OpenPage(3);
  const std::string book = data::GetBookStore().GetFileName();
  std::unique_ptr<ForeignLock> foreign;
  int oks = 0;
  dialogs_.cardEdit = true;
  dialogs_.booking = [&](data::BookingDialogValues& values) {
    if (++oks == 1) {
      // The other process takes the book while the dialog is open.
      foreign = std::make_unique<ForeignLock>(book);
      values.amount = 800;
      values.text = "Druckerpapier";
      return true;
    }
    EXPECT_EQ(values.amount, 800) << "what was typed is still there";
    EXPECT_EQ(values.text, "Druckerpapier");
    EXPECT_EQ(ui_.messages.size(), 1u) << "the refusal was shown before";
    foreign->Release();
    return true;
  };
  data::SetEntryDirectionFlag(1);
  Select({RowOf(id)});
  ui_.messages.clear();
  page_->OnCommand(ui::kCmdShowBooking);
  ASSERT_TRUE(foreign && foreign->Locked());
  EXPECT_EQ(oks, 2) << "OK was pressed again in the open dialog";
  ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_NE(ui_.messages[0].first.find("gesperrt"), std::string::npos);
  EXPECT_EQ(Load(id).m_amount, -800);
  EXPECT_EQ(Load(id).m_text, "Druckerpapier");
  EXPECT_EQ(Cell(RowOf(id), kColExpense), "8,00");

  // A marker chosen on the card without editing is stored too.
  dialogs_.cardEdit = false;
  dialogs_.cardMarking = 2;
  Select({RowOf(id)});
  page_->OnCommand(ui::kCmdShowBooking);
  EXPECT_EQ(Load(id).m_marking, 2);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

// The receipt program's PDF takes the booking's document the same way as
// the booking dialog: when another process holds the book's header while the
// grown booking needs new blocks, the write is refused, the booking keeps its
// old document, which stays, and the copy goes.
TEST_F(BookingsPageTest, AReceiptRefusedByAnotherProcessKeepsTheOldDocument) {
  const int32_t id = Store(kCash, kOffice, -500, Date(5, 1, 2024), 0, "alt.pdf").GetRecordId();
  MakeDocument("alt.pdf");
  // A long name makes the booking outgrow its block.
  const std::string name = "quittung-" + std::string(200, 'q') + ".pdf";
  const std::string receipt = MakeDocument(data::test::BookPath("rendavo/" + name), "neu");
  std::ofstream(foundation::GetDataFilePath(data::kReceiptHandOffFile))
      << "PDF=" << receipt << "\n";
  OpenPage(3);
  page_->m_nReceiptBooking = id;
  ForeignLock foreign(data::GetBookStore().GetFileName(), 0, data::kBlockSize);
  ASSERT_TRUE(foreign.Locked());
  ui_.messages.clear();
  page_->OnReceiptReturned();
  foreign.Release();
  EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_EQ(Load(id).m_documentName, "alt.pdf");
  EXPECT_TRUE(DocumentExists("alt.pdf"));
  EXPECT_FALSE(DocumentExists(name));

  // Once the book is free again the receipt replaces the old document.
  page_->OnReceiptReturned();
  EXPECT_EQ(Load(id).m_documentName, name);
  EXPECT_FALSE(DocumentExists("alt.pdf"));
  EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(BookingsPageTest, DeleteRefusesALockedBookingAndKeepsEveryRow) {
  const int32_t locked = Store(kCash, kOffice, -500, Date(5, 1, 2024)).GetRecordId();
  const int32_t open = Store(kCash, kOffice, -700, Date(20, 1, 2024)).GetRecordId();
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 10 | 1 << 8 | 2024 << 16));
  OpenPage(3);
  Select({RowOf(locked), RowOf(open)});
  ui_.messages.clear();
  page_->OnCommand(ui::kCmdDeleteBookings);
  EXPECT_TRUE(Exists(locked));
  EXPECT_TRUE(Exists(open));
  EXPECT_EQ(List().GetItemCount(), 3);
  ASSERT_FALSE(ui_.messages.empty()) << "the lock is reported";
  EXPECT_EQ(ui_.messages.size(), 1u) << "no delete question after the lock message";

  Select({RowOf(open)});
  ui_.answer = 1;
  page_->OnCommand(ui::kCmdDeleteBookings);
  EXPECT_FALSE(Exists(open));
  EXPECT_EQ(List().GetItemCount(), 2);
  EXPECT_EQ(Total(kColBalance), "<b><red>-5,00");
}

TEST_F(BookingsPageTest, DeletingElevenOrMoreRebuildsTheList) {
  std::vector<int32_t> ids;
  for (int day = 1; day <= 12; ++day)
    ids.push_back(Store(kCash, kOffice, -100, Date(day, 1, 2024)).GetRecordId());
  OpenPage(3);
  ui_.answer = 1;
  for (int rows : {11, 1}) {
    Select({});
    for (int row = 1; row <= rows; ++row) List().SetRowSelected(row, true);
    page_->OnCommand(ui::kCmdDeleteBookings);
  }
  for (int32_t id : ids) EXPECT_FALSE(Exists(id)) << id;
  EXPECT_EQ(List().GetItemCount(), 1);
  EXPECT_EQ(Total(kColBalance), "<b>0,00");
  EXPECT_EQ(Total(kColExpense), "");
}

TEST_F(BookingsPageTest, DeleteAsksAndCancelKeepsTheBookings) {
  const int32_t id = Store(kCash, kOffice, -500, Date(5, 1, 2024)).GetRecordId();
  OpenPage(3);
  Select({RowOf(id)});
  ui_.answer = 2;
  page_->OnCommand(ui::kCmdDeleteBookings);
  EXPECT_TRUE(Exists(id));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].second, 305u);
}

// Regression: the page loaded the marked bookings only after "Wollen Sie
// die markierten Buchungen löschen?" was answered, so a booking another
// program saved while the question was open was deleted unseen. Now the
// bookings are deleted as the user saw them: the one saved meanwhile stays
// in the other program's version and is named in one message, the others
// go (one, several, and 11 or more, which the page reads in one walk).
TEST_F(BookingsPageTest, ADeleteKeepsWhatAnotherProgramSavedWhileTheQuestionWasOpen) {
  const std::string book = data::GetBookStore().GetFileName();
  for (int marked : {1, 3, 12}) {
    SCOPED_TRACE(marked);
    std::vector<int32_t> ids;
    for (int i = 0; i < marked; ++i)
      ids.push_back(Store(kCash, kOffice, -3570 - i, Date(1 + i, 1, 2024)).GetRecordId());
    const int32_t theirs = ids.back();
    OpenPage(3);
    Select({});
    for (int32_t id : ids) List().SetRowSelected(RowOf(id), true);
    data::CVarBase other;  // another program with the same book
    other.SetFileName(book);
    ui_.messages.clear();
    ui_.answer = 1;
    ui_.onMessage = [&](const std::string&) {
      if (ui_.messages.size() != 1) return;
      data::CBuchung booking;
      ASSERT_TRUE(other.LoadRecord(booking, theirs));
      booking.m_text = "Strom";
      booking.m_amount = -4760;
      EXPECT_TRUE(other.UpdateRecord(booking));
    };
    data::EndUserAction();
    page_->OnCommand(ui::kCmdDeleteBookings);
    ui_.onMessage = nullptr;
    ASSERT_EQ(ui_.messages.size(), 2u) << "the question, then the refusal once";
    EXPECT_NE(ui_.messages[1].first.find("Nicht gelöscht"), std::string::npos);
    // Named as the user saw it.
    EXPECT_NE(ui_.messages[1].first.find(Load(theirs).m_date.Format() + " Buchung -35,"),
              std::string::npos)
        << ui_.messages[1].first;
    EXPECT_NE(ui_.messages[1].first.find("anderes Programm"), std::string::npos);
    EXPECT_EQ(Load(theirs).m_amount, -4760) << "the other program's save stays";
    EXPECT_GE(RowOf(theirs), 0);
    for (int32_t id : ids) {
      if (id == theirs) continue;
      EXPECT_FALSE(Exists(id)) << id;
      EXPECT_LT(RowOf(id), 0) << id;
    }
  }
}

// The marking of the selected bookings leaves one that another program
// keeps saving as that program saved it, and tells it as a change left
// undone (a second store on the book).
TEST_F(BookingsPageTest, AMarkingLeftUndoneIsToldAsAChange) {
  const int32_t first = Store(kCash, kRevenue, 500, Date(5, 1, 2024)).GetRecordId();
  const int32_t second = Store(kCash, kOffice, -500, Date(6, 1, 2024)).GetRecordId();
  OpenPage(3);
  Select({RowOf(first), RowOf(second)});
  ui_.messages.clear();
  {
    taldor::test::SavesMeanwhile<data::CBuchung> other(
        path_, second, 99,
        [](data::CBuchung& theirs, int n) { theirs.m_text = "Fremd " + std::to_string(n); });
    page_->OnCommand(ui::kCmdMarkBookings);
  }
  EXPECT_EQ(Load(first).m_marking, data::kMarkingGreen);
  EXPECT_EQ(Load(second).m_marking, data::kMarkingNone);
  ASSERT_EQ(ui_.messages.size(), 1u);
  taldor::test::ExpectToldAsAChangeLeftUndone(ui_.MessageTexts().front(), "Fremd");
}

TEST_F(BookingsPageTest, MarkingAMixedSelectionMarksAllThenUnmarks) {
  const int32_t income = Store(kCash, kRevenue, 500, Date(5, 1, 2024)).GetRecordId();
  const int32_t expense = Store(kCash, kOffice, -500, Date(6, 1, 2024)).GetRecordId();
  auto marked = Load(expense);
  marked.m_marking = data::kMarkingRed;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(marked));
  OpenPage(3);
  Select({RowOf(income), RowOf(expense)});
  page_->OnCommand(ui::kCmdMarkBookings);
  EXPECT_EQ(Load(income).m_marking, data::kMarkingGreen);
  EXPECT_NE(Load(expense).m_marking, data::kMarkingNone);
  EXPECT_EQ(List().Table().GetRowColor(RowOf(income)), foundation::GetMarkerColor(3));
  page_->OnCommand(ui::kCmdMarkBookings);
  EXPECT_EQ(Load(income).m_marking, data::kMarkingNone);
  EXPECT_EQ(Load(expense).m_marking, data::kMarkingNone);
}

TEST_F(BookingsPageTest, PastingSeveralCopiesRenumbersThemAfterTheHighest) {
  const int32_t a = Store(kCash, kOffice, -100, Date(31, 1, 2024), 5).GetRecordId();
  const int32_t b = Store(kCash, kOffice, -200, Date(20, 1, 2024), 6).GetRecordId();
  Store(kCash, kOffice, -300, Date(2, 1, 2024), 12);
  foundation::GetSharedPeriod() = foundation::CPeriod(20240201u, 20240229u);
  OpenPage(3);
  foundation::CopiedBookingIds().Clear();
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(a));
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(b));
  page_->OnCommand(kCmdPasteBookings);
  ASSERT_EQ(List().GetItemCount(), 3);
  std::vector<int32_t> numbers;
  std::vector<int> days;
  for (int row = 1; row < 3; ++row) {
    const auto copy = Load(static_cast<int32_t>(List().GetItemData(row)));
    numbers.push_back(copy.m_documentNumber);
    days.push_back(copy.m_date.GetYmdValue());
    EXPECT_TRUE(List().IsRowSelected(row)) << row;
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{14, 13})) << "in storing order: a gets 13, b 14";
  EXPECT_EQ(days, (std::vector<int>{20240220, 20240229}));
}

// Regression: pasting several bookings decided from the lock as this
// program had read it: copies were pasted into a month another program had
// locked since. Now the paste reads the lock as the book holds it (and
// holds it while the copies are stored): nothing is pasted, and the lock
// date is told.
TEST_F(BookingsPageTest, PastingIntoAMonthAnotherProgramLockedPastesNothing) {
  const int32_t a = Store(kCash, kOffice, -100, Date(31, 1, 2024)).GetRecordId();
  const int32_t b = Store(kCash, kOffice, -200, Date(20, 1, 2024)).GetRecordId();
  foundation::GetSharedPeriod() = foundation::CPeriod(20240201u, 20240229u);
  OpenPage(3);
  taldor::test::TheyLockUntil(data::GetBookStore().GetFileName(), Date(31, 12, 2030));
  foundation::CopiedBookingIds().Clear();
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(a));
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(b));
  ui_.messages.clear();
  page_->OnCommand(kCmdPasteBookings);
  int bookings = 0;
  data::CBuchung booking;
  while (booking.ReadNext()) ++bookings;
  EXPECT_EQ(bookings, 2) << "no copy pasted";
  EXPECT_EQ(List().GetItemCount(), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("31.12.2030"), std::string::npos) << ui_.messages[0].first;
}

// Regression: the page's writes told their refusals while they held the
// lock's settings: the paste and the opening balance 355, the opening
// balance 521; another program's save of an unrelated booking waited while
// the user read and was refused after five seconds. Now a refusal is shown
// once the holds are let go: the other program saves at once, and the
// opening-balance dialog stays open with the entry as before.
TEST_F(BookingsPageTest, AnotherProgramSavesWhileARefusalOfThePageIsOpen) {
  const auto lock = [] {
    taldor::test::TheyLockUntil(data::GetBookStore().GetFileName(), Date(31, 12, 2030));
  };
  // The opening balance typed, the other program's change while the dialog
  // is open, and OK; then the dialog is cancelled.
  const auto openingBalance = [this](const char* typed, const std::function<void()>& meanwhile) {
    Store(kCash, kRevenue, 500, Date(5, 1, 2024));
    OpenPage(3);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, typed);
      meanwhile();
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_FALSE(dialog.IsEnded()) << "the dialog stays open";
      return ui::kIdCancel;
    });
    Select({0});
    page_->OnCommand(ui::kCmdEditBookings);
    ui::ScriptedAnswers::RunPostedCommands();
  };
  const struct {
    const char* what;
    std::function<void()> write;
    const char* told;
  } roads[] = {
      {"a paste into a locked month",
       [this, &lock] {
         const int32_t a = Store(kCash, kOffice, -100, Date(31, 1, 2024)).GetRecordId();
         const int32_t b = Store(kCash, kOffice, -200, Date(20, 1, 2024)).GetRecordId();
         foundation::GetSharedPeriod() = foundation::CPeriod(20240201u, 20240229u);
         OpenPage(3);
         lock();
         foundation::CopiedBookingIds().Add(static_cast<uint32_t>(a));
         foundation::CopiedBookingIds().Add(static_cast<uint32_t>(b));
         page_->OnCommand(kCmdPasteBookings);
       },
       "31.12.2030"},
      {"an opening balance locked meanwhile", [&] { openingBalance("200,00", lock); },
       "31.12.2030"},
      {"the cash account's negative opening balance", [&] { openingBalance("-200,00", [] {}); },
       "Kassensaldo"},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    int saved = 0;
    ui_.onMessage = taldor::test::TheySaveWhileTold(
        path_, taldor::test::TheirBookingOf2031(kBank, kOffice), saved);
    ui_.messages.clear();
    road.write();
    ui_.onMessage = nullptr;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find(road.told), std::string::npos) << ui_.messages[0].first;
    EXPECT_EQ(saved, 1);
    page_.reset();
    TearDown();
    SetUp();
  }
}

// Pasting several numbered copies after a booking numbered near 2147483647
// gave the last copies numbers past it, which overflowed to negative ones:
// when too few numbers follow the highest, nothing is pasted and the booking
// holding it is named; when enough follow, the copies take them.
TEST_F(BookingsPageTest, PastingSeveralCopiesNeedsANumberForEach) {
  struct Case {
    int32_t highest;
    std::vector<int32_t> numbers;  // the copies' numbers; none: nothing pasted
  };
  const Case cases[] = {
      {INT32_MAX, {}},
      {INT32_MAX - 1, {}},
      {INT32_MAX - 2, {INT32_MAX - 1, INT32_MAX}},
  };
  int year = 2010;
  for (const Case& c : cases) {
    ++year;
    const int32_t a = Store(kCash, kOffice, -100, Date(31, 1, year), 5).GetRecordId();
    const int32_t b = Store(kCash, kOffice, -200, Date(20, 1, year), 6).GetRecordId();
    const data::CBuchung highest = Store(kCash, kOffice, -300, Date(2, 1, year), c.highest);
    foundation::GetSharedPeriod() =
        foundation::CPeriod(static_cast<unsigned>(year * 10000 + 201), year * 10000 + 228u);
    OpenPage(3);
    foundation::CopiedBookingIds().Clear();
    foundation::CopiedBookingIds().Add(static_cast<uint32_t>(a));
    foundation::CopiedBookingIds().Add(static_cast<uint32_t>(b));
    ui_.messages.clear();
    page_->OnCommand(kCmdPasteBookings);
    std::vector<int32_t> numbers;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_date.GetYear() == year && booking.m_date.GetMonth() == 2)
        numbers.push_back(booking.m_documentNumber);
    }
    const std::string where = std::to_string(c.highest);
    EXPECT_EQ(numbers, c.numbers) << where;
    EXPECT_EQ(ui_.messages.size(), c.numbers.empty() ? 1u : 0u) << where;
    if (c.numbers.empty() && !ui_.messages.empty()) {
      EXPECT_NE(ui_.messages[0].first.find(data::DescribeBooking(highest)), std::string::npos)
          << where;
      EXPECT_NE(ui_.messages[0].first.find("nichts eingefügt"), std::string::npos) << where;
    }
  }
}

// Regression: pasting several copies stored a copy on an account of the
// page's chart that another program had deleted since the page was opened:
// a new booking on a number no account had. Now that copy is left out and
// the account named once; the copy on an account that exists is pasted.
TEST_F(BookingsPageTest, PastingSeveralCopiesLeavesOutOneOnAnAccountAnotherProgramDeleted) {
  const int32_t office = Store(kCash, kOffice, -100, Date(31, 1, 2024)).GetRecordId();
  const int32_t revenue = Store(kCash, kRevenue, 200, Date(20, 1, 2024)).GetRecordId();
  foundation::GetSharedPeriod() = foundation::CPeriod(20240201u, 20240229u);
  OpenPage(3);
  {
    data::CVarBase other;
    other.SetFileName(path_);
    data::CKonto account;
    data::CAccountCache& cache = data::GetAccountCache();
    ASSERT_TRUE(other.LoadRecord(account, cache.GetAt(cache.FindByNumber(kOffice)).recordId));
    account.SetInUse(false);
    ASSERT_TRUE(other.UpdateRecord(account));
  }
  foundation::CopiedBookingIds().Clear();
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(office));
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(revenue));
  ui_.messages.clear();
  page_->OnCommand(kCmdPasteBookings);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("4900 Bürobedarf"), std::string::npos);
  std::vector<int32_t> accounts;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_date.GetMonth() != 2) continue;
    accounts.push_back(booking.m_bookingAccount);
    EXPECT_GE(RowOf(booking.GetRecordId()), 0) << "the pasted copy is listed";
  }
  EXPECT_EQ(accounts, std::vector<int32_t>{kRevenue});
}

// Regression: pasting several copies stored a booking an earlier version
// had stored at 150 % with that rate, checked by no dialog. Now a copy
// whose rate lies outside 0 to 100 % is left out and named with its rate;
// copies at 0 %, 7 %, 19 % and 100 % are pasted.
TEST_F(BookingsPageTest, PastingSeveralCopiesLeavesOutOneWhoseVatRateNoRateCanBe) {
  const struct {
    int32_t rate;
    bool pasted;
  } cases[] = {
      {0, true},     {700, true},    {1900, true}, {10000, true},      {15000, false},
      {-700, false}, {10001, false}, {-1, false},  {INT32_MAX, false},
  };
  foundation::CopiedBookingIds().Clear();
  int32_t amount = 0;
  for (const auto& c : cases) {
    data::CBuchung booking = Store(kCash, kOffice, -100 - amount++, Date(20, 1, 2024));
    booking.m_vatRate = c.rate;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking)) << c.rate;
    foundation::CopiedBookingIds().Add(static_cast<uint32_t>(booking.GetRecordId()));
  }
  foundation::GetSharedPeriod() = foundation::CPeriod(20240201u, 20240229u);
  OpenPage(3);
  ui_.messages.clear();
  page_->OnCommand(kCmdPasteBookings);
  std::vector<int32_t> pasted;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_date.GetMonth() != 2) continue;
    pasted.push_back(booking.m_vatRate);
    EXPECT_GE(RowOf(booking.GetRecordId()), 0) << booking.m_vatRate;
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& message = ui_.messages[0].first;
  for (const auto& c : cases) {
    const bool found = std::find(pasted.begin(), pasted.end(), c.rate) != pasted.end();
    EXPECT_EQ(found, c.pasted) << c.rate;
    const bool named = message.find(": " + data::VatRateText(c.rate)) != std::string::npos;
    EXPECT_EQ(named, !c.pasted) << c.rate << ": " << message;
  }
  EXPECT_NE(message.find("0,00 % und 100,00 %"), std::string::npos) << message;
}

TEST_F(BookingsPageTest, PastingSeveralCopiesIntoALockedMonthStoresNone) {
  const int32_t a = Store(kCash, kOffice, -100, Date(31, 1, 2024), 5).GetRecordId();
  const int32_t b = Store(kCash, kOffice, -200, Date(20, 1, 2024), 6).GetRecordId();
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 31 | 1 << 8 | 2024 << 16));
  foundation::GetSharedPeriod() = foundation::CPeriod(20240101u, 20240131u);
  OpenPage(3);
  const int rows = List().GetItemCount();
  foundation::CopiedBookingIds().Clear();
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(a));
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(b));
  ui_.messages.clear();
  page_->OnCommand(kCmdPasteBookings);
  EXPECT_EQ(List().GetItemCount(), rows);
  EXPECT_EQ(ui_.messages.size(), 1u) << "the lock is reported";
  int count = 0;
  data::CBuchung booking;
  while (booking.ReadNext()) ++count;
  EXPECT_EQ(count, 2);
}

TEST_F(BookingsPageTest, OpeningBalanceBeforeALockedMonthIsRefused) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 31 | 1 << 8 | 2024 << 16));
  OpenPage(3);
  // The lock is reported before the dialog would open: no dialog is
  // scripted, so one that opened would fail the test.
  ui::ScriptedAnswers answers;
  ui_.messages.clear();
  Select({0});
  page_->OnCommand(ui::kCmdEditBookings);
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(data::GetAccountCache().GetByNumber(kCash).openingBalance, 0);
  EXPECT_EQ(ui_.messages.size(), 1u) << "the lock is reported";
}

// Regression: the opening balance was written as the dialog checked it
// when it opened: a lock another program switched on over the months after
// it while the dialog was open was not seen, nor that it made the account
// the cash account, whose opening balance may not be negative. Then both
// were looked at again only after the dialog had closed, and a refusal lost
// the amount the user had typed. Now OK looks at both as the book holds
// them and writes; a refusal is told with the dialog kept open and the
// entry in it, and once the other program has taken its change back
// another OK writes it.
TEST_F(BookingsPageTest, AnOpeningBalanceIsWrittenOnlyAsTheBookHoldsTheLockAndCashAccountNow) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;
    std::function<void(const std::string& path)> undone;  // null: nothing to refuse
    const char* told;
  } cases[] = {
      {"locked",
       [](const std::string& path) { taldor::test::TheyLockUntil(path, Date(31, 12, 2030)); },
       [](const std::string& path) {
         taldor::test::TheyStoreSetting(path, data::kOptLockMode, "0");
       },
       "31.12.2030"},
      {"made the cash account",
       [](const std::string& path) {
         taldor::test::TheyStoreSetting(path, data::kOptCashAccount, std::to_string(kBank));
       },
       [](const std::string& path) {
         taldor::test::TheyStoreSetting(path, data::kOptCashAccount, std::to_string(kCash));
       },
       "Kassensaldo"},
      {"nothing changed meanwhile", [](const std::string&) {}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(kBank, kRevenue, 500, Date(5, 1, 2024));
    OpenPage(2);
    const std::string path = data::GetBookStore().GetFileName();
    const auto storedBalance = [] {
      data::CKonto bank;
      EXPECT_TRUE(data::GetBookStore().LoadRecord(
          bank, data::GetAccountCache().GetByNumber(kBank).recordId));
      return bank.m_openingBalance;
    };
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, "-200,00");
      c.meanwhile(path);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      if (!c.undone) {
        EXPECT_TRUE(dialog.IsEnded());
        return ui::kIdOk;
      }
      EXPECT_FALSE(dialog.IsEnded()) << "the dialog stays open";
      EXPECT_EQ(ui::GetItemText(dialog, kIdOpeningBalance), "-200,00") << "with the entry";
      EXPECT_EQ(storedBalance(), 0) << "not written";
      EXPECT_EQ(ui_.messages.size(), 1u);
      const std::string told = ui_.messages.empty() ? "" : ui_.messages[0].first;
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
      c.undone(path);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded()) << "another OK writes it";
      return ui::kIdCancel;
    });
    ui_.messages.clear();
    Select({0});
    page_->OnCommand(ui::kCmdEditBookings);
    ui::ScriptedAnswers::RunPostedCommands();
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(storedBalance(), -20000);
    EXPECT_EQ(data::GetAccountCache().GetByNumber(kBank).openingBalance, -20000);
    EXPECT_EQ(ui_.messages.size(), c.undone ? 1u : 0u) << "told once";
    page_.reset();
    SetUp();
  }
}

TEST_F(BookingsPageTest, PastingOneBankBookingIntoTheCashBookTurnsItRound) {
  const int32_t source = Store(kBank, kCash, 900, Date(3, 1, 2024)).GetRecordId();
  OpenPage(3);
  foundation::CopiedBookingIds().Clear();
  foundation::CopiedBookingIds().Add(static_cast<uint32_t>(source));
  dialogs_.booking = [](data::BookingDialogValues&) { return true; };
  page_->OnCommand(kCmdPasteBookings);
  EXPECT_EQ(dialogs_.seen.financeAccount, kCash);
  EXPECT_EQ(dialogs_.seen.bookingAccount, kBank);
}

// Fault guarded: a booking naming a receipt file carried the receipt image
// in the list's table, but the list drew it in no column, so its "Beleg"
// cell looked like that of a booking without one. The document column now
// draws image 21 of the list's pictures in each row whose booking names a
// document file, beside the document number; with the column hidden no
// row carries it.
TEST_F(BookingsPageTest, TheReceiptImageIsDrawnInTheDocumentCell) {
  // The row pictures as the program sets them at start (the account symbols).
  ui::SetUiResourceId(8, static_cast<int>(ui::kBmpSymbols));
  const int32_t receipt =
      Store(kCash, kOffice, -500, Date(5, 1, 2024), 7, "quittung.pdf").GetRecordId();
  const int32_t plain = Store(kCash, kOffice, -300, Date(6, 1, 2024), 8).GetRecordId();
  OpenPage(3);
  ui::CNewListCtrl6& list = List();
  list.resize(900, 300);
  const int column = page_->Model().PositionOf(kColDocument);
  ASSERT_GE(column, 0);
  EXPECT_EQ(list.Table().GetSecondImage(RowOf(receipt)), static_cast<uint32_t>(21 + 1));
  EXPECT_EQ(list.Table().GetSecondImage(RowOf(plain)), 0u);

  EXPECT_GT(taldor::test::CellImageInk(list, RowOf(receipt), column), 20)
      << "the receipt image is drawn";
  EXPECT_EQ(taldor::test::CellImageInk(list, RowOf(plain), column), 0)
      << "no image without a receipt";
  EXPECT_EQ(Cell(RowOf(receipt), kColDocument), "7 ");

  page_->OnCommand(kCmdToggleDocumentColumn);
  EXPECT_EQ(page_->Model().PositionOf(kColDocument), -1);
  EXPECT_EQ(list.Table().GetSecondImage(RowOf(receipt)), 0u);
}

TEST_F(BookingsPageTest, ColumnTogglesWriteTheSettingAndRebuild) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  const int before = List().GetColumnCount();
  ASSERT_GE(page_->Model().PositionOf(kColText), 0);
  page_->OnCommand(kCmdToggleTextColumn);
  EXPECT_EQ(page_->Model().PositionOf(kColText), -1);
  EXPECT_EQ(List().GetColumnCount(), before - 1);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("ColText", ""), "0");
  EXPECT_EQ(List().GetItemCount(), 2);
  page_->OnCommand(kCmdToggleShortDate);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("ShortDate", ""), "0");
  EXPECT_EQ(Cell(1, kColDate), "05.01.2024");
  page_->OnCommand(kCmdToggleShortDate);
  EXPECT_EQ(Cell(1, kColDate), "05.01");
}

TEST_F(BookingsPageTest, ExportWritesTheListWithTheChosenSeparator) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  data::test::FakeUserInterface saving;
  saving.fileDialogAnswer = data::test::BookPath("export.csv");
  foundation::CStammdaten().PutGlobalInt("Trennzeichen", 1);
  page_->OnCommand(ui::kCmdExportCsv);
  std::ifstream file(saving.fileDialogAnswer, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  EXPECT_EQ(text.rfind("\"Datum\";\"Beleg\";", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\"\";"), std::string::npos) << "the carried-balance row follows";
  foundation::SetUserInterface(&ui_);
}

// Regression: an export that could not be written (a full disk) ended
// without a word.
TEST_F(BookingsPageTest, AnExportThatCannotBeWrittenIsShown) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  data::test::FakeUserInterface saving;
  saving.fileDialogAnswer = "/dev/full";
  page_->OnCommand(ui::kCmdExportCsv);
  ASSERT_EQ(saving.fileErrors.size(), 1u);
  EXPECT_EQ(saving.fileErrors[0].first, "/dev/full");
  EXPECT_EQ(saving.fileErrors[0].second, ENOSPC);
  EXPECT_TRUE(saving.messages.empty());

  // A written export is not confirmed by this page.
  saving.fileErrors.clear();
  saving.fileDialogAnswer = data::test::BookPath("export.csv");
  page_->OnCommand(ui::kCmdExportCsv);
  EXPECT_TRUE(saving.fileErrors.empty());
  EXPECT_TRUE(saving.messages.empty());
  foundation::SetUserInterface(&ui_);
}

TEST_F(BookingsPageTest, PrintLaysTheListOutAndShowsThePrintPage) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  PrintRecorder recorder;
  page_->OnCommand(ui::kCmdPrint);
  EXPECT_EQ(recorder.cleared, 1);
  EXPECT_EQ(recorder.shown, 1);
  EXPECT_FALSE(recorder.landscape) << "a list that fits is previewed upright";
  bool heading = false;
  for (const auto& text : recorder.texts) heading |= text.rfind("Kasse Januar 2024", 0) == 0;
  EXPECT_TRUE(heading);
}

// The cash book was previewed upright with its Text column cut, as only
// columns other than the flexible one counted as giving way.
TEST_F(BookingsPageTest, PrintOpensInLandscapeWhenUprightCutsTheText) {
  data::CBuchung booking = Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  booking.m_text =
      "Barverkauf von Büromaterial, Druckerpapier und Ordnern an die Nachbarpraxis laut "
      "Lieferschein und Kassenbon, Rest folgt";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  OpenPage(3);
  PrintRecorder recorder;
  page_->OnCommand(ui::kCmdPrint);
  EXPECT_EQ(recorder.shown, 1);
  EXPECT_TRUE(recorder.landscape);
}

TEST_F(BookingsPageTest, PrintGoesIntoBothProgramDocumentsByDefault) {
  Store(kCash, kRevenue, 500, Date(5, 1, 2024));
  OpenPage(3);
  page_->OnCommand(ui::kCmdPrint);
  EXPECT_FALSE(printing::GetPortraitPrintDocument().Items().empty());
  EXPECT_FALSE(printing::GetLandscapePrintDocument().Items().empty());
  printing::GetPortraitPrintDocument().Clear();
  printing::GetLandscapePrintDocument().Clear();
}

TEST_F(BookingsPageTest, RegistersPagesTwoThreeAndFour) {
  std::vector<int> pages;
  RegisterBookingsPages([&pages](int page, std::function<ui::CMainChildDlg*()> builder) {
    pages.push_back(page);
    std::unique_ptr<ui::CMainChildDlg> built(builder());
    EXPECT_NE(dynamic_cast<CBuchenDlg*>(built.get()), nullptr);
  });
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(BookingsPageMode(), kModeOtherBookings);
  EXPECT_EQ(BuildBookingsPage(7), nullptr);
}

}  // namespace
}  // namespace bookings
