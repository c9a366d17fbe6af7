#pragma once
// The Qt-free side of the popup menus: the items a builder collects, the
// item data word of owner-drawn items and the size rules of the menus.

#include <cstdint>
#include <string>

namespace ui {

// Value of a builder item that is a separator.
inline constexpr unsigned kSeparatorValue = 0xFFFFFE;
// Image number of an item without an image in the item data.
inline constexpr unsigned kNoItemImage = 0xFFFF;

// Kinds of owner-drawn menu items.
enum class MenuItemKind : unsigned { kCommand = 0, kSeparator = 1, kSubmenu = 2, kBuilder = 3 };

struct PopupBuilderItem {
  std::string text;
  unsigned value = 0;
  unsigned image = 0;  // image number + 1; 0 = none
  bool IsSeparator() const { return value == kSeparatorValue; }
};

// The item data word: bits 0-7 top-level flag, 8-15 kind, 16-31 image.
uint32_t MakeMenuItemData(unsigned image, MenuItemKind kind, bool topLevel);
unsigned MenuItemImage(uint32_t data);
MenuItemKind MenuItemKindOf(uint32_t data);

// The menu font size in tenths of a point for SetFontSize(n): 90 for n < 0,
// n * 10 for n up to 40 (points), else n.
int MetroMenuFontSize(int n);
// The image size for SetFontSize(n): 18 for 9, 20 for 10, else 16.
int MetroMenuImageSize(int n);

// The menu text of a command's string: the second of exactly two "\n"
// parts, else the first.
std::string CommandMenuText(const std::string& commandString);

struct MenuItemSize {
  int width = 0;
  int height = 0;
};
// Size of an item: a separator is 2 average characters wide and half the
// font height high; other items are the text (without "&") plus three
// average characters plus the image width wide and 5/3 of the font height
// high. The image width is max(20, font height).
MenuItemSize MeasureMetroMenuItem(bool separator, int textWidth, int aveCharWidth, int fontHeight);

// Colours of one menu item. Normal items: background `back` (0xF0F0F0 for
// the default item), text `text` (0xA0A0A0 when grayed). Highlighted items:
// the highlight fill with a border of `border`, text 0xD2D2D2 when grayed,
// else white on a dark fill (luminance below 151) and 0x141414 on a light
// one.
struct MetroMenuItemColors {
  uint32_t fill = 0;
  uint32_t text = 0;
  uint32_t border = 0;
  bool framed = false;
};
MetroMenuItemColors MetroMenuColorsFor(bool highlighted, bool grayed, bool isDefault, uint32_t back,
                                       uint32_t text, uint32_t highlight, uint32_t border);

// Gray of a shortcut text.
inline constexpr uint32_t kMenuShortcutColor = 0x828282;

// "&" removed from a menu text.
std::string RemoveAmpersands(const std::string& text);

}  // namespace ui
