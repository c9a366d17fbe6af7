// The scan dialog with a stand-in scanner that delivers made-up pages.
#include "printing/scan_dlg.h"
#include "foundation/folders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/scanner.h"
#include "printing/core/scan_pages.h"
#include "printing/pdf_document.h"
#include "printing/print_services.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/qt_user_interface.h"

namespace printing {
namespace {

// TALDOR_HOME must be set, since a std::string cannot be built from the null pointer getenv
// returns for a missing variable.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// Delivers `pagesPerPass` pages of A5 size at 100 dpi per pass (a grey
// stripe on light grey paper), or the given status without pages.
class FakeScanner : public platform::IScannerBackend {
 public:
  platform::ScanResult Acquire(const platform::ScanProgress& progress,
                               const std::atomic<int>& cancel) override {
    // Counted before the status is looked at, so a pass that fails counts too.
    ++passes;
    platform::ScanResult result;
    result.status = status;
    if (status != platform::ScanStatus::kOk) return result;
    for (int p = 0; p < pagesPerPass; ++p) {
      // Cancelling is looked at before each page and drops the pages already made, so a cancelled
      // pass delivers none.
      if (cancel.load()) {
        result.status = platform::ScanStatus::kCancelled;
        result.pages.clear();
        return result;
      }
      platform::ScannedPage page;
      // A5 is 148 by 210 mm, which at 100 dots per inch is 583 by 827 pixels.
      page.width = 583;
      page.height = 827;
      page.channels = channels;
      page.xResolution = page.yResolution = 100;
      const size_t row = static_cast<size_t>(page.width) * channels;
      // Every sample is 225, whatever the number of channels, which makes an even light grey. The
      // next line darkens row 100 in full; its place near the top is how the tests tell which way
      // up a page is.
      page.pixels.assign(row * page.height, 225);
      for (size_t x = 0; x < row; ++x) page.pixels[100 * row + x] = 80;
      // Reported once per page: five pages give 20, 40, 60, 80 and 100 percent.
      progress(1, 100 * (p + 1) / pagesPerPass);
      result.pages.push_back(std::move(page));
    }
    return result;
  }
  platform::ScanStatus status = platform::ScanStatus::kOk;
  int pagesPerPass = 1;
  int channels = 3;
  int passes = 0;
};

// The scanner is a member and is registered by address, so TearDown must unregister it before the
// fixture goes.
class ScanDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPrintServices();
    ui::InstallQtUserInterface();
    platform::SetScannerBackend(&scanner);
  }
  void TearDown() override { platform::SetScannerBackend(nullptr); }

  int PdfPages(const std::string& path) {
    PdfMemDocument pdf;
    // -1 keeps a missing or unreadable file apart from one without pages.
    if (!pdf.Load(path)) return -1;
    return pdf.GetPageCount();
  }

  FakeScanner scanner;
};

