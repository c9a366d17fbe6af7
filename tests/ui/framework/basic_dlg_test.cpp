#include "ui/framework/basic_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/period.h"
#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/skin_controls.h"

namespace ui {
namespace {

constexpr unsigned kListPage = 31101;
constexpr int kIdSearch = 1001;

constexpr const char* kScript = R"(
31101 DIALOGEX 0, 0, 240, 120
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    CONTROL "<line>", 1340, "Button", BS_OWNERDRAW, 4, 20, 232, 4
    EDITTEXT 1001, 10, 30, 80, 12
END
)";

class ListPage : public CBasicDlg {
 public:
  ListPage() : CBasicDlg(kListPage) { AddStandardBarButtons(); }
  void OnPeriodStepped() override { ++stepped; }
  int stepped = 0;
};

// The main window as the page's commands see it.
class MainWindow : public QWidget, public ICommandTarget {
 public:
  bool OnCommand(unsigned id) override {
    received.push_back(id);
    return true;
  }
  std::vector<unsigned> received;
};

class BasicDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    SetOverlayMainWindow(&main_);
    foundation::GetSharedPeriod() = foundation::CPeriod(1, 3, 2016, 31, 3, 2016);
  }
  void TearDown() override {
    SetOverlayMainWindow(nullptr);
    SetRecentBookFilesSource(nullptr);
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }
  // Sends `key` to the focused control of `page` as the keyboard would.
  static bool SendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    return press.isAccepted();
  }
  MainWindow main_;
};

TEST_F(BasicDlgTest, StandardBarButtons) {
  ListPage page;
  EXPECT_EQ(page.m_aBarButtonIds, (std::vector<unsigned>{53262, 0, 33020, 0, 33010, 0, 32953, 0}));
  EXPECT_EQ(page.m_aBarButtonStyles, (std::vector<unsigned>{0, 0, 0x800, 0, 0x800, 0, 0x800, 0}));
  EXPECT_EQ(page.m_aBarButtonTextless, (std::vector<unsigned>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BasicDlgTest, InitialisationSetsTheBarMenusAndTheTitleLine) {
  ListPage page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.GetBarButtonMenu(32953), ui::kPageBuiltMenu);
  EXPECT_EQ(page.GetBarButtonMenu(33010), 235u);
  EXPECT_EQ(page.GetBarButtonMenu(33016), 247u);
  EXPECT_GT(page.m_nLayoutCount, 1);
  auto* line = dynamic_cast<CLineCtrlBase*>(page.GetDlgItem(kIdTitleLine));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nLineWidth, TitleLineWidth(page.m_nBaseUnitX));
}

TEST_F(BasicDlgTest, TitleLineWidthRoundsThreeQuarters) {
  struct Case {
    int base, width;
  } cases[] = {{0, 3}, {6, 5}, {7, 5}, {8, 6}, {10, 8}, {-4, -3}};
  for (const Case& c : cases) EXPECT_EQ(TitleLineWidth(c.base), c.width) << c.base;
}

TEST_F(BasicDlgTest, PeriodKeysAreHandedOnWhileSwitchedOff) {
  ListPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(kIdSearch));
  ASSERT_NE(edit, nullptr);
  edit->setText("Miete");
  edit->setCursorPosition(3);
  SendKey(edit, Qt::Key_Left);
  SendKey(edit, Qt::Key_PageUp);
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(edit->cursorPosition(), 2) << "the edit saw the key";
  EXPECT_EQ(page.m_nStepDirection, -1);
  EXPECT_EQ(page.stepped, 0);
  EXPECT_EQ(foundation::GetSharedPeriod().m_dateFrom.GetMonth(), 3);
}

TEST_F(BasicDlgTest, PeriodKeysStepThePeriodAndAreConsumed) {
  ListPage page;
  page.m_nPeriodKeys = 1;
  ASSERT_TRUE(page.Create());
  page.show();
  auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(kIdSearch));
  ASSERT_NE(edit, nullptr);
  edit->setText("Miete");
  edit->setCursorPosition(3);

  struct Case {
    int key;
    int direction;
    int month;
  } cases[] = {{Qt::Key_PageUp, 0, 2},
               {Qt::Key_Left, 0, 1},
               {Qt::Key_PageDown, 1, 2},
               {Qt::Key_Right, 1, 3}};
  int steps = 0;
  for (const Case& c : cases) {
    SendKey(edit, c.key);
    EXPECT_EQ(page.m_nStepDirection, c.direction) << c.key;
    EXPECT_EQ(page.stepped, steps) << "the step is posted, not run at once: " << c.key;
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(page.stepped, ++steps) << c.key;
    EXPECT_EQ(foundation::GetSharedPeriod().m_dateFrom.GetMonth(), c.month) << c.key;
    EXPECT_EQ(edit->cursorPosition(), 3) << "the edit never saw " << c.key;
  }
  SendKey(edit, Qt::Key_Home);
  EXPECT_EQ(edit->cursorPosition(), 0) << "other keys reach the control";
}

