#pragma once
// The print document as a list lays itself out into it: a page of a given
// size in tenths of a millimetre that takes text, line, filled-rectangle
// and page-break items, and that measures texts at a point size. The print
// engine implements it; tests record the items.

#include <string>

#include "platform/colorref.h"

namespace controls {

using platform::COLORREF;

// Text placement flags of text items.
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtBottom = 0x8;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

// A rectangle in tenths of a millimetre (right and bottom exclusive).
struct PrintRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PrintRect&) const = default;
};

class IPrintTarget {
 public:
  virtual ~IPrintTarget() = default;

  // Document settings.
  virtual void SetPageRect(const PrintRect& page) = 0;
  virtual void SetTextClipping(bool clip) = 0;
  virtual void SetFontName(const std::string& face) = 0;
  virtual void SetLineColor(COLORREF color) = 0;
  virtual void SetLineWidth(int width) = 0;

  // Width of `text` on one line at `pointSize`.
  virtual int MeasureTextWidth(const std::string& text, int pointSize, bool bold) = 0;
  // Height of `text` wrapped into `width` at `pointSize`.
  virtual int EstimateTextBlock(const std::string& text, int pointSize, bool bold, int width) = 0;

  // Items, in the order they are added.
  virtual void AddLine(int x1, int y1, int x2, int y2, COLORREF color) = 0;
  virtual void AddFilledRect(const PrintRect& rect, COLORREF color) = 0;
  virtual void AddText(const PrintRect& rect, const std::string& text, unsigned format,
                       int pointSize, bool bold, COLORREF color) = 0;
  virtual void AddPageBreak() = 0;
};

}  // namespace controls
