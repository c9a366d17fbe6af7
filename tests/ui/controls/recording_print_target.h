/*
 * Stands in for a real print target: each Add call appends one PrintItem to a single list in call
 * order, while the Set calls keep just their latest value, so a test can run layout code and then
 * inspect what it emitted. Measuring is plain arithmetic on the arguments, so expected positions
 * do not depend on installed fonts. Nothing here clears the list, so a second run on the same
 * object appends to the first.
 */
#pragma once
// A print target that records its items and measures text by a simple rule:
// every code point is 5 units per point wide (6 when bold), a text block is
// 4 units per point high.

#include <string>
#include <vector>

#include "ui/controls/core/print_target.h"

namespace controls::test {

// Fields that an Add call has no value for stay zero or empty: a line carries its end points and
// colour, a page break nothing but its kind.
struct PrintItem {
  enum Kind { kLine, kRect, kText, kBreak } kind;
  PrintRect rect;  // lines: (x1, y1, x2, y2)
  std::string text;
  unsigned format = 0;
  int size = 0;
  bool bold = false;
  COLORREF color = 0;
};

class RecordingPrintTarget : public IPrintTarget {
 public:
  void SetPageRect(const PrintRect& page) override { pageRect = page; }
  void SetTextClipping(bool clip) override { clipping = clip; }
  void SetFontName(const std::string& face) override { fontName = face; }
  void SetLineColor(COLORREF color) override { lineColor = color; }
  void SetLineWidth(int width) override { lineWidth = width; }
  int MeasureTextWidth(const std::string& text, int pointSize, bool bold) override {
    int points = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and add 0, other bytes add 1. "Öl" has three
    // bytes but counts 2, so at 10 points it is 100 wide, or 120 in bold.
    for (unsigned char c : text) points += (c & 0xC0) != 0x80;
    return points * pointSize * (bold ? 6 : 5);
  }
  // Text and width are ignored, so a long text gets no more height than a short one.
  int EstimateTextBlock(const std::string&, int pointSize, bool, int) override {
    return pointSize * 4;
  }
  void AddLine(int x1, int y1, int x2, int y2, COLORREF color) override {
    items.push_back({PrintItem::kLine, {x1, y1, x2, y2}, {}, 0, 0, false, color});
  }
  void AddFilledRect(const PrintRect& rect, COLORREF color) override {
    items.push_back({PrintItem::kRect, rect, {}, 0, 0, false, color});
  }
  void AddText(const PrintRect& rect, const std::string& text, unsigned format, int pointSize,
               bool bold, COLORREF color) override {
    items.push_back({PrintItem::kText, rect, text, format, pointSize, bold, color});
  }
  void AddPageBreak() override { items.push_back({PrintItem::kBreak, {}, {}, 0, 0, false, 0}); }

  // The text items with `text`.
  std::vector<PrintItem> Texts(const std::string& text) const {
    // Holds copies in the order they were added; the text must match exactly.
    std::vector<PrintItem> found;
    for (const PrintItem& item : items) {
      if (item.kind == PrintItem::kText && item.text == text) found.push_back(item);
    }
    return found;
  }
  int Count(PrintItem::Kind kind) const {
    int n = 0;
    for (const PrintItem& item : items) n += item.kind == kind;
    return n;
  }

  PrintRect pageRect;
  bool clipping = false;
  std::string fontName;
  COLORREF lineColor = 0;
  int lineWidth = 0;
  std::vector<PrintItem> items;
};

}  // namespace controls::test
