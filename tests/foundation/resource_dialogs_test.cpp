/*
 * Checks the reader that turns resource script text into dialog, menu and accelerator templates,
 * and the lookups on the program's embedded script. Small scripts written here cover the complete
 * result, the recovery after faults and the search for duplicate ids. The later tests read the
 * embedded script itself, so a change to those resources can fail here without any change to the
 * parser. String tables are read by ParseResourceScript, and both results are needed to look for
 * duplicates.
 */
#include "foundation/resource_dialogs.h"

#include <gtest/gtest.h>

#include <array>

#include "resources/embedded_resources.h"

namespace foundation {
namespace {

// The string table at the start and the VERSIONINFO with its nested block at the end must be
// passed over without an error. The #line directive names the file that the dialog later reports
// as its origin.
constexpr const char* kScript = R"rc(
#line 1 "test.rc"
STRINGTABLE
BEGIN
    100 "Text"
END
200 DIALOGEX 0, 0, 259, 58
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Hinweis"
FONT 9, "Segoe UI", 700, 1, 0x1
BEGIN
    DEFPUSHBUTTON   "OK", IDOK, 93, 39, 50, 12
    CONTROL         "<html>", 49158, "Button", BS_OWNERDRAW | WS_TABSTOP, 7, 7, 243, 25
    CONTROL         "<ctext>", 49415, "Button", BS_OWNERDRAW | NOT WS_VISIBLE, 7, 43, 244, 14, WS_EX_TRANSPARENT
    LTEXT           "Name:", IDC_STATIC, 7, 60, 40, 8
    EDITTEXT        1001, 50, 58, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER
    COMBOBOX        1002, 50, 72, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL
END
300 MENU
BEGIN
    POPUP "Datei"
    BEGIN
        MENUITEM "Öffnen", 57601
        MENUITEM SEPARATOR
        MENUITEM "Gesperrt", 57602, GRAYED, CHECKED
        POPUP "Mehr"
        BEGIN
            MENUITEM "Tief", 57603
        END
    END
END
400 ACCELERATORS
BEGIN
    "C", 53286, VIRTKEY, CONTROL, NOINVERT
    VK_F1, 32920, VIRTKEY
    "^S", 57603
    "a", 1234
    VK_DELETE, 57634, VIRTKEY, SHIFT
END
1 VERSIONINFO
BEGIN
    BLOCK "x" BEGIN END
END
)rc";

TEST(ResourceDialogs, ReadsDialogsMenusAndAccelerators) {
  const ResourceDialogs r = ParseResourceDialogs(kScript);
  // The message is evaluated only when the check fails, so front() is not called on an empty error
  // list.
  EXPECT_TRUE(r.errors.empty()) << r.errors.front().line << ": " << r.errors.front().message;
  ASSERT_EQ(r.dialogs.size(), 1u);
  const DialogTemplate& d = r.dialogs[0];
  EXPECT_EQ(d.id, 200u);
  EXPECT_TRUE(d.extended);
  EXPECT_EQ((std::array{d.x, d.y, d.cx, d.cy}), (std::array{0, 0, 259, 58}));
  // In order: DS_SETFONT, DS_MODALFRAME, WS_POPUP and WS_CAPTION.
  EXPECT_EQ(d.style, 0x40u | 0x80u | 0x80000000u | 0x00C00000u);
  EXPECT_EQ(d.exStyle, 0x80u);
  EXPECT_EQ(d.caption, "Hinweis");
  EXPECT_EQ(d.fontFace, "Segoe UI");
  EXPECT_EQ(d.fontPoints, 9);
  EXPECT_EQ(d.fontWeight, 700);
  EXPECT_TRUE(d.fontItalic);
  EXPECT_EQ(d.file, "test.rc");
  ASSERT_EQ(d.controls.size(), 6u);
  struct Expect {
    const char* caption;
    int id;
    const char* cls;
    // Each statement brings default bits, to which the script's styles are added and from which
    // NOT removes. DEFPUSHBUTTON gives 0x50010001: child 0x40000000, visible 0x10000000, tab stop
    // 0x00010000 and button type 1. NOT WS_VISIBLE leaves "<ctext>" with 0x4000000B, and NOT
    // WS_BORDER takes 0x00800000 from the edit field.
    uint32_t style;
    uint32_t exStyle;
    int x, y, cx, cy;
  } expected[] = {
      {"OK", 1, "Button", 0x50010001, 0, 93, 39, 50, 12},
      {"<html>", 49158, "Button", 0x5001000B, 0, 7, 7, 243, 25},
      {"<ctext>", 49415, "Button", 0x4000000B, 0x20, 7, 43, 244, 14},
      {"Name:", -1, "Static", 0x50020000, 0, 7, 60, 40, 8},
      {"", 1001, "Edit", 0x50010080, 0, 50, 58, 100, 12},
      {"", 1002, "ComboBox", 0x50210003, 0, 50, 72, 100, 80},
  };
  for (size_t i = 0; i < 6; ++i) {
    const DialogControl& c = d.controls[i];
    const Expect& e = expected[i];
    EXPECT_EQ(c.caption, e.caption) << i;
    EXPECT_EQ(c.id, e.id) << i;
    EXPECT_EQ(c.className, e.cls) << i;
    EXPECT_EQ(c.style, e.style) << i << std::hex << " " << c.style;
    EXPECT_EQ(c.exStyle, e.exStyle) << i;
    EXPECT_EQ((std::array{c.x, c.y, c.cx, c.cy}), (std::array{e.x, e.y, e.cx, e.cy})) << i;
  }

  ASSERT_EQ(r.menus.size(), 1u);
  const MenuTemplate& m = r.menus[0];
  EXPECT_EQ(m.id, 300u);
  ASSERT_EQ(m.items.size(), 1u);
  ASSERT_TRUE(m.items[0].popup);
  EXPECT_EQ(m.items[0].text, "Datei");
  // The separator counts as an item of its own, so the nested popup has index 3.
  const auto& items = m.items[0].children;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "Öffnen");
  EXPECT_EQ(items[0].id, 57601u);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[2].flags, kMenuGrayed | kMenuChecked);
  ASSERT_TRUE(items[3].popup);
  ASSERT_EQ(items[3].children.size(), 1u);
  EXPECT_EQ(items[3].children[0].id, 57603u);

  ASSERT_EQ(r.accelerators.size(), 1u);
  const auto& keys = r.accelerators[0].entries;
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].key, uint32_t('C'));
  EXPECT_EQ(keys[0].flags, kAccelVirtKey | kAccelControl | kAccelNoInvert);
  EXPECT_EQ(keys[1].key, 0x70u);
  EXPECT_EQ(keys[1].command, 32920u);
  // The caret subtracts 64 from the letter's code: 83 - 64 = 19. Without VIRTKEY, "a" in the next
  // entry keeps its lower-case character code.
  EXPECT_EQ(keys[2].key, 19u) << "^S is control-S";
  EXPECT_EQ(keys[3].key, uint32_t('a'));
  EXPECT_EQ(keys[4].flags, kAccelVirtKey | kAccelShift);
}