TEST_F(ScanDlgTest, FlatbedPagesAfterYesYesNoGiveAThreePagePdf) {
  const std::string pdf = Home() + "scan-flatbed.pdf";
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgScan, [&](ui::CNewDialog& dialog) {
    auto& scan = dynamic_cast<CUniScanDlg&>(dialog);
    ui::ScriptedAnswers::RunPostedCommands();  // the scan that starts at once, when still waiting
    EXPECT_EQ(scan.m_nPageCount, 3);
    EXPECT_TRUE(scan.GetDlgItem(ui::kIdOk)->isEnabled());
    EXPECT_EQ(ui::GetWindowCaption(scan.GetDlgItem(kIdScanCaption)), "Seite 1 von 3");
    // Here -1 goes forward, from page 1 to page 2.
    scan.OnPageStep(-1);
    EXPECT_EQ(ui::GetWindowCaption(scan.GetDlgItem(kIdScanCaption)), "Seite 2 von 3");
    EXPECT_EQ(scan.m_printDoc.Items().size(), 1u) << "the shown page's picture";
    scan.OnCommand(ui::kIdOk);
    return ui::kIdOk;
  });
  // A pass that brings a single page is followed by the question. Two times yes and then no make
  // three passes of one page each.
  answers.AnswerMessage(ui::kIdYes, "Weitere Seite scannen?");
  answers.AnswerMessage(ui::kIdYes, "Weitere Seite scannen?");
  answers.AnswerMessage(ui::kIdNo, "Weitere Seite scannen?");
  std::string folder;
  {
    CUniScanDlg dialog(pdf);
    EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(answers.Problems().empty()) << answers.Problems().front();
    EXPECT_EQ(scanner.passes, 3);
    EXPECT_EQ(PdfPages(pdf), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::filesystem::exists(ScanPageFilePath(dialog.m_strFolder, i))) << i;
    }
    // The name is copied out because the dialog ends with this block, and its folder is to be gone
    // after that.
    folder = dialog.m_strFolder;
    // The pages lie in a folder of this dialog's own below the tmp folder.
    EXPECT_NE(folder, foundation::GetTmpFilePath(""));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(folder.rfind(foundation::GetTmpFilePath("scan-"), 0), 0u) << folder;
  }
  // Regression: the page images stayed in the tmp folder after use.
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(ScanDlgTest, FeederPassAsksNothing) {
  // Several pages in one pass mean a feeder, after which there is no question. No answer is
  // scripted, so a message box would show up as a problem.
  scanner.pagesPerPass = 5;
  const std::string pdf = Home() + "scan-feeder.pdf";
  CUniScanDlg dialog(pdf);
  ASSERT_TRUE(dialog.Create());
  ui::ScriptedAnswers answers;
  dialog.OnCommand(kCmdScanAgain);
  ui::ScriptedAnswers::RunPostedCommands();  // the posted first scan is dropped or runs alone
  // Five and not ten: the scan posted on opening must not add a second set of pages to the one
  // started by hand.
  EXPECT_EQ(dialog.m_nPageCount, 5);
  EXPECT_TRUE(answers.Problems().empty());
  dialog.OnOK();
  EXPECT_EQ(PdfPages(pdf), 5);
}

TEST_F(ScanDlgTest, NoScannerDisablesScanningAndWritesNoPdf) {
  // The scanner reports the status without pages. The dialog remembers it, disables OK and
  // scanning again, and shows its notice.
  scanner.status = platform::ScanStatus::kNoScanner;
  const std::string pdf = Home() + "scan-none.pdf";
  CUniScanDlg dialog(pdf);
  ASSERT_TRUE(dialog.Create());
  dialog.OnCommand(kCmdScanAgain);
  EXPECT_TRUE(dialog.m_bNoScanner);
  EXPECT_EQ(dialog.m_nPageCount, 0);
  EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
  EXPECT_FALSE(dialog.GetDlgItem(static_cast<int>(kCmdScanAgain))->isEnabled());
  // isHidden looks at the control's own state, so the check does not need the dialog to be on
  // screen.
  EXPECT_FALSE(dialog.GetDlgItem(kIdScanNoScanner)->isHidden());
  // Return sends OK though it is disabled: without a page nothing ends the
  // dialog, so no PDF that was never written is attached.
  ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
  EXPECT_FALSE(dialog.IsEnded());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Regression: OK ended the dialog even when the PDF could not be written,
// and the caller then attached a file that did not exist.
TEST_F(ScanDlgTest, OkWithAnUnwritablePdfSaysSoAndStaysOpen) {
  // The folder does not exist, so scanning works but writing the PDF fails.
  const std::string pdf = Home() + "no/such/folder/scan.pdf";
  CUniScanDlg dialog(pdf);
  ASSERT_TRUE(dialog.Create());
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdNo, "Weitere Seite scannen?");
  answers.AnswerMessage(ui::kIdOk, "Fehler beim Erstellen der Pdf-Datei");
  dialog.OnCommand(kCmdScanAgain);
  ui::ScriptedAnswers::RunPostedCommands();
  ASSERT_EQ(dialog.m_nPageCount, 1);
  // OK tries to write first and ends the dialog only on success; here it must show the scripted
  // error and stay open.
  dialog.OnOK();
  EXPECT_FALSE(dialog.IsEnded());
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems().front();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ScanDlgTest, TurnAndImproveRewriteTheShownPage) {
  CUniScanDlg dialog(Home() + "scan-turn.pdf");
  ASSERT_TRUE(dialog.Create());
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdNo);
  dialog.OnCommand(kCmdScanAgain);
  ASSERT_EQ(dialog.m_nPageCount, 1);
  // The commands rewrite the page's file in place, so each state is loaded anew from the same
  // path.
  const QString path = QString::fromStdString(ScanPageFilePath(dialog.m_strFolder, 0));
  QImage before(path);
  ASSERT_FALSE(before.isNull());
  EXPECT_LT(qGray(before.pixel(10, 100)), 128) << "stripe at the top";
  dialog.OnCommand(kCmdScanTurn);
  QImage turned(path);
  // A half turn moves row 100 to height - 1 - 100: on a page 827 rows high, from 100 to 726.
  EXPECT_LT(qGray(turned.pixel(10, turned.height() - 101)), 128) << "stripe at the bottom";
  EXPECT_GT(qGray(turned.pixel(10, 100)), 200);
  EXPECT_LT(qGray(turned.pixel(5, 5)), 240) << "grey paper before improving";
  dialog.OnCommand(kCmdScanImprove);
  QImage improved(path);
  // The mask removes the alpha byte, which QImage::pixel returns along with the colour.
  EXPECT_EQ(improved.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu) << "background whitened";
  EXPECT_LT(qGray(improved.pixel(10, improved.height() - 101)), 128) << "stripe kept";
}

