/*
 * Builds a small page from a dialog template and checks its colours, layout scaling, keys,
 * commands, menus and destruction. Create builds the controls and records their rectangles; a
 * later resize computes new positions from that record. Tests that resize show the page first,
 * because Qt holds back resize events for a hidden widget. The resource script and the look tables
 * are shared state, set up and reset around each test.
 */
#include "ui/framework/main_child_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/look.h"

namespace ui {
namespace {

constexpr unsigned kPageTemplate = 31001;
constexpr int kIdEdit = 1001;
constexpr int kIdCombo = 1002;
constexpr int kIdPicture = 1003;
constexpr int kIdPrint = 1004;

// Positions here are dialog units, not pixels, so the tests compare with geometries read after
// Create. The two labels share the id -1 on purpose of the test for unnamed statics, while the
// combo box and the bitmap have scaling rules of their own.
constexpr const char* kScript = R"(
31001 DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    CONTROL "", 20480, "Static", SS_BLACKFRAME, 4, 4, 192, 80
    LTEXT "Name:", -1, 10, 10, 40, 10
    LTEXT "Betrag:", -1, 10, 30, 40, 10
    EDITTEXT 1001, 60, 10, 80, 12
    COMBOBOX 1002, 60, 30, 80, 60, CBS_DROPDOWNLIST
    CONTROL "", 1003, "Static", SS_BITMAP, 150, 10, 20, 20
    PUSHBUTTON "Drucken", 1004, 60, 60, 50, 14
END
)";

// A page that counts its commands and disables printing on request.
class TestPage : public CMainChildDlg {
 public:
  TestPage() : CMainChildDlg(kPageTemplate) {}
  // Notes the command before deciding who handles it, so commands passed on to the base class are
  // counted too.
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return id == kIdPrint || CMainChildDlg::OnCommand(id);
  }
  // Returning false tells UpdateControls that the page does not know the control, which then keeps
  // its state.
  bool OnUpdateCommand(CCmdUI& cmd) override {
    if (cmd.m_nID != kIdPrint) return false;
    cmd.Enable(printAllowed);
    return true;
  }
  std::vector<unsigned> commands;
  bool printAllowed = true;
};

class MainChildDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test template is appended to the program's own resource script, so templates from both
    // are found while a test runs.
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
  }
  void TearDown() override {
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }
};

// Rectangles come in the order of page.children(), so two results can be compared as long as no
// child is added, removed or restacked in between.
std::vector<QRect> Geometries(const QWidget& page) {
  std::vector<QRect> out;
  for (QObject* o : page.children()) {
    if (auto* w = qobject_cast<QWidget*>(o)) out.push_back(w->geometry());
  }
  return out;
}

TEST_F(MainChildDlgTest, PageTakesThePageColours) {
  // The colours are set before the page is constructed, because the constructor copies them.
  // Create is not needed for this, and the layout record is still empty.
  SetSchemeColor(0, 0x010203);
  SetSchemeColor(53, 0x040506);
  SetSchemeColor(2, 0x070809);
  SetSchemeColor(1, 0x0A0B0C);
  TestPage page;
  EXPECT_TRUE(page.m_bPage);
  EXPECT_FALSE(page.m_bGradient);
  EXPECT_EQ(page.m_crInnerBack, 0x010203u);
  EXPECT_EQ(page.m_crOuterBack, 0x040506u);
  EXPECT_EQ(page.m_crFrameLine, 0x070809u);
  EXPECT_EQ(page.m_crInnerText, 0x0A0B0Cu);
  EXPECT_EQ(page.m_nLayoutCount, 0);
}

TEST_F(MainChildDlgTest, RecordsEveryChildWithAnId) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  int withId = 0;
  for (QObject* o : page.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Id 0 marks a child without an id. The labels with -1 do count, and child windows of their
    // own do not.
    if (w && !w->isWindow() && GetDlgCtrlID(w) != 0) ++withId;
  }
  // Record 0 describes the page itself, with right and bottom as its original size. The children
  // start at record 1.
  EXPECT_EQ(page.m_nLayoutCount, withId + 1);
  EXPECT_EQ(page.m_aLayout[0].id, int(kPageTemplate));
  EXPECT_EQ(page.m_aLayout[0].right, page.width());
  EXPECT_EQ(page.m_aLayout[0].bottom, page.height());
  for (int i = 1; i < page.m_nLayoutCount; ++i) {
    const PageLayoutRecord& r = page.m_aLayout[i];
    EXPECT_EQ(r.keepHeight, r.id == kIdCombo ? 1 : 0) << r.id;
    EXPECT_EQ(r.keepSize, r.id == kIdPicture ? 1 : 0) << r.id;
  }
}

