// CPrintDocument::LayoutRichText: tagged text laid out word by word on A4
// pages.
#include <string>

#include "foundation/text_token_list.h"
#include "printing/core/print_document.h"
#include "printing/core/text_metrics.h"

namespace printing {

void CPrintDocument::LayoutRichText(const std::string& tagged, int leftMm, int topMm, int rightMm,
                                    int bottomMm) {
  // This also resets font and visibility, so values set before the call have no effect on the
  // layout.
  Clear();
  m_rcPage = {0, 0, 2100, 2970};
  PrintRectT area = m_rcPage;
  if (leftMm != 0 || topMm != 0 || rightMm != 0 || bottomMm != 0) {
    // Margins of 20, 15, 20 and 15 mm give the area 200, 150, 1900, 2820; four zeros keep the
    // whole page.
    area = {leftMm * 10, topMm * 10, 2100 - rightMm * 10, 2970 - bottomMm * 10};
  }
  int x = area.left;
  int y = area.top;
  int size = 10;
  bool bold = false;
  COLORREF color = 0;
  int lineHeight = GetAverageCharWidth(10).cy;
  // The height the next line takes over. An opening size tag raises both heights, a closing one
  // only this, so a line that holds large text still advances by its full height.
  int nextLineHeight = lineHeight;

  auto newLine = [&] {
    x = area.left;
    // Moves down by the height of the line just finished, before the new height replaces it.
    y += lineHeight;
    lineHeight = nextLineHeight;
    if (y + 12 > area.bottom) {
      AddPageBreak();
      x = area.left;
      y = area.top;
    }
  };

  foundation::CTokenList tokens;
  tokens.SplitWords(tagged);
  for (const std::string& token : tokens.Tokens()) {
    if (token == "<h1>" || token == "<big>") {
      size = 12;
      lineHeight = nextLineHeight = GetAverageCharWidth(12).cy;
    } else if (token == "</h1>" || token == "</big>") {
      size = 10;
      nextLineHeight = GetAverageCharWidth(10).cy;
    } else if (token == "<red>") {
      color = 0x0000C0;
    } else if (token == "<gray>") {
      color = 0x7F7F7F;
    } else if (token == "<green>") {
      color = 0x007800;
    } else if (token == "<blue>") {
      color = 0x993300;
    } else if (token == "</red>" || token == "</gray>" || token == "</green>" ||
               token == "</blue>") {
      // Colours do not nest: after "<red> <blue> a </blue> b", "b" is black, not red.
      color = 0;
    } else if (token == "<b>") {
      bold = true;
    } else if (token == "</b>") {
      bold = false;
    } else if (token == "<br>") {
      newLine();
    } else {
      const int width = MeasureTextExtent(m_strFont, size, bold, token).cx;
      // A token that would cross the right edge moves down whole; tokens are never split.
      if (x + width > area.right) newLine();
      // AddText takes its colour from the document, so it is set before each word.
      m_crText = color;
      AddText(token, PrintRectT{x, y, area.right, area.bottom}, 0, size, bold ? 1 : 0);
      x += width;
    }
  }
}

}  // namespace printing
