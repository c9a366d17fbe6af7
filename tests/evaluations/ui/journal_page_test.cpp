// The journal page driven by its command ids: the bookings of the period
// with their totals, the search results, editing and deleting, marking,
// printing into the print documents and the list file's bytes.
#include "evaluations/journal_page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "data/booking_filter.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "evaluations/datev_dlg.h"
#include "evaluations/journal_pages.h"
#include "foundation/file_helpers.h"
#include "foundation/program_settings.h"
#include "printing/core/print_documents.h"
#include "printing/core/print_item.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"
#include "tests/support/list_cell_image.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"

namespace evaluations {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A pipe where an export file would be, gone again with this object: the
// export writes into it as into any file that is no regular one.
// `atFirstBytes` runs once the export has begun to write; the pipe holds
// one page, so an export longer than that waits for it. Everything written
// is read.
class ExportPipe {
 public:
  ExportPipe(const std::string& path, std::function<void()> atFirstBytes) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    capacity_ = ::fcntl(fd_, F_SETPIPE_SZ, 4096);
    reader_ = std::thread([this, atFirstBytes = std::move(atFirstBytes)] {
      pollfd wait{fd_, POLLIN, 0};
      while (!stop_ && ::poll(&wait, 1, 50) <= 0) {
      }
      if (stop_) return;
      atFirstBytes();
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      char chunk[4096];
      ssize_t n;
      while ((n = ::read(fd_, chunk, sizeof chunk)) > 0)
        bytes_.append(chunk, static_cast<size_t>(n));
    });
  }
  ~ExportPipe() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  ExportPipe(const ExportPipe&) = delete;
  ExportPipe& operator=(const ExportPipe&) = delete;

  // What the pipe holds at most before a writer waits (-1: no pipe).
  int Capacity() const { return capacity_; }
  // Everything written, once the writer has closed the pipe.
  std::string Bytes() {
    if (reader_.joinable()) reader_.join();
    return bytes_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int capacity_ = -1;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread reader_;
};

class JournalPageTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    foundation::GetSharedPeriod() = foundation::CPeriod(20240101u, 20240131u);
    data::GetBookingSearchFilter().Reset();
  }
  void TearDown() override {
    page_.reset();
    ui::ResetLookToDefaults();
    BookingBookTest::TearDown();
  }

  CJournalDlg& OpenPage(int pageNumber = 7) {
    page_.reset(static_cast<CJournalDlg*>(BuildJournalPage(pageNumber)));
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

  std::unique_ptr<CJournalDlg> page_;
};

TEST_F(JournalPageTest, ListsThePeriodsBookingsOfAllAccountsInDateOrder) {
  Store(kCash, kRevenue, 123456, Date(31, 12, 2023));
  const auto late = Store(kBank, kOffice, -1001, Date(20, 1, 2024), 2);
  const auto early = Store(kCash, kRevenue, 1999, Date(2, 1, 2024), 1);
  Store(kCash, kRevenue, 5, Date(1, 2, 2024));

  OpenPage(7);
  ASSERT_EQ(List().GetItemCount(), 2);
  EXPECT_EQ(RowOf(early.GetRecordId()), 0);
  EXPECT_EQ(RowOf(late.GetRecordId()), 1);
  EXPECT_EQ(Cell(0, kJournalColAmount), "19,99");
  EXPECT_EQ(Cell(1, kJournalColAmount), "-10,01");
  EXPECT_EQ(Total(kJournalColText), "2 Buchungen");
  EXPECT_EQ(Total(kJournalColAmount), "") << "journal mode shows no sums";
}