TEST_F(MainChildDlgTest, ScalesFromTheRecordAndRestoresExactly) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  const QSize original = page.size();
  const std::vector<QRect> before = Geometries(page);
  const QRect edit = page.GetDlgItem(kIdEdit)->geometry();
  const QRect combo = page.GetDlgItem(kIdCombo)->geometry();
  const QRect picture = page.GetDlgItem(kIdPicture)->geometry();

  page.resize(original.width() / 2, original.height() * 2);
  // The factor comes from the real pixel sizes, since halving an odd width loses half a pixel: 333
  // becomes 166, a factor of about 0.498. The four values of a rectangle are then scaled and cut
  // to whole pixels one by one.
  const double fx = double(original.width() / 2) / original.width();
  const double fy = double(original.height() * 2) / original.height();
  const QRect e2 = page.GetDlgItem(kIdEdit)->geometry();
  EXPECT_EQ(e2.x(), int(edit.x() * fx));
  EXPECT_EQ(e2.y(), int(edit.y() * fy));
  EXPECT_EQ(e2.width(), int(edit.width() * fx));
  EXPECT_EQ(e2.height(), int(edit.height() * fy));
  const QRect c2 = page.GetDlgItem(kIdCombo)->geometry();
  EXPECT_EQ(c2.width(), int(combo.width() * fx)) << "combo width scales";
  EXPECT_EQ(c2.height(), combo.height()) << "combo keeps its height";
  const QRect p2 = page.GetDlgItem(kIdPicture)->geometry();
  EXPECT_EQ(p2.size(), picture.size()) << "picture keeps its size";
  EXPECT_EQ(p2.x(), int(picture.x() * fx)) << "picture moves";

  // Scaling starts from the record, never from the current geometry, so rounding does not add up.
  // Scaled step by step, a width of 41 would go to 20 and come back as 40.
  for (QSize odd : {QSize(333, 177), QSize(91, 45), original}) page.resize(odd);
  EXPECT_EQ(Geometries(page), before);
}

TEST_F(MainChildDlgTest, PanelFollowsItsPlaceholder) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  ASSERT_FALSE(page.m_rcInnerFrame.isEmpty());
  page.resize(page.width() * 2, page.height() * 2);
  QWidget* placeholder = page.GetDlgItem(kIdPanelPlaceholder);
  ASSERT_NE(placeholder, nullptr);
  // The placeholder is scaled like other controls although it stays hidden, and the panel
  // rectangle is taken from it.
  EXPECT_EQ(page.m_rcInnerFrame, placeholder->geometry());
  EXPECT_FALSE(placeholder->isVisible());
}

// Both labels have the id -1, so a lookup by id could not tell them apart and might put both in
// one place. The test collects them from the children instead and checks that their distance
// doubles with the height.
TEST_F(MainChildDlgTest, UnnamedStaticsEachKeepTheirOwnPlace) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  std::vector<QWidget*> statics;
  for (QObject* o : page.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && GetDlgCtrlID(w) == -1) statics.push_back(w);
  }
  ASSERT_EQ(statics.size(), 2u);
  const int gap = statics[1]->y() - statics[0]->y();
  page.resize(page.width(), page.height() * 2);
  // Both positions are cut to whole pixels, so the doubled gap may be off a little.
  EXPECT_NEAR(statics[1]->y() - statics[0]->y(), gap * 2, 2);
}

TEST_F(MainChildDlgTest, IdZeroAndFilteredChildrenStayPut) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  auto* unnamed = new QWidget(&page);
  unnamed->setGeometry(5, 5, 10, 10);
  // Once the filter holds an id, recording skips children that are not listed. Recording again
  // replaces the old record, leaving the page and the edit field: two entries.
  page.m_aLayoutIdFilter.Add(kIdEdit);
  page.RecordLayout(kPageTemplate);
  EXPECT_EQ(page.m_nLayoutCount, 2);
  EXPECT_EQ(page.m_aLayout[1].id, kIdEdit);
  const QRect combo = page.GetDlgItem(kIdCombo)->geometry();
  page.show();
  page.resize(page.width() * 2, page.height() * 2);
  EXPECT_EQ(unnamed->geometry(), QRect(5, 5, 10, 10));
  EXPECT_EQ(page.GetDlgItem(kIdCombo)->geometry(), combo);
  EXPECT_NE(page.GetDlgItem(kIdEdit)->width(), 0);
}

TEST_F(MainChildDlgTest, AtMost199ChildrenAreScaled) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  for (QObject* o : page.children()) {
    if (auto* w = qobject_cast<QWidget*>(o)) delete w;
  }
  std::vector<QWidget*> children;
  for (int i = 0; i < 210; ++i) {
    auto* w = new QWidget(&page);
    SetDlgCtrlID(w, 5000 + i);
    w->setGeometry(10, 10, 20, 20);
    children.push_back(w);
  }
  page.RecordLayout(kPageTemplate);
  // The limit counts the page's own record, so 200 records leave room for 199 children.
  EXPECT_EQ(page.m_nLayoutCount, kMaxLayoutRecords);
  page.show();
  page.resize(page.width() * 2, page.height() * 2);
  // Index 198 is the 199th child and the last one recorded: at factor 2 its 10, 10, 20, 20 becomes
  // 20, 20, 40, 40. Children after it keep their geometry.
  EXPECT_EQ(children[198]->geometry(), QRect(20, 20, 40, 40));
  EXPECT_EQ(children[199]->geometry(), QRect(10, 10, 20, 20));
  EXPECT_EQ(children[209]->geometry(), QRect(10, 10, 20, 20));
}

