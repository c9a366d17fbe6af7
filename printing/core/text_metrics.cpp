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
static_assert(kWidths.size() == 122 - 32 + 1);

ScreenTextMeasurer& Measurer() {
  static ScreenTextMeasurer measurer;
  return measurer;
}

}  // namespace

int CharWidth1000(int code) {
  if (code < 32 || code > 122) return 500;
  return kWidths[static_cast<size_t>(code - 32)];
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
  return EstimateTextExtent(size, text);
}

PrintSize EstimateTextExtent(int size, const std::string& text) {
  PrintSize extent;
  extent.cx = static_cast<int>(static_cast<double>(TextWidth1000(text)) * size * 35.4 / 10000);
  extent.cy = static_cast<int>((size + size * 200 / 1000) * 35.4 / 10);
  return extent;
}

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
  widest = std::max(widest, current);
  rect.right = rect.left + static_cast<int>(widest / 1000.0 * size * 3.5278);
  return lines * LineHeightTenths(size);
}

}  // namespace printing
