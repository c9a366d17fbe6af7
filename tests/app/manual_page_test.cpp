// The manual page: the files chosen by language with German as the
// fallback, the update text shown, the tab kept for the program run, and
// the manual handed to the desktop.
#include "app/manual_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "printing/core/manual_layout.h"
#include "printing/core/print_document.h"
#include "printing/pdf_viewer.h"
#include "tests/app/app_test_support.h"
#include "ui/controls/control_library.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/line_ctrl.h"
#include "ui/controls/list_ctrl.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Gives each test a program directory named after the test, so a manual written by one test is not
// found by another. TALDOR_HOME must be set, since its value goes straight into the path.
class ManualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static initialiser runs once per process, so the library is installed by the first test
    // and not again by later ones.
    static const bool installed = (controls::InstallControlLibrary(), true);
    (void)installed;
    program_ = fs::path(std::getenv("TALDOR_HOME")) / "program" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(program_ / "manual");
    foundation::SetProgramDirectory(program_.string());
    // The page state outlives every page; without this reset, the tab or reading position of an
    // earlier test would decide how the next page opens.
    GetManualPageState() = ManualPageState();
  }
  void TearDown() override {
    foundation::SetProgramDirectory("");
    foundation::g_nLanguage = 0;
  }
  // Binary mode keeps the bytes as given, which matters for tests that write \r\n and single
  // Windows-1252 bytes.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(program_ / "manual" / name, std::ios::binary) << content;
  }
  std::string Path(const std::string& name) const { return (program_ / "manual" / name).string(); }

  test::FakeUserInterface ui_;
  fs::path program_;
};

// The manual and the update text are looked up separately. Language 3 has only a French update
// text and so takes the German manual with it, language 1 is the reverse case, and language 6 has
// neither file and gets German for both.
TEST_F(ManualPageTest, FilesFallBackToGermanEachOnItsOwn) {
  Write("manual_de.pdf", "%PDF");
  Write("update_de.txt", "de");
  Write("update_fr.txt", "fr");
  Write("manual_nl.pdf", "%PDF");
  struct Case {
    int language;
    const char* manual;
    const char* update;
  } cases[] = {
      {0, "manual_de.pdf", "update_de.txt"},
      {3, "manual_de.pdf", "update_fr.txt"},
      {1, "manual_nl.pdf", "update_de.txt"},
      {6, "manual_de.pdf", "update_de.txt"},
  };
  for (const Case& c : cases) {
    const ManualFiles files = FindManualFiles(c.language);
    EXPECT_EQ(files.strManual, Path(c.manual)) << c.language;
    EXPECT_EQ(files.strUpdate, Path(c.update)) << c.language;
  }
}

// With nothing on disk the German paths still come back, so a returned path is no proof that the
// file exists.
TEST_F(ManualPageTest, MissingGermanFilesAreStillNamed) {
  const ManualFiles files = FindManualFiles(2);
  EXPECT_EQ(files.strManual, Path("manual_de.pdf"));
  EXPECT_EQ(files.strUpdate, Path("update_de.txt"));
}

TEST_F(ManualPageTest, PageShowsTheUpdateTextAndKeepsTheTab) {
  Write("update_de.txt", "Version 9\r\nNeu: Start\xE4nderung\r\n");  // Windows-1252
  // A size other than the page's own 120, so that the restore after the block can be seen.
  controls::SetListFontSize(90);
  {
    CHandbuchDlg page;
    ASSERT_TRUE(page.Create());
    test::Pump();  // the posted load
    // The byte E4 has become "ä" and each \r\n a single \n, so the text was both converted and
    // normalised on loading.
    EXPECT_EQ(page.UpdateText(), "Version 9\nNeu: Startänderung\n");
    EXPECT_TRUE(page.IsManualViewShown());
    // The separator under the tabs is a line, not the text "<line>".
    EXPECT_NE(dynamic_cast<ui::CLineCtrl*>(page.GetDlgItem(1340)), nullptr);
    EXPECT_EQ(controls::GetListFontSize(), 120);
    page.SetTab(1);
    EXPECT_FALSE(page.IsManualViewShown());
  }
  // The page is destroyed at the end of the block. That brings the list font size back to 90,
  // while the chosen tab stays in the state for the next page.
  EXPECT_EQ(controls::GetListFontSize(), 90);
  EXPECT_EQ(GetManualPageState().nTab, 1);
  CHandbuchDlg again;
  ASSERT_TRUE(again.Create());
  test::Pump();
  EXPECT_FALSE(again.IsManualViewShown());
}

