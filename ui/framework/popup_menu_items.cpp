/*
 * Stateless calculations behind the popup menus: they pack and unpack an item's data word, turn a
 * font argument into sizes, work out an item's extent and colours, and cut menu texts out of
 * command strings.
 */
#include "ui/framework/popup_menu_items.h"

#include <algorithm>

#include "foundation/text_token_list.h"
#include "platform/colorref.h"

namespace ui {

uint32_t MakeMenuItemData(unsigned image, MenuItemKind kind, bool topLevel) {
  // Masking keeps the image inside its 16 bits, so -1 becomes 0xFFFF (kNoItemImage). Image 5 of
  // kind kBuilder at top level gives 0x00050301.
  return (static_cast<uint32_t>(image & 0xFFFF) << 16) | (static_cast<uint32_t>(kind) << 8) |
         (topLevel ? 1u : 0u);
}

unsigned MenuItemImage(uint32_t data) { return data >> 16; }

MenuItemKind MenuItemKindOf(uint32_t data) { return static_cast<MenuItemKind>((data >> 8) & 0xFF); }

int MetroMenuFontSize(int n) {
  if (n < 0) return 90;
  if (n <= 40) return n * 10;
  return n;
}

int MetroMenuImageSize(int n) {
  if (n == 9) return 18;
  if (n == 10) return 20;
  return 16;
}

std::string CommandMenuText(const std::string& commandString) {
  const foundation::CTokenList parts(commandString, "\n");
  return parts.GetCount() == 2 ? parts.GetAt(1) : parts.GetAt(0);
}

MenuItemSize MeasureMetroMenuItem(bool separator, int textWidth, int aveCharWidth, int fontHeight) {
  const int imageWidth = std::max(20, fontHeight);
  if (separator) return {2 * aveCharWidth, fontHeight / 2};
  // Integer division rounds down: text width 50, average character 6 and font height 16 give 50 +
  // 18 + 20 = 88 wide and 80 / 3 = 26 high.
  return {textWidth + 3 * aveCharWidth + imageWidth, fontHeight * 5 / 3};
}

MetroMenuItemColors MetroMenuColorsFor(bool highlighted, bool grayed, bool isDefault, uint32_t back,
                                       uint32_t text, uint32_t highlight, uint32_t border) {
  MetroMenuItemColors colors;
  if (highlighted) {
    colors.fill = highlight;
    colors.border = border;
    colors.framed = true;
    if (grayed) {
      colors.text = 0xD2D2D2;
    } else {
      colors.text = platform::Luminance(highlight) < 151 ? 0xFFFFFF : 0x141414;
    }
  } else {
    colors.fill = isDefault ? 0xF0F0F0 : back;
    colors.text = grayed ? 0xA0A0A0 : text;
  }
  return colors;
}

std::string RemoveAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out += c;
  }
  return out;
}

}  // namespace ui
