#pragma once
// Line layout of the rich-text label's markup: words, tags, line breaks,
// rules, the tab stop, right-aligned words, coloured squares, inline icons
// and link rectangles. One function lays a text out in a rectangle, either
// drawing it or only measuring it.

#include <QPainter>
#include <QRect>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

class CNewImageList;

// What the layout reads of the label.
struct HtmlTextStyle {
  LogFont lf;  // base font; must have a face
  COLORREF crBack = 0xFFFFFF;
  COLORREF crText = 0x000000;
  COLORREF crBlue = 0x993300;
  COLORREF crBlueDisabled = 0x993300;
  COLORREF crRed = 0x000ACD;
  COLORREF crGreen = 0x006400;
  COLORREF crGray = 0xC0C0C0;
  COLORREF crLink = 0x993300;
  COLORREF crLine = 0xAE7024;
  COLORREF crGrayLine = 0xE0E0E0;
  COLORREF crMark = 0x78DCFF;
  int nMargin = 4;
  int nH1Size = 108;   // tenths of a point
  int nBigSize = 100;  // tenths of a point
  int nTabPos = 0;
  bool bLinkUnderline = true;
  bool bEnabled = true;
  const CNewImageList* icons = nullptr;  // inline icons; may be null
};

enum class HtmlLayoutMode { kDraw = 0, kMeasureHeight = 1, kMeasureWidth = 2 };

struct HtmlTextLayout {
  int result = 0;            // height (draw, measure height) or width
  int lineHeight = 10;       // line height L of the layout
  std::vector<QRect> links;  // link rectangles in the order of their "</link>"
  int underlineBottom = 0;   // below the lowest underline, from the top; 0 without underlines
};

// Lays `text` out in `rect` (the margin taken off left and right). Draws with
// `painter` in kDraw mode; the painter may be null when measuring.
HtmlTextLayout LayoutHtmlText(QPainter* painter, HtmlLayoutMode mode, const HtmlTextStyle& style,
                              const std::string& text, const QRect& rect);

// Index of the first link rectangle containing `point`; -1 when none. A
// rectangle whose right edge lies left of its left edge is a link running
// over several lines, tested row by row (rows of `lineHeight`, `clientWidth`
// wide).
int HitTestHtmlLinks(const std::vector<QRect>& links, QPoint point, int lineHeight,
                     int clientWidth);

}  // namespace ui
