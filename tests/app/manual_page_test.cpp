// The manual page: the files chosen by language with German as the
// fallback, the update text shown, the tab kept for the program run, and
// the manual handed to the desktop.
#include "app/manual_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "tests/app/app_test_support.h"
#include "ui/controls/core/list_font_size.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class DesktopUi : public test::RecordingUi {
 public:
  bool OpenWithDesktop(const std::string& path) override {
    opened.push_back(path);
    return answer;
  }
  std::vector<std::string> opened;
  bool answer = true;
};

class ManualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = fs::path(std::getenv("TALDOR_HOME")) / "program" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(program_ / "manual");
    foundation::SetProgramDirectory(program_.string());
    GetManualPageState() = ManualPageState();
  }
  void TearDown() override {
    foundation::SetProgramDirectory("");
    foundation::g_nLanguage = 0;
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(program_ / "manual" / name, std::ios::binary) << content;
  }
  std::string Path(const std::string& name) const { return (program_ / "manual" / name).string(); }

  DesktopUi ui_;
  fs::path program_;
};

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

TEST_F(ManualPageTest, MissingGermanFilesAreStillNamed) {
  const ManualFiles files = FindManualFiles(2);
  EXPECT_EQ(files.strManual, Path("manual_de.pdf"));
  EXPECT_EQ(files.strUpdate, Path("update_de.txt"));
}

TEST_F(ManualPageTest, PageShowsTheUpdateTextAndKeepsTheTab) {
  Write("manual_de.pdf", "%PDF");
  Write("update_de.txt", "Version 9\r\nNeu: Start\xE4nderung\r\n");  // Windows-1252
  controls::SetListFontSize(90);
  {
    CHandbuchDlg page;
    ASSERT_TRUE(page.Create());
    test::Pump();  // the posted load
    EXPECT_EQ(page.UpdateText(), "Version 9\nNeu: Startänderung\n");
    EXPECT_TRUE(page.IsManualViewShown());
    EXPECT_EQ(controls::GetListFontSize(), 120);
    page.SetTab(1);
    EXPECT_FALSE(page.IsManualViewShown());
    EXPECT_TRUE(page.OpenManualWithDesktop());
    EXPECT_EQ(ui_.opened, std::vector<std::string>{Path("manual_de.pdf")});
  }
  EXPECT_EQ(controls::GetListFontSize(), 90);
  EXPECT_EQ(GetManualPageState().nTab, 1);
  CHandbuchDlg again;
  ASSERT_TRUE(again.Create());
  test::Pump();
  EXPECT_FALSE(again.IsManualViewShown());
}

TEST_F(ManualPageTest, FailedHandOverIsReported) {
  Write("manual_de.pdf", "%PDF");
  ui_.answer = false;
  CHandbuchDlg page;
  ASSERT_TRUE(page.Create());
  test::Pump();
  EXPECT_FALSE(page.OpenManualWithDesktop());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].find(Path("manual_de.pdf")), std::string::npos);
}

TEST_F(ManualPageTest, WithoutAnyManualNothingIsOpened) {
  CHandbuchDlg page;
  ASSERT_TRUE(page.Create());
  test::Pump();
  EXPECT_FALSE(page.OpenManualWithDesktop());
  EXPECT_TRUE(ui_.opened.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(page.UpdateText(), "");
}

}  // namespace
}  // namespace app