// The built manual: chapters from its outline, a chapter's page reached by
// a double-click's GoToPage, and the reading position kept across visits.
TEST_F(ManualPageTest, ChaptersComeFromTheOutlineAndTheReadingPositionIsKept) {
  // Each "# " line starts a chapter, which gives the 3 that LayoutManual returns; the "% " line is
  // not counted. Sixty paragraphs per chapter push the second one past page 2, far enough down to
  // need scrolling.
  std::string source = "% Handbuch\n";
  for (const char* chapter : {"Start", "Buchen", "Konten"}) {
    source += std::string("# ") + chapter + "\n";
    for (int i = 0; i < 60; ++i) source += "Ein Absatz mit etwas Text, der Zeilen füllt.\n\n";
  }
  printing::CPrintDocument doc;
  ASSERT_EQ(printing::LayoutManual(source, doc), 3);
  ASSERT_TRUE(doc.SavePdfFile(Path("Handbuch.pdf")));
  EXPECT_EQ(FindManualFiles(0).strManual, Path("Handbuch.pdf"));

  int scrolled = 0;
  {
    CHandbuchDlg page;
    ASSERT_TRUE(page.Create());
    // Both pages get this same size, so their scroll positions are compared under equal
    // conditions.
    page.resize(900, 700);
    test::Pump();
    auto* list = dynamic_cast<controls::CNewListCtrl2*>(page.GetDlgItem(kIdManualChapters));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->QueryItemText(1, 0), "Buchen");
    // The item data holds the chapter's page number, the same one that column 1 shows as text.
    const int buchen = static_cast<int>(list->GetItemData(1));
    EXPECT_EQ(list->QueryItemText(1, 1), std::to_string(buchen));
    EXPECT_GT(buchen, 2);
    ASSERT_NE(page.Viewer(), nullptr);
    EXPECT_GT(page.Viewer()->m_nPageCount, buchen);
    // Leaves the manual tab first, so that the check below proves GoToPage switches back to it.
    page.SetTab(1);
    page.GoToPage(buchen);
    EXPECT_EQ(GetManualPageState().nTab, 0);
    // Page numbers start at 1 and scrolling at 0: page 4, for example, would begin after 3 slot
    // heights.
    EXPECT_EQ(page.Viewer()->m_nScrollPos, page.Viewer()->m_nSlotHeight * (buchen - 1));
    scrolled = page.Viewer()->m_nScrollPos;
    // A position of 0 would look like a fresh page and prove nothing about the position being
    // kept.
    ASSERT_GT(scrolled, 0);
  }
  CHandbuchDlg again;
  ASSERT_TRUE(again.Create());
  again.resize(900, 700);
  test::Pump();
  EXPECT_EQ(again.Viewer()->m_nScrollPos, scrolled);
}

// A missing manual is not an error for the user: the page opens without a message, with an empty
// chapter list and no pages in the viewer.
TEST_F(ManualPageTest, WithoutAnyManualTheViewAndChaptersStayEmpty) {
  CHandbuchDlg page;
  ASSERT_TRUE(page.Create());
  test::Pump();
  auto* list = dynamic_cast<controls::CNewListCtrl2*>(page.GetDlgItem(kIdManualChapters));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(page.Viewer()->m_nPageCount, 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(page.UpdateText(), "");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Qt's message handler is a plain function pointer and can't capture anything, so the handler and
// the test share this list. It lives as long as the process and has to be cleared before use.
std::vector<std::string>& CapturedWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

void CaptureWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
  CapturedWarnings().push_back(text.toStdString());
}

// Opening the manual page printed "QFont::setPointSizeF: Point size <= 0":
// the update view's font is given in pixels.
TEST_F(ManualPageTest, OpeningThePageGivesNoFontSizeWarning) {
  Write("update_de.txt", "Neu in dieser Version");
  CapturedWarnings().clear();
  // The handler is swapped only around the life of the page and put back before the checks. Left
  // installed, it would go on swallowing the Qt messages of later tests.
  const QtMessageHandler previous = qInstallMessageHandler(CaptureWarning);
  {
    CHandbuchDlg page;
    page.Create();
  }
  qInstallMessageHandler(previous);
  // Only the font size warning fails the test; other Qt messages caught meanwhile are tolerated.
  for (const std::string& warning : CapturedWarnings())
    EXPECT_EQ(warning.find("Point size"), std::string::npos) << warning;
}

}  // namespace
}  // namespace app