TEST_F(MainChildDlgTest, EnterAndEscapeDoNotClose) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  ScriptedAnswers::PressKey(page, Qt::Key_Escape);
  ScriptedAnswers::PressKey(page, Qt::Key_Return);
  EXPECT_FALSE(page.IsEnded());
  EXPECT_TRUE(page.isVisible());
  // A page lives inside another window, so even a direct close() must leave it visible.
  page.close();
  EXPECT_TRUE(page.isVisible());
}

TEST_F(MainChildDlgTest, CommandsAndTheirStates) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  page.show();
  ScriptedAnswers::ClickButton(page, kIdPrint);
  // Comparing the whole list also proves that one click sends one command.
  EXPECT_EQ(page.commands, std::vector<unsigned>{unsigned(kIdPrint)});

  QWidget* print = page.GetDlgItem(kIdPrint);
  QWidget* edit = page.GetDlgItem(kIdEdit);
  page.printAllowed = false;
  // Changing printAllowed does nothing by itself; the button follows when UpdateControls asks
  // OnUpdateCommand again.
  page.UpdateControls();
  EXPECT_FALSE(print->isEnabled());
  EXPECT_TRUE(edit->isEnabled()) << "a control the page does not know stays as it is";
  page.printAllowed = true;
  page.UpdateControls();
  EXPECT_TRUE(print->isEnabled());
}

TEST_F(MainChildDlgTest, BarButtonMenusAreReplacedOrAppended) {
  TestPage page;
  page.SetBarButtonMenu(33010, 235);
  page.SetBarButtonMenu(32953, ui::kPageBuiltMenu);
  page.SetBarButtonMenu(33010, 240);
  // The two arrays run in parallel. Setting 33010 again keeps its place and swaps its menu from
  // 235 to 240, and a command without a menu reads as 0.
  EXPECT_EQ(page.m_aBarMenuCommands, (std::vector<unsigned>{33010, 32953}));
  EXPECT_EQ(page.m_aBarMenuIds, (std::vector<unsigned>{240, ui::kPageBuiltMenu}));
  EXPECT_EQ(page.GetBarButtonMenu(33010), 240u);
  EXPECT_EQ(page.GetBarButtonMenu(1), 0u);
}

TEST_F(MainChildDlgTest, YearMenuChangesTheSelectedYear) {
  TestPage page;
  ASSERT_TRUE(page.Create());
  // The getter returns a reference to the shared year, so it can be assigned. The second block
  // below relies on the 2019 chosen in the first.
  GetSelectedStatisticsYear() = 2020;
  {
    ScriptedAnswers answers;
    answers.ChooseMenuEntry("2019");
    EXPECT_TRUE(page.ShowYearMenu(0, 2020, 10, 10));
    EXPECT_EQ(GetSelectedStatisticsYear(), 2019);
    ASSERT_EQ(answers.Shown().size(), 1u);
    // The menu offers ten years, ending with the one passed in.
    EXPECT_EQ(answers.Shown()[0].text, "2011|2012|2013|2014|2015|2016|2017|2018|2019|2020");
    EXPECT_TRUE(answers.Problems().empty());
  }
  {
    ScriptedAnswers answers;
    // True means that the year changed. Choosing the current year and closing the menu without a
    // choice, scripted as an empty entry, both give false.
    answers.ChooseMenuEntry("2019").ChooseMenuEntry("");
    EXPECT_FALSE(page.ShowYearMenu(0, 2020, 10, 10)) << "the selected year again";
    EXPECT_FALSE(page.ShowYearMenu(0, 2020, 10, 10)) << "dismissed";
    EXPECT_EQ(GetSelectedStatisticsYear(), 2019);
  }
}

TEST_F(MainChildDlgTest, ActiveWindowIsThePageOrAnAncestor) {
  QWidget frame;
  auto* page = new TestPage;
  // The page becomes a child of the frame, which deletes it. It counts as active when the window
  // around it is the active one.
  page->setParent(&frame);
  ASSERT_TRUE(page->Create());
  frame.show();
  QApplication::setActiveWindow(&frame);
  EXPECT_TRUE(page->IsInActiveWindow());
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  EXPECT_FALSE(page->IsInActiveWindow());
}

TEST_F(MainChildDlgTest, DestroyPageNeedsAWindow) {
  auto* unbuilt = new TestPage;
  EXPECT_FALSE(unbuilt->DestroyPage());
  // A false result leaves the object alive, so the test still owns it.
  delete unbuilt;

  QPointer<TestPage> page = new TestPage;
  ASSERT_TRUE(page->Create());
  page->show();
  EXPECT_TRUE(page->DestroyPage());
  EXPECT_FALSE(page->isVisible());
  EXPECT_FALSE(page->DestroyPage()) << "only once";
  // DestroyPage hides the page at once but leaves deletion to a posted event. No event loop runs
  // here, so the event is sent by hand before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(page.isNull());
}

}  // namespace
}  // namespace ui