TEST(ResourceDialogs, FaultsAreReportedAndReadingGoesOn) {
  const char* script = R"rc(#line 1 "bad.rc"
10 DIALOGEX 0, 0, 100
BEGIN
END
11 DIALOGEX 0, 0, 100, 50
STYLE WS_POPUP | WS_NONSENSE
BEGIN
    PUSHBUTTON "A", 5, 1, 2, 3
    BLINKER "x", 6, 1, 2, 3, 4
    PUSHBUTTON "B", 7, 1, 2, 3, 4
END
12 MENU
BEGIN
    MENUITEM "x", 99999
    MENUITEM "y", 5, SHINY
    MENUITEM "z", 6
    FOO
END
13 ACCELERATORS
BEGIN
    VK_F1, 1
    "ab", 2
    "q", 3, VIRTKEY
END
NAME DIALOGEX 0, 0, 1, 1
BEGIN
END
14 DIALOGEX 0, 0, 1, 1
BEGIN
)rc";
  const ResourceDialogs r = ParseResourceDialogs(script);
  std::vector<int> lines;
  for (const ResourceScriptError& e : r.errors) {
    EXPECT_EQ(e.file, "bad.rc");
    lines.push_back(e.line);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 5, 7, 8, 13, 14, 16, 20, 21, 24, 27}));
  ASSERT_EQ(r.dialogs.size(), 2u);
  EXPECT_EQ(r.dialogs[0].id, 11u);
  ASSERT_EQ(r.dialogs[0].controls.size(), 1u);
  EXPECT_EQ(r.dialogs[0].controls[0].caption, "B");
  ASSERT_EQ(r.menus.size(), 1u);
  ASSERT_EQ(r.menus[0].items.size(), 1u);
  EXPECT_EQ(r.menus[0].items[0].text, "z");
  ASSERT_EQ(r.accelerators.size(), 1u);
  ASSERT_EQ(r.accelerators[0].entries.size(), 1u);
  // The menu item with the unknown flag SHINY was dropped altogether, and so were the two faulty
  // keys here; only "q" remains.
  EXPECT_EQ(r.accelerators[0].entries[0].command, 3u);
}