// Fault guarded: the journal kept the receipt image of a booking naming a
// document file in its table but drew it in no column. The document column
// now draws image 22 of the list's pictures in such a row, and nothing in
// a row without a receipt.
TEST_F(JournalPageTest, TheReceiptImageIsDrawnInTheDocumentCell) {
  // The row pictures as the program sets them at start (the account symbols).
  ui::SetUiResourceId(8, static_cast<int>(ui::kBmpSymbols));
  const int32_t receipt =
      Store(kCash, kOffice, -500, Date(5, 1, 2024), 7, "quittung.pdf").GetRecordId();
  const int32_t plain = Store(kCash, kOffice, -300, Date(6, 1, 2024), 8).GetRecordId();
  OpenPage(7);
  List().resize(900, 300);
  const int column = page_->Model().PositionOf(kJournalColDocument);
  ASSERT_GE(column, 0);
  EXPECT_EQ(List().Table().GetSecondImage(RowOf(receipt)), static_cast<uint32_t>(22 + 1));
  EXPECT_GT(taldor::test::CellImageInk(List(), RowOf(receipt), column), 20)
      << "the receipt image is drawn";
  EXPECT_EQ(taldor::test::CellImageInk(List(), RowOf(plain), column), 0)
      << "no image without a receipt";
}

TEST_F(JournalPageTest, StepKeysMoveThePeriodAndRefill) {
  Store(kCash, kRevenue, 100, Date(2, 1, 2024));
  Store(kCash, kRevenue, 200, Date(2, 2, 2024));
  Store(kCash, kRevenue, 300, Date(3, 2, 2024));
  OpenPage(7);
  ASSERT_EQ(List().GetItemCount(), 1);
  ASSERT_TRUE(foundation::GetSharedPeriod().Step(true));
  page_->OnPeriodStepped();
  EXPECT_EQ(List().GetItemCount(), 2);
  EXPECT_EQ(Total(kJournalColText), "2 Buchungen");
}

TEST_F(JournalPageTest, SearchResultsModeSumsTheSelectedRows) {
  Store(kCash, kRevenue, 1000, Date(2, 1, 2023));
  Store(kBank, kRevenue, -1000, Date(2, 6, 2024));
  Store(kBank, kRevenue, 7000, Date(3, 6, 2024));
  Store(kBank, kRevenue, 7000, Date(3, 1, 2024));
  Store(kCash, kRevenue, 1000, Date(4, 7, 2024));
  data::GetBookingSearchFilter().m_amount = 1000;

  OpenPage(8);
  EXPECT_EQ(page_->Mode(), kJournalModeSearch);
  ASSERT_EQ(List().GetItemCount(), 3) << "the period does not limit the search";
  EXPECT_EQ(Total(kJournalColAmount), "10,00");
  EXPECT_EQ(Total(kJournalColText), "3 Buchungen");
  Select({0, 1});
  page_->UpdateTotals();
  EXPECT_EQ(Total(kJournalColAmount), "0,00") << "two selected";
  EXPECT_EQ(Total(kJournalColText), "2 Buchungen");
  Select({1});
  page_->UpdateTotals();
  EXPECT_EQ(Total(kJournalColAmount), "10,00") << "one selected row sums all";
  EXPECT_EQ(Total(kJournalColText), "3 Buchungen");
}

TEST_F(JournalPageTest, EditMovingTheBookingOutOfThePeriodSwitchesToItsMonth) {
  const auto booking = Store(kCash, kRevenue, 100, Date(5, 1, 2024));
  OpenPage(7);
  dialogs_.booking = [](data::BookingDialogValues& values) {
    values.date = foundation::CDate(10, 2, 2024);
    return true;
  };
  Select({0});
  page_->OnCommand(ui::kCmdEditBookings);
  const foundation::CPeriod& period = foundation::GetSharedPeriod();
  EXPECT_EQ(period.m_dateFrom.GetYmdValue(), 20240201);
  EXPECT_EQ(period.m_dateTo.GetYmdValue(), 20240229) << "leap year";
  const int row = RowOf(booking.GetRecordId());
  ASSERT_GE(row, 0);
  EXPECT_TRUE(List().IsRowSelected(row));
}

