/*
 * Exercises popup menus from their packed item data up to the command or value that a choice
 * delivers. Builders, item lists and menu resources are tracked while a scripted answerer picks an
 * entry by its text, so no test waits for a user. Chosen commands are posted to the owner and
 * arrive only when the posted commands are run, whereas value choices are written back directly.
 * The last tests check the colours and the painting of the menu itself.
 */
#include "ui/framework/popup_menu.h"

#include <gtest/gtest.h>

#include <QMainWindow>

#include "foundation/clock.h"
#include "foundation/period.h"
#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "resources/embedded_resources.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/modal_answerer.h"
#include "ui/framework/popup_choice.h"
#include "ui/framework/popup_menu_items.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"

namespace ui {
namespace {

// In this raw string "\n" stays a backslash and an "n", left for the script's reader to interpret.
// The entries have one, two and three parts because AddCommand picks a different part in each
// case.
constexpr const char* kStrings = R"(
STRINGTABLE
BEGIN
    40001 "Rot"
    40002 "Grün"
    40003 "Blau"
    40010 "Kopieren\nAuswahl kopieren"
    40011 "Einfügen"
    40012 "Drucken\nSeite drucken\nDruckt die Seite"
    40020 "Konto wählen"
END
)";

// The test strings are appended to the embedded script, so the program's own strings remain
// available. The script and the look outlive a single test, which is why TearDown replaces the one
// and resets the other.
class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::UseStringTableScript(std::string(resources::EmbeddedResourceScript()) + kStrings);
  }
  void TearDown() override {
    foundation::UseStringTableScript("");
    ResetLookToDefaults();
  }
};

// The image number sits in the upper 16 bits, the kind in the next byte and the flag in the
// lowest. Image 27 is 0x1B, so with kind 3 and the flag set the result is 0x1B0301; a separator
// without an image has 0xFFFF on top.
TEST_F(PopupMenuTest, ItemDataAndSizes) {
  const uint32_t data = MakeMenuItemData(27, MenuItemKind::kBuilder, true);
  EXPECT_EQ(data, 0x1B0301u);
  EXPECT_EQ(MenuItemImage(data), 27u);
  EXPECT_EQ(MenuItemKindOf(data), MenuItemKind::kBuilder);
  EXPECT_EQ(MakeMenuItemData(kNoItemImage, MenuItemKind::kSeparator, false), 0xFFFF0100u);

  // Sizes up to 40 are multiplied by ten, larger ones are taken as they are, so 40 gives 400 but
  // 41 stays 41. -1 falls back to 90.
  const struct {
    int n, font, image;
  } sizes[] = {{-1, 90, 16},  {9, 90, 18},  {10, 100, 20},
               {40, 400, 16}, {41, 41, 16}, {100, 100, 16}};
  for (const auto& s : sizes) {
    EXPECT_EQ(MetroMenuFontSize(s.n), s.font) << s.n;
    EXPECT_EQ(MetroMenuImageSize(s.n), s.image) << s.n;
  }
  const MenuItemSize separator = MeasureMetroMenuItem(true, 100, 7, 15);
  EXPECT_EQ(separator.width, 14);
  EXPECT_EQ(separator.height, 7);
  // The width is the text width, three times the third argument and the image column: 100 + 21 +
  // 20. That column is 20 for an image size of 15 but 24 for a size of 24.
  const MenuItemSize item = MeasureMetroMenuItem(false, 100, 7, 15);
  EXPECT_EQ(item.width, 100 + 21 + 20);
  EXPECT_EQ(item.height, 25);
  EXPECT_EQ(MeasureMetroMenuItem(false, 10, 5, 24).width, 10 + 15 + 24);
  // Every ampersand goes, even a doubled one, which leaves two blanks in a row here.
  EXPECT_EQ(RemoveAmpersands("&Datei && mehr"), "Datei  mehr");
}

