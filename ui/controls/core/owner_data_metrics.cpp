/*
 * Works out the pixel sizes, x positions and colours of list rows from plain numbers, without
 * measuring or drawing. The icon step sets a floor for the row height, and LayoutCell takes the
 * icon, check-box and gap sizes as inputs. Colour is settled in two stages: DecideRowColors for
 * the row, then CellTextColor for cells of rows it leaves uncoloured. The list style is a shared
 * static that callers change through the returned reference.
 */
#include "ui/controls/core/owner_data_metrics.h"

#include <algorithm>
#include <string_view>

#include "ui/controls/core/list_font_size.h"

namespace ui {

ListStyle& GetListStyle() {
  static ListStyle style;
  return style;
}

void SetListFontSizeAndSpacing(int fontSize) {
  controls::SetListFontSize(fontSize);
  GetListStyle().rowSpacing = fontSize >= 100 ? 11 : 7;
}

int IconStepForFontSize(int fontSize) {
  if (fontSize <= 90) return 16;
  if (fontSize <= 100) return 20;
  return 24;
}

// At size 100 with spacing 11, font height 18 and no external leading, the text needs 29, which
// beats the icon step of 20, and a sixth of the font height brings the row to 32.
int RowHeightFor(int fontSize, int rowSpacing, const ListFontMetrics& metrics) {
  const int m = std::max(IconStepForFontSize(fontSize), metrics.height);
  int h = rowSpacing + metrics.externalLeading + metrics.height;
  if (m > h) h = m;
  return h + metrics.height / 6;
}

int IconSizeFor(int fontSize, int fontHeight) {
  return controls::ListIconSizeFor(fontSize, fontHeight);
}

int CheckBoxSizeFor(int fontHeight) { return std::max(16, fontHeight * 4 / 5); }

int IconGapFor(int iconSize, int averageCharWidth) {
  return std::max(iconSize / 4, averageCharWidth / 2);
}

COLORREF ListPaletteColor(int index) {
  static constexpr COLORREF kPalette[] = {0x141414, 0x0000A4, 0x209000,
                                          0x6E6E6E, 0x902000, 0x830E5D};
  if (index < 0) return kPalette[0];
  return kPalette[std::min(index, 5)];
}

namespace {

bool RemoveAll(std::string& text, std::string_view tag) {
  bool found = false;
  for (size_t pos = text.find(tag); pos != std::string::npos; pos = text.find(tag, pos)) {
    text.erase(pos, tag.size());
    found = true;
  }
  return found;
}

}  // namespace

int TakeColorTag(std::string& text) {
  if (RemoveAll(text, "<red>")) return 1;
  if (RemoveAll(text, "<gray>")) return 3;
  if (RemoveAll(text, "<green>")) return 2;
  return 0;
}

std::string StripColorTags(std::string text) {
  RemoveAll(text, "<red>");
  RemoveAll(text, "<gray>");
  RemoveAll(text, "<green>");
  return text;
}

// A row colour of 0, or one equal to the default background, counts as no colour; `rowColored`
// then stays false and `back` and `text` are left at 0.
RowColors DecideRowColors(bool selected, COLORREF rowColor, COLORREF defaultBack,
                          COLORREF selectionBack, COLORREF selectionText) {
  RowColors colors;
  if (selected) {
    colors.rowColored = true;
    colors.blendImages = true;
    colors.back = selectionBack;
    colors.text = selectionText;
  } else if (rowColor != 0 && rowColor != defaultBack) {
    colors.rowColored = true;
    colors.back = rowColor;
    colors.text = platform::GetContrastTextColor(rowColor);
  }
  return colors;
}

COLORREF CellTextColor(uint32_t rowFlags, int tagNumber, COLORREF columnText) {
  // Bits 2 to 5 hold the row's colour index; a non-zero index beats the tag in the cell's text.
  const int index = static_cast<int>((rowFlags >> 2) & 0xF);
  if (index != 0) return ListPaletteColor(index);
  if (tagNumber != 0) return ListPaletteColor(tagNumber);
  return columnText;
}

// Column 0 starting at 0, with a check box of 16, icon size 16, gap 4, row images and an image
// set, gives check box 2, image 24 and text 44.
CellLayout LayoutCell(const CellInput& in) {
  CellLayout out;
  int left = in.left;
  if (in.indented) left += in.iconSize + in.gap;
  int x = left;
  if (in.column == 0 && in.checkBoxes) {
    out.checkBoxX = x + in.checkBoxSize / 6;
    left = x + in.checkBoxSize * 3 / 2;
    x = left;
  }
  if (in.iconCount >= 0) {
    if (in.iconCount > 0) {
      left += in.gap;
      for (int i = 0; i < in.iconCount; ++i) out.iconXs.push_back(left + i * in.iconSize);
      left += in.iconCount * in.iconSize + in.gap;
    }
  } else {
    if (in.image >= 0) out.imageX = x;
    // Column 0 keeps room for an icon even in rows without an image, so its texts line up.
    if (in.column == 0) {
      left = x + in.gap + (in.showsRowImages ? in.iconSize : 0);
    } else if (in.image >= 0) {
      left = x + in.iconSize + in.gap;
    }
  }
  out.textLeft = left;
  out.textRight = in.right;
  if (in.column != 0) {
    if (in.secondImageColumn) {
      out.textRight -= 5;
    } else {
      out.textLeft += 5;
      out.textRight -= 5;
    }
  }
  return out;
}

int TakeIconCount(std::string& text) {
  if (text.empty()) return 0;
  const char first = text.front();
  // The first byte goes even when it is no digit.
  text.erase(0, 1);
  return first >= '0' && first <= '9' ? first - '0' : 0;
}

}  // namespace ui
