/*
 * Adds up advance widths in 1/1000 em and scales them by the point size to tenths of a millimetre.
 * Each text is decoded from UTF-8, mapped to Windows-1252 and looked up in a table. The Estimate
 * functions use the short bold table kWidths, while MeasureWithFontMetrics picks between the full
 * regular and bold tables. MeasureTextExtent prefers the installed measurer, which is shared by
 * the whole program, and falls back to MeasureWithFontMetrics.
 */
#include "printing/core/text_metrics.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage.h"

namespace printing {
namespace {

// Helvetica-Bold advance widths of the codes 32..122.
constexpr std::array<short, 91> kWidths = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278,  // 32-44
    333, 278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556,  // 45-57
    333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611,  // 58-70
    778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667,  // 71-83
    611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556, 278,  // 84-96
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,  // 97-109
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,  // 110-122
};
// CharWidth1000 indexes with code - 32 after checking 32..122, so the table length has to match
// that range.
static_assert(kWidths.size() == 122 - 32 + 1);

// Advance widths of every Windows-1252 code in Helvetica and Helvetica-Bold
// (Arial and Liberation Sans share them); 0 marks a code without a glyph.
constexpr std::array<short, 256> kRegular = {
    0,    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,    0,    0,   0,   0,    0,   0,   0,
    0,    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,    0,    0,   0,   278,  278, 355, 556,
    556,  889, 667, 191, 333, 333, 389, 584,  278, 333,  278,  278,  556, 556, 556,  556, 556, 556,
    556,  556, 556, 556, 278, 278, 584, 584,  584, 556,  1015, 667,  667, 722, 722,  667, 611, 778,
    722,  278, 500, 667, 556, 833, 722, 778,  667, 778,  722,  667,  611, 722, 667,  944, 667, 667,
    611,  278, 278, 278, 469, 556, 333, 556,  556, 500,  556,  556,  278, 556, 556,  222, 222, 500,
    222,  833, 556, 556, 556, 556, 333, 500,  278, 556,  500,  722,  500, 500, 500,  334, 260, 334,
    584,  0,   556, 0,   222, 556, 333, 1000, 556, 556,  333,  1000, 667, 333, 1000, 0,   611, 0,
    0,    222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500,  333,  944, 0,   500,  667, 278, 333,
    556,  556, 556, 556, 260, 556, 333, 737,  370, 556,  584,  333,  737, 333, 400,  584, 333, 333,
    333,  578, 537, 278, 333, 333, 365, 556,  834, 834,  834,  611,  667, 667, 667,  667, 667, 667,
    1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722,  722,  778, 778, 778,  778, 778, 584,
    778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556,  556,  556, 556, 889,  500, 556, 556,
    556,  556, 278, 278, 278, 278, 556, 556,  556, 556,  556,  556,  556, 584, 611,  556, 556, 556,
    556,  500, 556, 500,
};
// Indexed by the code itself, without an offset. Within 32..122 it differs from kWidths at 39 (238
// against 278) and 96 (333 against 278), so swapping the tables would change estimated layouts.
constexpr std::array<short, 256> kBold = {
    0,    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,   0,    0,   0,   0,    0,   0,   0,
    0,    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,   0,    0,   0,   278,  333, 474, 556,
    556,  889, 722, 238, 333, 333, 389, 584,  278, 333,  278, 278,  556, 556, 556,  556, 556, 556,
    556,  556, 556, 556, 333, 333, 584, 584,  584, 611,  975, 722,  722, 722, 722,  667, 611, 778,
    722,  278, 556, 722, 611, 833, 722, 778,  667, 778,  722, 667,  611, 722, 667,  944, 667, 667,
    611,  333, 278, 333, 584, 556, 333, 556,  611, 556,  611, 556,  333, 611, 611,  278, 278, 556,
    278,  889, 611, 611, 611, 611, 389, 556,  333, 611,  556, 778,  556, 556, 500,  389, 280, 389,
    584,  0,   556, 0,   278, 556, 500, 1000, 556, 556,  333, 1000, 667, 333, 1000, 0,   611, 0,
    0,    278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333,  944, 0,   500,  667, 278, 333,
    556,  556, 556, 556, 280, 556, 333, 737,  370, 556,  584, 333,  737, 333, 400,  584, 333, 333,
    333,  611, 556, 278, 333, 333, 365, 556,  834, 834,  834, 611,  722, 722, 722,  722, 722, 722,
    1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722, 722,  778, 778, 778,  778, 778, 584,
    778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556, 556,  556, 556, 889,  556, 556, 556,
    556,  556, 278, 278, 278, 278, 611, 611,  611, 611,  611, 611,  611, 584, 611,  611, 611, 611,
    611,  556, 611, 556,
};
constexpr short kMissingGlyph = 500;

// A local static is built on first use, so a measurer can be installed even while other globals
// are still being initialised. It starts empty, which MeasureTextExtent tests for.
ScreenTextMeasurer& Measurer() {
  static ScreenTextMeasurer measurer;
  return measurer;
}

}  // namespace

