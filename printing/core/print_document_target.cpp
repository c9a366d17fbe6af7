// CPrintDocument as the print target of the list controls.
#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "printing/core/print_document.h"
#include "printing/core/text_metrics.h"

namespace printing {
namespace {

PrintRectT FromTarget(const controls::PrintRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Number of lines `text` takes when its words wrap at `width` (0.1 mm) with
// the font's widths at `size`; "\n" always starts a line.
int CountWrappedLines(const std::string& text, int size, bool bold, int width) {
  // Converts 1/1000 em to tenths of a millimetre; at size 10 a width of 500 is about 17.6.
  const double perUnit = size * 3.5278 / 1000.0;
  const int blank = FontCharWidth1000(' ', bold);
  int lines = 1;
  int line = 0;  // width of the current line in 1/1000 em
  int word = 0;
  bool lineEmpty = true;
  // Puts the collected word on the current line or starts a new one. A run of blanks counts as
  // one, since an empty word is ignored. At size 10, two words of 1000 with a blank of 278 need
  // 80.4 units, so they wrap at width 80. A word wider than the line stays whole on a line of its
  // own.
  auto placeWord = [&] {
    if (word == 0) return;
    if (!lineEmpty && (line + blank + word) * perUnit > width) {
      ++lines;
      line = word;
    } else {
      line += (lineEmpty ? 0 : blank) + word;
    }
    lineEmpty = false;
    word = 0;
  };
  size_t pos = 0;
  char32_t cp = 0;
  while (size_t n = platform::DecodeUtf8At(text, pos, cp)) {
    pos += n;
    if (cp == '\r') continue;
    if (cp == ' ' || cp == '\t') {
      placeWord();
    } else if (cp == '\n') {
      // The pending word belongs to the line that ends here, so it is placed before the count goes
      // up. "a\n" therefore counts as two lines.
      placeWord();
      ++lines;
      line = 0;
      lineEmpty = true;
    } else {
      word += FontCharWidth1000(platform::CodePointToCp1252(cp), bold);
    }
  }
  // No blank follows the last word, so it is still pending here.
  placeWord();
  return lines;
}

}  // namespace

void CPrintDocument::SetPageRect(const controls::PrintRect& page) { m_rcPage = FromTarget(page); }

void CPrintDocument::SetTextClipping(bool clip) { m_bClipLines = clip ? 1 : 0; }

void CPrintDocument::SetFontName(const std::string& face) { m_strFont = face; }

void CPrintDocument::SetLineColor(COLORREF color) { m_crLine = color; }

void CPrintDocument::SetLineWidth(int width) { m_nLineWidth = width; }

int CPrintDocument::MeasureTextWidth(const std::string& text, int pointSize, bool bold) {
  return MeasureTextExtent(m_strFont, pointSize, bold, text).cx;
}

int CPrintDocument::EstimateTextBlock(const std::string& text, int pointSize, bool bold,
                                      int width) {
  // Without a positive width nothing wraps and only the line feeds count: "a\nb" is two lines, an
  // empty text one.
  const int lines = width > 0 ? CountWrappedLines(text, pointSize, bold, width)
                              : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return lines * LineHeightTenths(pointSize);
}

void CPrintDocument::AddLine(int x1, int y1, int x2, int y2, COLORREF color) {
  CPrintItem& item = NewItem();
  item.m_nKind = kItemLine;
  item.m_rect = {x1, y1, x2, y2};
  item.m_crColor = color;
  // AddLine takes its colour from the caller but its width from the last SetLineWidth.
  item.m_nPenWidth = m_nLineWidth;
  item.m_nVisibility = m_nVisibility;
}

void CPrintDocument::AddFilledRect(const controls::PrintRect& rect, COLORREF color) {
  CPrintItem& item = NewItem();
  item.m_nKind = kItemFill;
  item.m_rect = FromTarget(rect);
  item.m_crColor = color;
  item.m_nVisibility = m_nVisibility;
}

void CPrintDocument::AddText(const controls::PrintRect& rect, const std::string& text,
                             unsigned format, int pointSize, bool bold, COLORREF color) {
  // The other overload reads its colour from m_crText, so this must come first. The colour stays
  // set for later texts added without one.
  m_crText = color;
  AddText(text, FromTarget(rect), format, pointSize, bold ? 1 : 0);
}

void CPrintDocument::AddPageBreak() { NewItem().m_nKind = kItemPageBreak; }

}  // namespace printing