// The item shows the second part of a two-part string but the first part of a three-part one.
// Images are stored one higher than they were set, 5 becoming 6, so that 0 can mean no image.
TEST_F(PopupMenuTest, AddCommandTakesTheMenuPartOfItsString) {
  SetCommandImage(40010, 5);
  CPopupMenuBuilder builder;
  builder.AddCommand(40010);
  builder.AddCommand(40011);
  builder.AddCommand(40012);
  ASSERT_EQ(builder.Items().size(), 3u);
  EXPECT_EQ(builder.Items()[0].text, "Auswahl kopieren");
  EXPECT_EQ(builder.Items()[0].image, 6u);
  EXPECT_EQ(builder.Items()[0].value, 40010u);
  EXPECT_EQ(builder.Items()[1].text, "Einfügen");
  EXPECT_EQ(builder.Items()[1].image, 0u);
  EXPECT_EQ(builder.Items()[2].text, "Drucken");
}

// Zero is an ordinary value here, so only the return value tells a choice from a dismissal. The
// entry whose value equals the variable on entry is offered as the default, in this case position
// 0. The same builder can be tracked again.
TEST_F(PopupMenuTest, ChoiceOfValueZeroIsTheDefaultAndCanBeChosen) {
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Rot");
  CPopupMenuBuilder builder;
  builder.AddItem(40001, -1, 0);
  builder.AddSeparator();
  builder.AddItem(40002, 3, 7);
  unsigned value = 0;
  EXPECT_TRUE(builder.TrackForChoice(value, nullptr, false, 0, 10, 10));
  EXPECT_EQ(value, 0u);
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text, "Rot|-|Grün");
  EXPECT_EQ(answers.Shown()[0].defaultButton, 0);

  answers.ChooseMenuEntry("Grün");
  EXPECT_TRUE(builder.TrackForChoice(value, nullptr, false, 0, 10, 10));
  EXPECT_EQ(value, 7u);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(PopupMenuTest, DismissedChoiceLeavesTheValue) {
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("");
  CPopupMenuBuilder builder;
  builder.AddItem(40001, -1, 1);
  unsigned value = 1;
  EXPECT_FALSE(builder.TrackForChoice(value, nullptr, false, 0, 0, 0));
  EXPECT_EQ(value, 1u);
}

// An item's image is the position of its colour in Colors(), counted from 1. The second 0x0000FF
// reuses swatch 1 instead of adding a third colour, and the separator keeps 0.
TEST_F(PopupMenuTest, ColourItemsShareTheirSwatches) {
  CPopupMenuBuilder builder;
  builder.AddColorItem(40001, 0x0000FF, 1);
  builder.AddColorItem(40002, 0x00FF00, 2);
  builder.AddSeparator();
  builder.AddColorItem(40003, 0x0000FF, 3);
  ASSERT_EQ(builder.Colors().size(), 2u);
  EXPECT_EQ(builder.Items()[0].image, 1u);
  EXPECT_EQ(builder.Items()[1].image, 2u);
  EXPECT_EQ(builder.Items()[2].image, 0u);
  EXPECT_EQ(builder.Items()[3].image, 1u);
}