TEST_F(JournalPageTest, TheCardsEditKeepsTheDialogOpenWhileAnotherProgramHoldsTheBook) {
  // Fault guarded: the write refused by the other program's lock closed the
  // booking dialog, and what was typed was lost.
  const auto booking = Store(kCash, kRevenue, 100, Date(5, 1, 2024));
  OpenPage(7);
  std::unique_ptr<taldor::test::ForeignLock> foreign;
  int oks = 0;
  dialogs_.cardEdit = true;
  dialogs_.booking = [&](data::BookingDialogValues& values) {
    if (++oks == 1) {
      foreign = std::make_unique<taldor::test::ForeignLock>(data::GetBookStore().GetFileName());
      values.text = "Kasse gezählt";
      return true;
    }
    EXPECT_EQ(values.text, "Kasse gezählt") << "what was typed is still there";
    foreign->Release();
    return true;
  };
  Select({0});
  ui_.messages.clear();
  page_->OnCommand(ui::kCmdShowBooking);
  ASSERT_TRUE(foreign && foreign->Locked());
  EXPECT_EQ(oks, 2) << "OK was pressed again in the open dialog";
  EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_EQ(Load(booking.GetRecordId()).m_text, "Kasse gezählt");
}

TEST_F(JournalPageTest, DeleteAsksAndRemovesTheSelectedRows) {
  Store(kCash, kRevenue, 100, Date(5, 1, 2024));
  const auto second = Store(kCash, kRevenue, 200, Date(6, 1, 2024));
  OpenPage(7);
  Select({1});
  ui_.answer = 2;
  page_->OnCommand(ui::kCmdDeleteBookings);
  EXPECT_EQ(List().GetItemCount(), 2) << "cancelled";
  ui_.answer = 1;
  page_->OnCommand(ui::kCmdDeleteBookings);
  EXPECT_EQ(List().GetItemCount(), 1);
  EXPECT_FALSE(Exists(second.GetRecordId()));
  EXPECT_EQ(Total(kJournalColText), "1 Buchung");
}