TEST(ResourceDialogs, DuplicateIdsAreFound) {
  const char* script = R"rc(
STRINGTABLE
BEGIN
  5 "a"
  5 "b"
END
7 MENU
BEGIN
END
7 MENU
BEGIN
END
7 DIALOGEX 0,0,1,1
BEGIN
END
)rc";
  const auto duplicates =
      FindDuplicateResourceIds(ParseResourceScript(script), ParseResourceDialogs(script));
  // Ids need to be unique only within one resource type: dialog 7 does not clash with the menus
  // numbered 7. A repeated id is named once.
  EXPECT_EQ(duplicates, (std::vector<std::string>{"string 5", "menu 7"}));
}

TEST(ResourceDialogs, EveryEmbeddedResourceLoadsWithUniqueIds) {
  const std::string_view script = resources::EmbeddedResourceScript();
  // Both parsers read the same text and each skips what the other one handles, so the faults of
  // both have to be collected.
  const ResourceScript strings = ParseResourceScript(script);
  const ResourceDialogs dialogs = ParseResourceDialogs(script);
  for (const ResourceScriptError& e : strings.errors)
    ADD_FAILURE() << e.file << ":" << e.line << " " << e.message;
  for (const ResourceScriptError& e : dialogs.errors)
    ADD_FAILURE() << e.file << ":" << e.line << " " << e.message;
  EXPECT_EQ(FindDuplicateResourceIds(strings, dialogs), std::vector<std::string>{});
}

TEST(ResourceDialogs, ResourcesTheFrameworkAsksForExist) {
  const DialogTemplate* box = FindDialogTemplate(24590);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "Hinweis");
  EXPECT_EQ(box->cx, 259);
  EXPECT_EQ(box->cy, 58);
  std::vector<int> ids;
  for (const DialogControl& c : box->controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int>{49159, 49160, 49158, 3, 49415}));
  // 0x10000000 is WS_VISIBLE. Index 4 relies on the control order checked just above, where 49415
  // comes last.
  EXPECT_EQ(box->controls[4].style & 0x10000000u, 0u) << "countdown line hidden";
  const MenuTemplate* menu = FindMenuTemplate(24640);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.at(0).children.size(), 1u);
  EXPECT_EQ(menu->items[0].children[0].text, "Text kopieren");
  EXPECT_EQ(menu->items[0].children[0].id, 53286u);
  EXPECT_EQ(FindDialogTemplate(1), nullptr);
}

TEST(ResourceDialogs, ConstantNames) {
  uint32_t v = 0;
  // Numbered key names are offsets from a base: F1 is 0x70, so F12 is 0x70 + 11 = 0x7B, and numpad
  // 9 is 0x60 + 9 = 0x69. Function keys end at F24, and a bare "VK_F" is no key.
  EXPECT_TRUE(LookUpRcConstant("VK_F12", v));
  EXPECT_EQ(v, 0x7Bu);
  EXPECT_TRUE(LookUpRcConstant("VK_NUMPAD9", v));
  EXPECT_EQ(v, 0x69u);
  EXPECT_FALSE(LookUpRcConstant("VK_F25", v));
  EXPECT_FALSE(LookUpRcConstant("VK_F", v));
  EXPECT_FALSE(LookUpRcConstant("ws_child", v)) << "names are case-sensitive";
}

}  // namespace
}  // namespace foundation
