#pragma once
// Sizes and colours of the owner-data list's rows: the program-wide list
// style values, the row height, icon and check-box sizes from font metrics,
// the text palette with its colour tags, and where a cell's check box, icons
// and text go. Plain arithmetic; the control measures its font and paints.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

// Program-wide list style beside the list font size (list_font_size.h),
// read and written on the UI thread: the row spacing in pixels and the
// average character width of the list font in pixels (negative = not
// measured yet).
struct ListStyle {
  int rowSpacing = 7;
  int averageCharWidth = -1;
};
ListStyle& GetListStyle();
// Sets the list font size and the row spacing that goes with it (7, or 11
// from size 100 on).
void SetListFontSizeAndSpacing(int fontSize);

// The font measures the row metrics need, in pixels.
struct ListFontMetrics {
  int height = 0;            // tmHeight
  int externalLeading = 0;   // tmExternalLeading
  int averageCharWidth = 0;  // tmAveCharWidth
};

// Icon step of a font size: 16 up to 90, 20 up to 100, 24 above.
int IconStepForFontSize(int fontSize);
// Row height for the font size, the row spacing and the list font's metrics.
int RowHeightFor(int fontSize, int rowSpacing, const ListFontMetrics& metrics);
// Icon size: the icon step, or the font height when that is larger.
int IconSizeFor(int fontSize, int fontHeight);
// Check-box image size: four fifths of the font height, at least 16.
int CheckBoxSizeFor(int fontHeight);
// Gap around icons: the larger of a quarter icon and half a character.
int IconGapFor(int iconSize, int averageCharWidth);

// Text palette: 1 red, 2 green, 3 gray, 4 blue, 5 purple (6-15 as 5), 0 the
// default text colour.
COLORREF ListPaletteColor(int index);
inline constexpr COLORREF kListSelectionFallback = 0x815F4C;

// Removes the first kind of colour tag found ("<red>", else "<gray>", else
// "<green>"), every occurrence of it, and returns its palette number (1, 3,
// 2), 0 when the text holds none.
int TakeColorTag(std::string& text);
// The text without any "<red>", "<gray>" and "<green>".
std::string StripColorTags(std::string text);

// How one row of the list is coloured, decided from the row's state.
struct RowColors {
  bool rowColored = false;  // selected, or a colour of its own
  bool blendImages = false;
  COLORREF back = 0;
  COLORREF text = 0;
};
RowColors DecideRowColors(bool selected, COLORREF rowColor, COLORREF defaultBack,
                          COLORREF selectionBack, COLORREF selectionText);
// Text colour of a cell that is not row-coloured: the palette colour of the
// row's colour index, else of the tag number, else `columnText`.
COLORREF CellTextColor(uint32_t rowFlags, int tagNumber, COLORREF columnText);

// Where the parts of one cell go, in pixels (x only; rows are centred
// vertically by the painter).
struct CellInput {
  int column = 0;
  int left = 0;   // the cell's left edge (column 0: the item's left bound)
  int right = 0;  // the cell's right edge
  bool indented = false;
  bool checkBoxes = false;
  int checkBoxSize = 16;
  int iconSize = 16;
  int gap = 4;
  bool showsRowImages = false;  // the control has row images at all
  int image = -1;               // image index of this cell, -1 = none
  bool secondImageColumn = false;
  int iconCount = -1;  // icon-count column: icons to draw; -1 = other column
};
struct CellLayout {
  int checkBoxX = -1;       // -1 = no check box
  int imageX = -1;          // -1 = no image
  std::vector<int> iconXs;  // icon-count column
  int textLeft = 0;
  int textRight = 0;
};
CellLayout LayoutCell(const CellInput& in);

// Splits the icon-count column's text: the value of the first character as
// a digit (0 for a non-digit) and the text without it.
int TakeIconCount(std::string& text);

}  // namespace ui