// Accepts every command and keeps the ids in order of arrival. It is a widget as well, so it can
// be passed as the owner of a menu.
class CommandRecorder : public QWidget, public ICommandTarget {
 public:
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

TEST_F(PopupMenuTest, TrackForCommandPostsTheChosenCommand) {
  CommandRecorder owner;
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Einfügen");
  CPopupMenuBuilder builder;
  builder.AddCommand(40010);
  builder.AddCommand(40011);
  EXPECT_TRUE(builder.TrackForCommand(&owner, 0, 0));
  // The command is only posted by the tracking call; without this step the recorder would still be
  // empty.
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(owner.commands, std::vector<unsigned>{40011});
}

TEST_F(PopupMenuTest, MenuResourceGoesToTheOwner) {
  CommandRecorder owner;
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Text kopieren");
  EXPECT_TRUE(TrackMetroMenuResource(24640, &owner, 0, 0));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(owner.commands, std::vector<unsigned>{53286});
  EXPECT_FALSE(TrackMetroMenuResource(65002, &owner, 0, 0));
}

// Notes the look of the menu being tracked and dismisses it.
class MenuLookAnswerer : public IModalAnswerer {
 public:
  // The answerer is active for as long as the object lives. Its destructor sets none rather than
  // restoring an earlier one, so a second answerer must not overlap with it.
  MenuLookAnswerer() { SetModalAnswerer(this); }
  ~MenuLookAnswerer() override { SetModalAnswerer(nullptr); }
  bool AnswerDialog(CNewDialog&, int&) override { return false; }
  bool AnswerMenu(const std::vector<MenuEntryShown>&, int& chosen) override {
    if (const CMetroMenu* menu = GetTrackedMetroMenu()) {
      fontSize = menu->m_nFontSize;
      imageSize = menu->m_nImageWidth;
      imageSet = menu->m_nImageSetId;
    }
    // Returning true with -1 answers the menu without choosing an entry.
    chosen = -1;
    return true;
  }
  int fontSize = 0;
  int imageSize = 0;
  // Starts at 1 because the expected value is 0; the check could otherwise pass without a menu
  // ever being seen.
  unsigned imageSet = 1;
};

// The call returns true although the answerer dismisses the menu, so the result does not say
// whether anything was chosen.
TEST_F(PopupMenuTest, ListContextMenusUseTheNinePointFontWithoutImages) {
  CommandRecorder owner;
  MenuLookAnswerer look;
  EXPECT_TRUE(TrackListMenuResource(24640, &owner, 0, 0));
  EXPECT_EQ(look.fontSize, 90);
  EXPECT_EQ(look.imageSize, 16);
  EXPECT_EQ(look.imageSet, 0u);
  EXPECT_FALSE(TrackListMenuResource(65002, &owner, 0, 0));
}

// An owner that also answers command states: it disables what it lists.
class UpdatingRecorder : public CommandRecorder, public ICommandUpdater {
 public:
  // Returning false for other ids reports them as not handled, and their state is left alone.
  bool OnUpdateCommand(CCmdUI& cmd) override {
    if (cmd.m_nID != disabled) return false;
    cmd.Enable(false);
    return true;
  }
  unsigned disabled = 0;
};

// Runs the same choice with the entry enabled and then disabled. In the second round the tracking
// call still returns true, but no command may reach the owner.
TEST_F(PopupMenuTest, MenuResourceItemsTakeTheOwnersCommandStates) {
  for (const unsigned disabled : {0u, 53286u}) {
    UpdatingRecorder owner;
    owner.disabled = disabled;
    ScriptedAnswers answers;
    answers.ChooseMenuEntry("Text kopieren");
    EXPECT_TRUE(TrackMetroMenuResource(24640, &owner, 0, 0));
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(owner.commands.empty(), disabled != 0) << disabled;
  }
}

// FindById gives a position or -1, and GetAt beyond the end gives an item with id 0. The id passed
// to ShowPopupMenu selects the default on entry and receives the choice; it is unchanged after a
// dismissal.
TEST_F(PopupMenuTest, ChoiceListWithHeadingAndSortedItems) {
  CPopupItemList list;
  int id = 0;
  EXPECT_FALSE(list.ShowPopupMenu(id, nullptr, 0, 0, 0));  // empty: nothing shown

  list.Add("Zahlung", 30, -1, "z");
  list.Add("Bank", 10, 4, "b");
  list.Add("Kasse", 20, 2, "k");
  EXPECT_EQ(list.FindById(20), 2);
  EXPECT_EQ(list.FindById(99), -1);
  list.SortByName();
  EXPECT_EQ(list.GetAt(0).name, "Bank");
  EXPECT_EQ(list.GetAt(2).name, "Zahlung");
  EXPECT_EQ(list.GetAt(7).id, 0);

  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Kasse");
  id = 30;
  EXPECT_TRUE(list.ShowPopupMenu(id, nullptr, 40020, 100, 100));
  EXPECT_EQ(id, 20);
  EXPECT_EQ(answers.Shown()[0].text, "Konto wählen|Bank|Kasse|Zahlung");
  // The heading takes position 0, so "Zahlung", at index 2 after sorting, is reported as 3.
  EXPECT_EQ(answers.Shown()[0].defaultButton, 3);

  answers.ChooseMenuEntry("");
  EXPECT_FALSE(list.ShowPopupMenu(id, nullptr, 0, 0, 0));
  EXPECT_EQ(id, 20);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PopupMenuTest, PeriodPopupThroughTheUserInterface) {
  QtUserInterface qtUi;
  foundation::SetPeriodUi(&qtUi);
  // The offered periods depend on today's date, so the clock is fixed to keep the first entry at
  // "Juli 2015".
  foundation::ScopedFixedClock clock(15, 6, 2016);
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("2. Quartal 2016");
  foundation::CPeriod period(1, 1, 2016, 31, 1, 2016);
  EXPECT_TRUE(period.ChooseFromPopupMenu(nullptr, foundation::kPeriodChoiceQuartersAndYears, 0, 0));
  EXPECT_EQ(period.Format(), "2. Quartal 2016");
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text.rfind("Juli 2015|", 0), 0u) << answers.Shown()[0].text;