int CharWidth1000(int code) {
  if (code < 32 || code > 122) return 500;
  return kWidths[static_cast<size_t>(code - 32)];
}

int FontCharWidth1000(int code, bool bold) {
  if (code < 0 || code > 255) return kMissingGlyph;
  const short width = (bold ? kBold : kRegular)[static_cast<size_t>(code)];
  // A zero entry, such as a line feed's, still takes 500, so it widens the text rather than
  // vanishing.
  return width > 0 ? width : kMissingGlyph;
}

int FontTextWidth1000(std::string_view utf8, bool bold) {
  int sum = 0;
  size_t pos = 0;
  char32_t cp = 0;
  // A decoded length of 0 ends the loop; pos has to move on by each length or the same character
  // would be read again.
  while (size_t n = platform::DecodeUtf8At(utf8, pos, cp)) {
    pos += n;
    sum += FontCharWidth1000(platform::CodePointToCp1252(cp), bold);
  }
  return sum;
}

PrintSize MeasureWithFontMetrics(int size, bool bold, const std::string& text) {
  PrintSize extent;
  // A bold "A" at 10 points: 722 * 10 * 35.4 / 10000 = 25.56, cut to 25. Converting to double
  // first keeps a long text's product from overflowing an int.
  extent.cx =
      static_cast<int>(static_cast<double>(FontTextWidth1000(text, bold)) * size * 35.4 / 10000);
  // The fifth added for line spacing is an integer division: 12 points give 12 + 2 = 14 and 49.56,
  // cut to 49, while 4 points add nothing.
  extent.cy = static_cast<int>((size + size * 200 / 1000) * 35.4 / 10);
  return extent;
}

int TextWidth1000(std::string_view utf8) {
  int sum = 0;
  size_t pos = 0;
  char32_t cp = 0;
  while (size_t n = platform::DecodeUtf8At(utf8, pos, cp)) {
    pos += n;
    sum += CharWidth1000(platform::CodePointToCp1252(cp));
  }
  return sum;
}

int LineHeightTenths(int size) { return static_cast<int>((size + size * 200 / 1000) * 3.5278); }

void SetScreenTextMeasurer(ScreenTextMeasurer measurer) { Measurer() = std::move(measurer); }

PrintSize MeasureTextExtent(const std::string& face, int size, bool bold, const std::string& text) {
  if (Measurer()) return Measurer()(face, size, bold, text);
  return MeasureWithFontMetrics(size, bold, text);
}

// There is no weight parameter: regular text is measured with the bold widths too, and codes above
// 122 count 500.
PrintSize EstimateTextExtent(int size, const std::string& text) {
  PrintSize extent;
  extent.cx = static_cast<int>(static_cast<double>(TextWidth1000(text)) * size * 35.4 / 10000);
  extent.cy = static_cast<int>((size + size * 200 / 1000) * 35.4 / 10);
  return extent;
}

// The text "ab", line feed, "c" at size 10 has lines of 1167 and 556: the right edge lies 41 past
// the left one, and two lines of 42 return 84. Empty text counts as one line, and a trailing line
// feed adds another.
int EstimateTextBlock(const std::string& text, PrintRectT& rect, int size) {
  int widest = 0;
  int lines = 1;
  int current = 0;
  size_t pos = 0;
  char32_t cp = 0;
  while (size_t n = platform::DecodeUtf8At(text, pos, cp)) {
    pos += n;
    if (cp == '\r') continue;
    if (cp == '\n') {
      widest = std::max(widest, current);
      current = 0;
      ++lines;
      continue;
    }
    current += CharWidth1000(platform::CodePointToCp1252(cp));
  }
  // The last line has no line feed to close it, so it is compared here.
  widest = std::max(widest, current);
  rect.right = rect.left + static_cast<int>(widest / 1000.0 * size * 3.5278);
  return lines * LineHeightTenths(size);
}

}  // namespace printing