TEST_F(BasicDlgTest, SpinWithoutDirectionDoesNothing) {
  ListPage page;
  ASSERT_TRUE(page.Create());
  EXPECT_TRUE(page.OnCommand(ui::kCmdPeriodStep));
  EXPECT_EQ(page.stepped, 0);
  EXPECT_EQ(foundation::GetSharedPeriod().m_dateFrom.GetMonth(), 3);
}

TEST_F(BasicDlgTest, SendingTheBookGoesToTheMainWindow) {
  ListPage page;
  ASSERT_TRUE(page.Create());
  EXPECT_TRUE(page.OnCommand(ui::kCmdSendBook));
  EXPECT_TRUE(main_.received.empty()) << "posted";
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(main_.received, std::vector<unsigned>{ui::kCmdMailBook});
}

TEST_F(BasicDlgTest, PrintOutputIsAlwaysEnabled) {
  ListPage page;
  CCmdUI print(ui::kCmdPrintOutput);
  EXPECT_TRUE(page.OnUpdateCommand(print));
  EXPECT_TRUE(print.m_bEnableSet);
  EXPECT_TRUE(print.m_bEnabled);
  CCmdUI other(4711);
  EXPECT_FALSE(page.OnUpdateCommand(other));
  EXPECT_FALSE(other.m_bHandled);
}

TEST_F(BasicDlgTest, FilePopupSendsTheChosenCommandToTheMainWindow) {
  SetRecentBookFilesSource([] {
    return std::vector<std::string>{"/daten/Firma.tdr", "", "/daten/Verein.tdr"};
  });
  ListPage page;
  ASSERT_TRUE(page.Create());
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Verein.tdr");
  page.OnBarButtonDropDown(10, 10, &page, nullptr);
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(main_.received, std::vector<unsigned>{32810});
  ASSERT_EQ(answers.Shown().size(), 1u);
  const std::string& shown = answers.Shown()[0].text;
  EXPECT_NE(shown.find("Firma.tdr|Verein.tdr"), std::string::npos) << shown;
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(BasicDlgTest, FilePopupWithoutRecentBooks) {
  ListPage page;
  ASSERT_TRUE(page.Create());
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("");
  page.OnBarButtonDropDown(10, 10, &page, nullptr);
  ASSERT_EQ(answers.Shown().size(), 1u);
  const std::string& shown = answers.Shown()[0].text;
  int bars = 0;
  for (char ch : shown) bars += ch == '|';
  EXPECT_EQ(bars, 9) << "six commands and four separators: " << shown;
  EXPECT_EQ(shown.rfind("Neue Buchhaltung...|Öffnen...|-|Speichern unter...", 0), 0u) << shown;
  EXPECT_TRUE(main_.received.empty());
}

TEST_F(BasicDlgTest, ClickOnACaptionArrowStepsThePeriodAndIsTakenOnce) {
  ListPage page;
  auto* caption = new CHtmlTextCtrl(&page);
  SetDlgCtrlID(caption, 1032);
  page.SetCaptionArrows(1032, true);
  EXPECT_TRUE(caption->m_bArrows);

  foundation::CPeriod& period = foundation::GetSharedPeriod();
  caption->m_nArrowDown = 1;
  EXPECT_TRUE(page.ChangePeriodByCaption(1032, period, 3));
  EXPECT_EQ(period.m_dateFrom.GetYmdValue(), 20160401);
  EXPECT_EQ(caption->m_nArrowDown, -1);

  caption->m_nArrowDown = 0;
  QPoint point(-1, -1);
  EXPECT_EQ(page.TakeCaptionArrow(1032, point), 0);
  EXPECT_EQ(point, QPoint(-1, -1));
  // Without an arrow the click opens a menu below the caption.
  EXPECT_EQ(page.TakeCaptionArrow(1032, point), -1);
  EXPECT_EQ(point, caption->GetMenuPoint(0, false));
}

}  // namespace
}  // namespace ui