  answers.ChooseMenuEntry("");
  EXPECT_FALSE(period.ChooseFromPopupMenu(nullptr, 0, 0, 0));
  EXPECT_EQ(period.Format(), "2. Quartal 2016");
  // The interface is a local object, so the global pointer to it must be cleared before the test
  // returns.
  foundation::SetPeriodUi(nullptr);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Highlighting wins over graying for the fill, and the text colour follows the fill: near black on
// the light one, white on the dark one. Only highlighted items are framed.
TEST(MetroMenuLookTest, ItemColours) {
  const uint32_t back = 0xF0F0F0, text = 0x000000, fill = 0xFFE0C0, dark = 0x602000,
                 border = 0x993300;
  const struct {
    bool highlighted, grayed, isDefault;
    uint32_t fill;
    uint32_t expectedFill, expectedText;
  } cases[] = {
      {false, false, false, fill, back, text},
      {false, true, false, fill, back, 0xA0A0A0},
      {false, false, true, fill, 0xF0F0F0, text},
      {true, false, false, fill, fill, 0x141414},
      {true, false, false, dark, dark, 0xFFFFFF},
      {true, true, false, fill, fill, 0xD2D2D2},  // grayed under the mouse
  };
  for (const auto& c : cases) {
    const MetroMenuItemColors colors =
        MetroMenuColorsFor(c.highlighted, c.grayed, c.isDefault, 0x123456, text, c.fill, border);
    // In the table 0xF0F0F0 has two meanings. For an ordinary item it stands for the menu
    // background, passed as 0x123456; for the default item it is the expected colour itself.
    const uint32_t expectedFill =
        c.expectedFill == back && !c.isDefault ? 0x123456 : c.expectedFill;
    EXPECT_EQ(colors.fill, expectedFill) << c.highlighted << c.grayed << c.isDefault;
    EXPECT_EQ(colors.text, c.expectedText) << c.highlighted << c.grayed << c.isDefault;
    EXPECT_EQ(colors.framed, c.highlighted);
  }
}

TEST(MetroMenuLookTest, MenuPaintsItsBackgroundAndSwatches) {
  CMetroMenu menu;
  menu.m_bSwatchMode = true;
  menu.m_aColors = {0x0000FF};
  QAction* red = menu.AppendItem("Rot", 1, 0);
  menu.AppendSeparator();
  menu.AppendItem("Ohne\tStrg+O", 2, -1);
  // The menu is never popped up, so the signal is sent by hand to run the preparation that
  // normally precedes showing.
  emit menu.aboutToShow();
  EXPECT_FALSE(red->icon().isNull());
  EXPECT_EQ(menu.GetItemText(2), "Ohne\tStrg+O");
  EXPECT_EQ(menu.GetItemText(3), "");
  menu.adjustSize();
  const QImage image = menu.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() / 2), QColor(0xF0, 0xF0, 0xF0));
}

}  // namespace
}  // namespace ui