TEST_F(ScanDlgTest, ImproveLeavesGreyPagesAlone) {
  // One channel makes the saved page a grey image. Its format is checked before improving, so the
  // test cannot pass on a colour page by mistake.
  scanner.channels = 1;
  CUniScanDlg dialog(Home() + "scan-grey.pdf");
  ASSERT_TRUE(dialog.Create());
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdNo);
  dialog.OnCommand(kCmdScanAgain);
  ASSERT_EQ(dialog.m_nPageCount, 1);
  const QString path = QString::fromStdString(ScanPageFilePath(dialog.m_strFolder, 0));
  const QImage before(path);
  ASSERT_EQ(before.format(), QImage::Format_Grayscale8);
  dialog.OnCommand(kCmdScanImprove);
  EXPECT_EQ(QImage(path), before) << "grey page unchanged";
}

TEST_F(ScanDlgTest, ScanDocumentToPdfReturnsThePathOnlyOnOk) {
  // Two pages per pass also keep the question for another page away, so the script needs only the
  // two dialogs.
  scanner.pagesPerPass = 2;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgScan, [](ui::CNewDialog& dialog) {
    // The first scan is a posted command and has to run before OK, which does nothing while there
    // is no page.
    ui::ScriptedAnswers::RunPostedCommands();
    dialog.OnCommand(ui::kIdOk);
    return ui::kIdOk;
  });
  // The second dialog is cancelled, for which the caller gets an empty path instead of a file
  // name.
  answers.AnswerDialog(kDlgScan, [](ui::CNewDialog&) { return ui::kIdCancel; });
  const std::string path = ScanDocumentToPdf(nullptr);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.size() - 8), "_tmp.pdf") << path;
  EXPECT_EQ(PdfPages(path), 2) << path;
  EXPECT_EQ(ScanDocumentToPdf(nullptr), "");
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(ScanDlgTest, ProgressShowsTheStateAndCountsCancels) {
  CScanProgressDlg progress(nullptr);
  ASSERT_TRUE(progress.Create());
  QWidget* line = progress.GetDlgItem(kIdScanProgressText);
  ASSERT_NE(line, nullptr);
  // States 1 and 4 show the transfer text and 2 the processing text; an unknown state leaves the
  // line as it was, its percentage included. 250 percent is held at 100.
  struct Case {
    int status, percent;
    std::string expected;
  } cases[] = {
      {1, 40, "Daten werden übertragen (40% fertig)"},
      {2, 100, "Daten werden verarbeitet (100% fertig)"},
      {3, 10, "Daten werden verarbeitet (100% fertig)"},  // unknown state: unchanged
      {4, 250, "Daten werden übertragen (100% fertig)"},
  };
  for (const auto& c : cases) {
    progress.ShowProgress(c.status, c.percent);
    EXPECT_EQ(ui::GetWindowCaption(line), c.expected) << c.status;
  }
  // Cancelling is only a request to the running scan: it is counted, and the window remains.
  progress.OnCommand(ui::kIdCancel);
  EXPECT_EQ(progress.CancelCount(), 1);
  EXPECT_FALSE(progress.IsEnded()) << "stays until the scan ends";
}

}  // namespace
}  // namespace printing