// The journal's marking leaves a booking that another program keeps
// saving as that program saved it, and tells it as a change left undone (a
// second store on the book).
TEST_F(JournalPageTest, AMarkingLeftUndoneIsToldAsAChange) {
  const auto a = Store(kCash, kRevenue, 100, Date(5, 1, 2024));
  const auto b = Store(kCash, kOffice, -200, Date(6, 1, 2024));
  OpenPage(7);
  Select({0, 1});
  ui_.messages.clear();
  {
    taldor::test::SavesMeanwhile<data::CBuchung> other(
        path_, b.GetRecordId(), 99,
        [](data::CBuchung& theirs, int n) { theirs.m_text = "Fremd " + std::to_string(n); });
    page_->OnCommand(ui::kCmdMarkBookings);
  }
  EXPECT_NE(Load(a.GetRecordId()).m_marking, 0);
  EXPECT_EQ(Load(b.GetRecordId()).m_marking, 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  taldor::test::ExpectToldAsAChangeLeftUndone(ui_.MessageTexts().front(), "Fremd");
}

TEST_F(JournalPageTest, MarkingMarksAllSelectedThenUnmarks) {
  const auto a = Store(kCash, kRevenue, 100, Date(5, 1, 2024));
  const auto b = Store(kCash, kOffice, -200, Date(6, 1, 2024));
  OpenPage(7);
  Select({0, 1});
  page_->OnCommand(ui::kCmdMarkBookings);
  EXPECT_NE(Load(a.GetRecordId()).m_marking, 0);
  EXPECT_NE(Load(b.GetRecordId()).m_marking, 0);
  EXPECT_NE(List().Table().GetRowColor(0), 0xFFFFFFu);
  page_->OnCommand(ui::kCmdMarkBookings);
  EXPECT_EQ(Load(a.GetRecordId()).m_marking, 0);
  EXPECT_EQ(Load(b.GetRecordId()).m_marking, 0);
}

TEST_F(JournalPageTest, PrintFillsBothPrintDocumentsWithTheTitleAndRows) {
  Store(kCash, kRevenue, 4711, Date(5, 1, 2024));
  OpenPage(7);
  page_->OnCommand(ui::kCmdPrint);
  const std::string title = page_->GetPrintTitle();
  EXPECT_EQ(title.rfind("Journal ", 0), 0u) << title;
  for (bool landscape : {false, true}) {
    const printing::CPrintDocument& document =
        landscape ? printing::GetLandscapePrintDocument() : printing::GetPortraitPrintDocument();
    bool hasTitle = false;
    bool hasAmount = false;
    for (const auto& item : document.Items()) {
      if (!item) continue;
      if (item->m_strText.find(title) != std::string::npos) hasTitle = true;
      if (item->m_strText.find("47,11") != std::string::npos) hasAmount = true;
    }
    EXPECT_TRUE(hasTitle) << landscape;
    EXPECT_TRUE(hasAmount) << landscape;
    EXPECT_TRUE(document.m_bookmarkTitles.empty()) << "no documents appended";
  }
}

TEST_F(JournalPageTest, SearchPrintTitleCutsTheDescription) {
  data::GetBookingSearchFilter().m_searchText = std::string(60, 'x');
  OpenPage(8);
  const std::string title = page_->GetPrintTitle();
  const std::string described = data::GetBookingSearchFilter().Describe();
  EXPECT_EQ(title, described.substr(0, 40) + "...   (" + data::GetBookFileTitle() + ")");
}

TEST_F(JournalPageTest, ListFileIsQuotedCsvOrPlainTextInWindows1252) {
  auto booking = Store(kCash, kOffice, -1234, Date(5, 1, 2024));
  booking.m_text = "Bürobedarf; Papier";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  foundation::CStammdaten().PutGlobalInt("ColNetto", 0);
  foundation::CStammdaten().PutGlobalInt("Trennzeichen", 1);
  OpenPage(7);
  data::test::FakeUserInterface saving;

  saving.fileDialogAnswer = data::test::BookPath("journal.csv");
  page_->OnCommand(ui::kCmdExportCsv);
  const std::string date = Date(5, 1, 2024).Format();
  const std::string account = data::FormatAccountNumber(kCash);
  const std::string contra = data::FormatAccountNumber(kOffice);
  EXPECT_EQ(ReadBytes(saving.fileDialogAnswer),
            "\"Datum\";\"Beleg\";\"Konto\";\"Gegenkto.\";\"Betrag\";\"MwSt.\";\"Buchungstext\"\r\n"
            "\"" +
                date + "\";\"\";\"" + account + "\";\"" + contra +
                "\";\"-12,34\";\"\";\"B\xFCrobedarf; Papier\"\r\n");

  saving.fileDialogAnswer = data::test::BookPath("journal.TXT");
  page_->OnCommand(ui::kCmdExportCsv);
  EXPECT_EQ(ReadBytes(saving.fileDialogAnswer),
            "Datum;Beleg;Konto;Gegenkto.;Betrag;MwSt.;Buchungstext\r\n" + date + ";;" + account +
                ";" + contra + ";-12,34;;B\xFCrobedarf  Papier\r\n");
}

TEST_F(JournalPageTest, PrintWithDocumentsSetsBookmarksPerDocument) {
  MakeDocument("rechnung.pdf");
  MakeDocument("quittung.pdf");
  Store(kCash, kRevenue, 100, Date(5, 1, 2024), 12, "rechnung.pdf");
  Store(kCash, kRevenue, 200, Date(6, 1, 2024), 0, "quittung.pdf");
  Store(kCash, kRevenue, 300, Date(7, 1, 2024));
  OpenPage(7);
  page_->OnCommand(ui::kCmdPrintWithDocuments);
  const printing::CPrintDocument& portrait = printing::GetPortraitPrintDocument();
  EXPECT_EQ(portrait.m_bookmarkTitles,
            (std::vector<std::string>{"Beleg 12", "Beleg quittung.pdf"}));
  ASSERT_EQ(portrait.m_bookmarkPages.size(), 2u);
  EXPECT_GE(portrait.m_bookmarkPages[0], 2u);
  EXPECT_GE(portrait.m_bookmarkPages[1], portrait.m_bookmarkPages[0]);
}

// The export was written under the book's name whatever name the user typed
// in the save dialog; it now goes where the user said.
TEST_F(JournalPageTest, TextExportWritesTheFileTheUserChose) {
  Store(kCash, kOffice, -1234, Date(5, 1, 2024), 3);
  foundation::CStammdaten().PutGlobalInt("Trennzeichen", 1);
  OpenPage(7);
  data::test::FakeUserInterface saving;
  std::filesystem::create_directories(data::test::BookPath("export"));
  saving.fileDialogAnswer = data::test::BookPath("export/anders.csv");
  {
    ui::ScriptedAnswers cancel;
    cancel.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
    page_->OnCommand(kJournalCmdTextExport);
  }
  EXPECT_TRUE(std::filesystem::is_empty(data::test::BookPath("export"))) << "cancelled";
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  page_->OnCommand(kJournalCmdTextExport);
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  const std::string written = ReadBytes(saving.fileDialogAnswer);
  EXPECT_EQ(written.substr(0, written.find("\r\n")),
            "DATUM;BELEG;KONTO;GEGENKTO.;BETRAG;MWST.;BUCHUNGSTEXT");
  EXPECT_NE(written.find(";3;"), std::string::npos) << written;
  EXPECT_NE(written.find(";-12,34;"), std::string::npos) << written;
  ASSERT_FALSE(saving.messages.empty());
  EXPECT_EQ(saving.messages.back().second, 64u);
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptTextExportFolder),
            foundation::GetFolderFromPath(saving.fileDialogAnswer));
}

