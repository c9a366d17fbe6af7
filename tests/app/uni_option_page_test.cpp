// The program-wide options page (page 100): reached from the "Ansicht"
// menu, its tiles run their commands when their links are clicked, and
// "Zurück" returns to the page it came from.
#include "app/uni_option_page.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include "app/list_fontsize_dlg.h"
#include "app/main_frame.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "foundation/program_settings.h"
#include "tests/app/app_test_support.h"
#include "ui/controls/control_library.h"
#include "ui/controls/option_ctrl.h"
#include "ui/framework/page_history.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/popup_menu.h"
#include "tests/support/scripted_answers.h"

namespace app {
namespace {

class UniOptionPageTest : public test::ProgramStartTest {
 protected:
  // The settings are written before InitInstance so that the start-up finds them. If InitInstance
  // fails, the assertion ends SetUp, the test body is skipped and frame_ stays null, but TearDown
  // still runs and needs app_, which is already set by then.
  void SetUp() override {
    ProgramStartTest::SetUp();
    // The static initialiser runs the installation once per process, however many tests use this
    // fixture.
    static const bool installed = (controls::InstallControlLibrary(), true);
    (void)installed;
    foundation::CStammdaten settings;
    settings.PutGlobal("Fullscreen", "0");
    settings.PutLocal("LastChild", "3");
    RegisterPageBuilder(ui::kOptionsPage, [] { return CreateUniOptionPage(); });
    app_ = std::make_unique<Cpelmo2App>("");
    ASSERT_TRUE(app_->InitInstance());
    frame_ = app_->MainFrame();
    frame_->resize(1200, 800);
    frame_->show();
  }
  // The window goes before the application that made it, and Pump handles what is still queued
  // before the builder is withdrawn. The builder is registered outside the fixture, so it would
  // otherwise remain for later tests.
  void TearDown() override {
    app_->DestroyMainWindow();
    app_.reset();
    test::Pump();
    RegisterPageBuilder(ui::kOptionsPage, nullptr);
  }
  // The cast gives null when another page is showing, so a non-null result is itself the proof
  // that the options page is open.
  CUniOptionDlg* OptionsPage() const {
    return dynamic_cast<CUniOptionDlg*>(frame_->CurrentFramePage());
  }

  test::FakeUserInterface ui_;
  std::unique_ptr<Cpelmo2App> app_;
  // Not owned: the application destroys the window, so the pointer must not be used after
  // DestroyMainWindow.
  CMainFrame* frame_ = nullptr;
};

TEST_F(UniOptionPageTest, AnsichtMenuOpensThePageAndBackReturns) {
  // The "Ansicht" drop-down (menu 235) offers the page.
  const int before = frame_->CurrentPage();
  {
    // The choice is scripted before the menu is tracked, as tracking asks for an answer at once.
    // The block ends the script's life before the page is examined.
    ui::ScriptedAnswers answers;
    answers.ChooseMenuEntry("Programmoptionen...");
    ASSERT_TRUE(ui::TrackMetroMenuResource(235, frame_, 10, 10));
    test::Pump();
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
  ASSERT_NE(OptionsPage(), nullptr);
  EXPECT_EQ(frame_->CurrentPage(), ui::kOptionsPage);

  auto* options =
      dynamic_cast<controls::COptionCtrl*>(OptionsPage()->GetDlgItem(kIdUniOptionControl));
  ASSERT_NE(options, nullptr);
  std::vector<std::pair<std::string, int>> tiles;
  // Slots without a title are left out, so the expected list holds the visible tiles only, in
  // their order on the page.
  for (const controls::OptionEntry& entry : options->Entries().Slots()) {
    if (!entry.title.empty()) tiles.emplace_back(entry.title, entry.command);
  }
  EXPECT_EQ(tiles, (std::vector<std::pair<std::string, int>>{{"Sprach-Einstellungen", 53252},
                                                            {"Schriftgrösse", 32912},
                                                            {"Internetupdate", 32828},
                                                            {"Info", 57664}}));
  // The page menu 24580 stands on the window.
  ASSERT_NE(frame_->menuBar(), nullptr);
  // value(0) yields null for an empty menu bar, which turns into an empty string and a failed
  // comparison instead of an access out of range.
  EXPECT_EQ(frame_->menuBar()->actions().value(0) ? frame_->menuBar()->actions()[0]->text()
                                                  : QString(),
            "&Programm");

  frame_->OnCommand(ui::kCmdBack);
  test::Pump();
  EXPECT_EQ(frame_->CurrentPage(), before);
}

TEST_F(UniOptionPageTest, ClickOnTheFontSizeLinkRunsTheFontSizeDialog) {
  frame_->OnCommand(kCmdShowProgramOptions);
  test::Pump();
  ASSERT_NE(OptionsPage(), nullptr);
  auto* options =
      dynamic_cast<controls::COptionCtrl*>(OptionsPage()->GetDlgItem(kIdUniOptionControl));
  ASSERT_NE(options, nullptr);
  // The rectangles read below are filled in by the layout, so it has to be done before the link's
  // position is computed.
  options->EnsureLayout();
  const controls::OptionEntry& fontSize = options->Entries().Slots()[1];
  // The entry is picked by its slot number; this stops the test if the order changes, before the
  // click could land on another link.
  ASSERT_EQ(fontSize.command, 32912);
  // Entry rectangles are in page coordinates and the mouse event needs widget coordinates, so the
  // scroll offset is subtracted. With top 100, bottom 120 and a scroll position of 30, the click
  // goes to y = 80.
  const QPoint link((fontSize.left + fontSize.right) / 2,
                    (fontSize.top + fontSize.bottom) / 2 - options->ScrollPosition());

  ui::ScriptedAnswers answers;
  bool shown = false;
  // The answer must be in place before the click, because the click opens the dialog. The flag is
  // set inside the handler, so it proves that this very dialog was reached.
  answers.AnswerDialog(kDlgListFontSize, [&](ui::CNewDialog&) {
    shown = true;
    return 2;
  });
  QTest::mouseClick(options, Qt::LeftButton, Qt::NoModifier, link);
  test::Pump();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(answers.Problems().empty());
}

}  // namespace
}  // namespace app
