#include "ui/framework/basic_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/period.h"
#include "foundation/resource_dialogs.h"
#include "foundation/user_interface.h"
#include "resources/embedded_resources.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "tests/ui/framework/qt_user_interface_scope.h"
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

// A record of a test book that `store` keeps.
class PageRecord : public data::CVarData {
 public:
  explicit PageRecord(data::CVarBase& store)
      : CVarData(taldor::test::FillerRecord::kType), store_(store) {}
  data::CVarBase& GetStore() const override { return store_; }

 private:
  data::CVarBase& store_;
};

// A list page that reads its book after each step of the period by its
// caption, as the journal does, and tells a read that was cut; with a
// `stepMessage` it shows that after each step as well.
class ReadingPage : public ListPage {
 public:
  static constexpr int kIdCaption = 1032;
  explicit ReadingPage(data::CVarBase& store) : store_(store) {}
  bool OnCommand(unsigned id) override {
    if (id != kIdCaption) return ListPage::OnCommand(id);
    if (ChangePeriodByCaption(kIdCaption, foundation::GetSharedPeriod(), 3)) {
      ++steps;
      PageRecord record(store_);
      while (record.ReadNext()) {
      }
      if (!data::WalkWasWhole(record)) return true;
      if (!stepMessage.empty())
        foundation::UserInterface().ShowMessage(stepMessage, foundation::kMbOk);
    }
    return true;
  }
  int steps = 0;
  std::string stepMessage;

 private:
  data::CVarBase& store_;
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

// Runs the event loop for `ms` at least, and until the events that came
// meanwhile (a step, its read and its message) are done.
void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// What the step of one press of a period arrow meets.
enum class StepMeets {
  kNothing,
  kShortHold,   // another program holds the book for a second: the read waits it out
  kLongHold,    // held past the five seconds an action waits: "Buch nicht gelesen"
  kOwnMessage,  // the step shows a message of its own, not about the book
};

constexpr const char* kOwnMessageText = "Im Zeitraum gibt es keine Buchungen.";

struct ArrowPressCase {
  const char* what;
  StepMeets meets;
  int releaseMs;         // the button is let go this long after the press
  const char* message;   // the one message shown, or nullptr
  bool repeatAtRelease;  // the arrow still repeats (holds the mouse) when let go
};

// One press of the "<" arrow of a period caption, in the ways its step can
// meet the book or show a message. Each press is one step: the arrow's
// repeat comes only after its first delay, and a step that waited for the
// book or showed a message ends it, so the arrow neither steps again by
// itself nor keeps the mouse from the message's buttons (a message blocks
// the page's window; its own loop takes the mouse's release). After the
// message's OK no repeat follows: no timer is armed and the caption has let
// go of the mouse. A press on the caption's link after it (also after an
// arrow press whose release a message took) is a click on the link, and the
// next click on the arrow steps once.
TEST_F(BasicDlgTest, OnePressOfAPeriodArrowIsOneStepWhateverTheStepMeets) {
  const ArrowPressCase cases[] = {
      {"one click", StepMeets::kNothing, 120, nullptr, true},
      {"a long hold", StepMeets::kLongHold, 120, "Buch nicht gelesen", false},
      {"a short hold that the step waited out, the arrow held on", StepMeets::kShortHold, 2500,
       nullptr, false},
      {"a message of the step's own", StepMeets::kOwnMessage, 120, kOwnMessageText, false},
  };
  test::QtUserInterfaceScope qtUi;
  int round = 0;
  for (const ArrowPressCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path =
        std::string(std::getenv("TALDOR_HOME")) + "/held" + std::to_string(++round) + ".tdr";
    data::CVarBase store;
    store.SetFileName(path);
    ASSERT_TRUE(store.CreateBook());
    ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow(store, 20));
    foundation::CPeriod& period = foundation::GetSharedPeriod();
    period = foundation::CPeriod(1, 1, 2027, 31, 1, 2027);
    ReadingPage page(store);
    if (c.meets == StepMeets::kOwnMessage) page.stepMessage = kOwnMessageText;
    ASSERT_TRUE(page.Create());
    auto* caption = new CHtmlTextCtrl(&page);
    SetDlgCtrlID(caption, ReadingPage::kIdCaption);
    caption->setGeometry(0, 0, 300, 40);
    caption->SetWindowText("<link>Januar 2027</link>");
    page.SetCaptionArrows(ReadingPage::kIdCaption, true);
    page.show();
    caption->grab();  // lays out the arrows and the link
    ASSERT_EQ(caption->m_aArrowRects.size(), 2u);
    ASSERT_EQ(caption->m_aLinks.size(), 1u);
    QWindow* window = page.windowHandle();
    ASSERT_TRUE(window);
    const QPoint back = caption->mapTo(&page, caption->m_aArrowRects[0].center());
    const QPoint link = caption->mapTo(&page, caption->m_aLinks[0].center());
    QCursor::setPos(page.mapToGlobal(back));  // the pointer stays on "<"

    ScriptedAnswers answers;
    if (c.message) answers.AnswerMessageAfterItsLoop(kIdOk, 1500, c.message);
    {
      std::optional<taldor::test::ForeignLock> hold;
      std::thread release;
      if (c.meets == StepMeets::kShortHold || c.meets == StepMeets::kLongHold) {
        hold.emplace(path, static_cast<off_t>(data::kBlockSize));
        ASSERT_TRUE(hold->Locked());
      }
      if (c.meets == StepMeets::kShortHold) {
        release = std::thread([&hold] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1000));
          hold->Release();
        });
      }
      data::EndUserAction();
      QTest::mousePress(window, Qt::LeftButton, {}, back);
      // A message shown by the step is still open when the button is let go.
      QTimer::singleShot(c.releaseMs, window, [&] {
        EXPECT_EQ(answers.Shown().size(), c.message ? 1u : 0u);
        EXPECT_EQ(caption->m_bCaptured, c.repeatAtRelease);
        EXPECT_EQ(QWidget::mouseGrabber() == caption, c.repeatAtRelease);
        QTest::mouseRelease(window, Qt::LeftButton, {}, back);
      });
      RunLoopFor(c.releaseMs + 80);
      if (release.joinable()) release.join();
    }
    RunLoopFor(1000);  // a repeat left running would step on here
    EXPECT_EQ(period.m_dateFrom.GetYmdValue(), 20261201);
    EXPECT_EQ(page.steps, 1);
    EXPECT_EQ(answers.Shown().size(), c.message ? 1u : 0u);
    EXPECT_EQ(caption->m_nRepeatTimer, 0) << "the repeat has ended";
    EXPECT_FALSE(caption->m_bCaptured) << "the caption let go of the mouse";

    page.stepMessage.clear();
    answers.ChooseMenuEntry("");
    QTest::mouseClick(window, Qt::LeftButton, {}, link);
    RunLoopFor(200);
    ASSERT_EQ(answers.Shown().size(), c.message ? 2u : 1u) << "the link opened the period menu";
    EXPECT_EQ(answers.Shown().back().kind, ShownModal::Kind::kMenu);

    QTest::mouseClick(window, Qt::LeftButton, {}, back);
    RunLoopFor(200);
    EXPECT_EQ(period.m_dateFrom.GetYmdValue(), 20261101) << "the next click steps once";
    EXPECT_EQ(page.steps, 2);
    EXPECT_TRUE(answers.Problems().empty());
    data::EndUserAction();
  }
}

}  // namespace
}  // namespace ui