// The text export stored its folder in the book before it read the book:
// under a hold the user was told of a change never made ("Änderung nicht
// gespeichert"), and that message silenced the one saying the book was not
// read, so no file came and no word that none did. Now a short hold gives
// the file and a long one the single message; the folder is kept once the
// file is made.
TEST_F(JournalPageTest, ATextExportUnderAHeldBookGivesTheFileOrOneMessage) {
  Store(kCash, kOffice, -1234, Date(5, 1, 2024), 3);
  OpenPage(7);
  std::filesystem::create_directories(data::test::BookPath("export"));
  const std::string target = data::test::BookPath("export/journal.csv");
  for (const taldor::test::HoldCase& c : taldor::test::kHoldWithinAndPastTheWait) {
    SCOPED_TRACE(c.what);
    data::test::FakeUserInterface saving;
    saving.fileDialogAnswer = target;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    taldor::test::RunWhileHeld(data::GetBookStore().GetFileName(), c.holdMs,
                               [&] { page_->OnCommand(kJournalCmdTextExport); });
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(std::filesystem::exists(target), c.done);
    const std::vector<std::string> shown = saving.MessageTexts();
    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? "" : shown[0]);
    EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    EXPECT_EQ(data::GetOptionCache().GetString(data::kOptTextExportFolder),
              c.done ? foundation::GetFolderFromPath(target) : "");
    std::filesystem::remove(target);
    data::GetOptionCache().SetString(data::kOptTextExportFolder, "");
  }
}

// The folder of a made export is kept quietly: while another program holds
// its setting from the export file's write on, the file is made and the
// user, who changed nothing, hears only that it was.
TEST_F(JournalPageTest, AHeldFolderSettingAfterTheTextExportIsWrittenIsNotTold) {
  {
    data::StoreOperation operation(data::GetBookStore());
    for (int i = 0; i < 200; ++i) Store(kCash, kOffice, -1234, Date(5, 1, 2024), i + 1);
    ASSERT_TRUE(operation.Finish());
  }
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptTextExportFolder, "/"));
  const data::COptionItem folder = taldor::test::StoredOption(data::kOptTextExportFolder);
  OpenPage(7);
  ASSERT_EQ(List().GetItemCount(), 200);
  std::filesystem::create_directories(data::test::BookPath("export"));
  const std::string target = data::test::BookPath("export/pipe.csv");
  std::optional<taldor::test::RecordHold> hold;
  ExportPipe pipe(target, [&] { hold.emplace(folder); });
  ASSERT_GT(pipe.Capacity(), 0);
  data::test::FakeUserInterface saving;
  saving.fileDialogAnswer = target;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  data::EndUserAction();
  page_->OnCommand(kJournalCmdTextExport);
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  const std::string written = pipe.Bytes();
  ASSERT_TRUE(hold && hold->Locked());
  EXPECT_GT(written.size(), static_cast<size_t>(pipe.Capacity())) << "the export waited for it";
  EXPECT_EQ(written.rfind("DATUM\t", 0), 0u) << written.substr(0, 80);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 201);
  const std::vector<std::string> shown = saving.MessageTexts();
  ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
  EXPECT_NE(shown[0].find("erfolgreich"), std::string::npos) << shown[0];
}

