/*
 * Loads a menu from resource script text, turns it into an owner-drawn QMenu and checks item data,
 * translation, command callbacks, status tips, measuring and painting. LoadFrameMenu builds the
 * tree, then MakeMenuOwnerDraw prepares it, and the tests read the result through the QAction
 * objects. The script, language table, language number and look are global, so the fixture puts
 * them back after each test.
 */
#include "ui/framework/frame_menus.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QStyleOptionMenuItem>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "resources/embedded_resources.h"
#include "ui/framework/frame_menu_items.h"
#include "ui/framework/look.h"
#include "ui/framework/popup_menu_items.h"

namespace ui {
namespace {

constexpr const char* kScript = R"(
31170 MENU
BEGIN
    POPUP "&Datei"
    BEGIN
        MENUITEM "&Öffnen\tStrg+O", 32804
        MENUITEM SEPARATOR
        POPUP "Zuletzt"
        BEGIN
            MENUITEM "Buch 1", 32806
        END
    END
    MENUITEM "&Info", 53301
END
)";

class FrameMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test menu is appended, so the embedded resources stay available beside it.
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
  }
  void TearDown() override {
    foundation::UseResourceDialogsScript("");
    foundation::GetLanguageTable().Clear();
    foundation::GetLanguageTable().SetLoaded(0);
    foundation::g_nLanguage = 0;
    ResetLookToDefaults();
  }
};

TEST_F(FrameMenusTest, ItemDataOfEveryItem) {
  // Gives the command a known image, so that the first case with an image has a fixed number to
  // expect.
  SetCommandImage(32804, 5);
  std::unique_ptr<QMenu> menu(LoadFrameMenu(31170, nullptr, {}));
  ASSERT_TRUE(menu);
  MakeMenuOwnerDraw(menu.get(), true);
  const QList<QAction*> top = menu->actions();
  ASSERT_EQ(top.size(), 2);
  QMenu* file = top[0]->menu();
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 3);
  // The image of 53301 comes from the command table, so the expected value is computed. A negative
  // result means no image and has to become kNoItemImage before it is packed.
  struct Case {
    const char* name;
    const QAction* action;
    uint32_t data;
  } cases[] = {
      {"top-level submenu", top[0], MakeMenuItemData(kNoItemImage, MenuItemKind::kSubmenu, true)},
      {"top-level command", top[1],
       MakeMenuItemData(GetCommandImage(53301) < 0 ? kNoItemImage : GetCommandImage(53301),
                        MenuItemKind::kCommand, true)},
      {"command with image", items[0], MakeMenuItemData(5, MenuItemKind::kCommand, false)},
      {"separator", items[1], MakeMenuItemData(kNoItemImage, MenuItemKind::kSeparator, false)},
      {"nested submenu", items[2], MakeMenuItemData(kNoItemImage, MenuItemKind::kSubmenu, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameMenuItemData(c.action), c.data) << c.name;
  EXPECT_EQ(FrameMenuCommand(items[0]), 32804u);
  // A submenu has no command id in the script and reports 0.
  EXPECT_EQ(FrameMenuCommand(items[2]), 0u);
  // The search goes down into submenus: 32806 sits two levels below the menu passed in. An id that
  // is not found gives an empty text.
  EXPECT_EQ(GetMenuItemText(menu.get(), 32806), "Buch 1");
  EXPECT_EQ(GetMenuItemText(menu.get(), 1), "");
}

TEST_F(FrameMenusTest, MissingMenuGivesNone) {
  EXPECT_EQ(LoadFrameMenu(31999, nullptr, {}), nullptr);
}

TEST_F(FrameMenusTest, TextsAreTranslatedInAnotherLanguage) {
  // The first column is the German text and serves as the key, including the tab and shortcut.
  // Language 2 picks the column at index 2, counted from 0.
  foundation::GetLanguageTable().AppendRow(
      {"&Öffnen\tStrg+O", "", "&Open\tCtrl+O", "", "", "", ""});
  foundation::GetLanguageTable().SetLoaded(1);
  foundation::g_nLanguage = 2;
  std::unique_ptr<QMenu> menu(LoadFrameMenu(31170, nullptr, {}));
  MakeMenuOwnerDraw(menu.get(), true);
  EXPECT_EQ(GetMenuItemText(menu.get(), 32804), "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuItemText(menu.get(), 32806), "Buch 1");  // no translation: stays German
}

TEST_F(FrameMenusTest, ChosenItemAndStatusTips) {
  std::vector<unsigned> chosen;
  // The callback given for the whole menu also has to reach items in submenus: the first trigger
  // comes from inside the popup, the second from the top level.
  std::unique_ptr<QMenu> menu(
      LoadFrameMenu(31170, nullptr, [&chosen](unsigned id) { chosen.push_back(id); }));
  SetMenuStatusTips(menu.get(), [](unsigned id) { return "Tipp " + std::to_string(id); });
  QAction* open = menu->actions()[0]->menu()->actions()[0];
  open->trigger();
  menu->actions()[1]->trigger();
  EXPECT_EQ(chosen, (std::vector<unsigned>{32804, 53301}));
  EXPECT_EQ(open->statusTip(), QStringLiteral("Tipp 32804"));
}

TEST_F(FrameMenusTest, StyleMeasuresSeparatorsAndItems) {
  QMenu menu;
  CFrameMenuStyle* style = GetFrameMenuStyle();
  QStyleOptionMenuItem separator;
  separator.menuItemType = QStyleOptionMenuItem::Separator;
  separator.font = menu.font();
  // The same fixed separator height as FrameMenuItemHeight gives, whatever the font.
  EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &separator, {}, &menu).height(), 10);
  QStyleOptionMenuItem item;
  item.menuItemType = QStyleOptionMenuItem::Normal;
  item.font = menu.font();
  item.text = QStringLiteral("&Öffnen");
  const QSize size = style->sizeFromContents(QStyle::CT_MenuItem, &item, {}, &menu);
  EXPECT_GE(size.height(), 20);
  const QFontMetrics fm(menu.font());
  // The ampersand only marks the mnemonic and takes no width. The rest is the popup formula of
  // FrameMenuItemWidth, text + 40 - one blank, plus the allowance for the check column.
  EXPECT_EQ(size.width(), fm.horizontalAdvance(QStringLiteral("Öffnen")) + 40 -
                              fm.horizontalAdvance(QLatin1Char(' ')) + kMenuCheckAllowance);
}

TEST_F(FrameMenusTest, OwnerDrawnMenuPaints) {
  std::unique_ptr<QMenu> menu(LoadFrameMenu(31170, nullptr, {}));
  MakeMenuOwnerDraw(menu.get(), true);
  QMenu* file = menu->actions()[0]->menu();
  // A checked item takes the painting through the check mark as well.
  file->actions()[0]->setCheckable(true);
  file->actions()[0]->setChecked(true);
  // Grabbing paints into a pixmap, so the popup need not be opened.
  const QImage image = file->grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_GT(image.height(), 20 + 10);
}

}  // namespace
}  // namespace ui
