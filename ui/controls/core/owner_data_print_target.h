#pragma once
// The narrow print document the lists print into: text, line, filled-box
// and page-break items in tenths of a millimetre, plus the measuring the
// layouts need. The program's print document implements it; tests record.

#include <string>

#include "platform/colorref.h"

namespace ui {

struct PrintRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PrintRect&) const = default;
};

struct PrintExtent {
  int cx = 0;
  int cy = 0;
};

class IListPrintTarget {
 public:
  // Text flags of AddText (the values of the draw-text flags).
  static constexpr unsigned kDtLeft = 0x0;
  static constexpr unsigned kDtCenter = 0x1;
  static constexpr unsigned kDtRight = 0x2;
  static constexpr unsigned kDtVCenter = 0x4;
  static constexpr unsigned kDtBottom = 0x8;
  static constexpr unsigned kDtSingleLine = 0x20;
  static constexpr unsigned kDtNoPrefix = 0x800;

  virtual ~IListPrintTarget() = default;

  virtual void SetPageRect(const PrintRect& rect) = 0;
  virtual void SetScale(int scale) = 0;
  virtual void SetFontName(const std::string& face) = 0;
  // Colour of the text items added from now on.
  virtual void SetTextColor(platform::COLORREF color) = 0;
  // Colour and width of the line items added from now on.
  virtual void SetLineColor(platform::COLORREF color) = 0;
  virtual void SetLineWidth(int width) = 0;

  // A text item in `rect` at `points` points.
  virtual void AddText(const std::string& text, const PrintRect& rect, unsigned flags, int points,
                       bool bold) = 0;
  // A line item from (x1, y1) to (x2, y2).
  virtual void AddLine(int x1, int y1, int x2, int y2) = 0;
  // A filled rectangle item.
  virtual void AddFilledRect(const PrintRect& rect, platform::COLORREF color) = 0;
  // A page-break item: what follows goes on the next page.
  virtual void AddPageBreak() = 0;

  // Width and height of `text` on one line in the font.
  virtual PrintExtent MeasureTextExtent(const std::string& face, int points, bool bold,
                                        const std::string& text) = 0;
  // Height of `text` word-wrapped into the width of `rect`.
  virtual int EstimateTextBlock(const std::string& text, const PrintRect& rect, int points) = 0;
  // Average character width and line height of the document's font.
  virtual void GetAverageCharWidth(int points, int& width, int& lineHeight) = 0;
};

}  // namespace ui