// A journal whose walk over the book was cut short showed "0 Buchungen", as
// a month without bookings would; its totals line now says the book was not
// read, and the next fill counts again.
TEST_F(JournalPageTest, AJournalThatCouldNotReadTheBookSaysSo) {
  Store(kCash, kOffice, -1234, Date(5, 1, 2024), 3);
  {
    taldor::test::ForeignLock lock(data::GetBookStore().GetFileName(), 256);
    ASSERT_TRUE(lock.Locked());
    OpenPage(7);
  }
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(Total(kJournalColText), "Buch nicht gelesen");
  EXPECT_EQ(ui_.MessageTexts().size(), 1u) << "told once";
  page_->OnPeriodStepped();
  EXPECT_EQ(List().GetItemCount(), 1);
  EXPECT_EQ(Total(kJournalColText), "1 Buchung");
}

// A failed write of the list file or the text export was not reported, and
// the text export wrote over the chosen file in place, leaving it cut. Both
// now tell the failure once with the file's name and leave the old file.
TEST_F(JournalPageTest, AFailedExportWriteIsToldOnceAndLeavesTheOldFile) {
  for (int i = 0; i < 20; ++i) Store(kCash, kOffice, -1234, Date(5, 1, 2024), i + 1);
  OpenPage(7);
  data::test::FakeUserInterface saving;
  saving.fileDialogAnswer = data::test::BookPath("alt.csv");
  // The folder is the stored one, so the book itself is not written.
  ASSERT_TRUE(data::GetOptionCache().SetString(
      data::kOptTextExportFolder, foundation::GetFolderFromPath(saving.fileDialogAnswer)));
  const std::string old = "vorher\r\n";
  for (const unsigned command : {unsigned{ui::kCmdExportCsv}, unsigned{kJournalCmdTextExport}}) {
    std::ofstream(saving.fileDialogAnswer, std::ios::binary) << old;
    saving.fileErrors.clear();
    saving.messages.clear();
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    {
      taldor::test::ScopedFileSizeLimit full(64);
      page_->OnCommand(command);
    }
    answers.TakeProblems();
    ASSERT_EQ(saving.fileErrors.size(), 1u) << command;
    EXPECT_EQ(saving.fileErrors[0].first, saving.fileDialogAnswer) << command;
    EXPECT_TRUE(saving.messages.empty()) << "no success message after a failure";
    EXPECT_EQ(ReadBytes(saving.fileDialogAnswer), old) << command;
  }
}

TEST_F(JournalPageTest, NetColumnsToggleAndFollowVat) {
  Store(kCash, kRevenue, 119, Date(5, 1, 2024));
  foundation::CStammdaten().PutGlobalInt("ColNetto", 1);
  OpenPage(7);
  const size_t withNet = page_->Model().ShownColumns().size();
  page_->OnCommand(ui::kCmdToggleNetColumns);
  EXPECT_EQ(page_->Model().ShownColumns().size(), withNet - 2);
  EXPECT_EQ(List().GetColumnCount(), static_cast<int>(withNet - 2));
}

TEST_F(JournalPageTest, RegistersItsThreePages) {
  std::vector<int> pages;
  RegisterJournalPages([&](int page, std::function<ui::CMainChildDlg*()> builder) {
    pages.push_back(page);
    EXPECT_TRUE(builder);
  });
  EXPECT_EQ(pages, (std::vector<int>{7, 8, 13}));
  EXPECT_EQ(BuildJournalPage(5), nullptr);
  // Page 13 lists the bookings of the program-wide selection.
  delete BuildJournalPage(13);
  EXPECT_EQ(JournalPageMode(), kJournalModeSelection);
}

}  // namespace
}  // namespace evaluations
