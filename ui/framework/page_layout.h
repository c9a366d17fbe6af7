#pragma once
// The proportional layout of a page: the rectangles of its children are
// recorded once at the template's size and scaled from there on every
// resize, so repeated resizing never accumulates rounding errors. Plain
// arithmetic without Qt.

#include <array>
#include <cstdint>
#include <string>

namespace ui {

// Records a page keeps: record 0 for the page, 1..199 for its children.
inline constexpr int kMaxLayoutRecords = 200;

struct PageLayoutRecord {
  int32_t id = 0;  // control id; record 0: the page's template id
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t keepHeight = 0;  // combo boxes keep their height
  uint8_t keepSize = 0;    // picture statics keep their size
};

using PageLayoutTable = std::array<PageLayoutRecord, kMaxLayoutRecords>;

// The flags of a child of window class `className` (any case) and `style`:
// keep-height for combo boxes, keep-size for statics showing a bitmap or an
// enhanced metafile ((style & 0xE) == 0xE).
void LayoutFlagsFor(const std::string& className, uint32_t style, uint8_t& keepHeight,
                    uint8_t& keepSize);

struct ScaledRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Factors of the current client size against the recorded one (record 0).
// False when the current size or the recorded size is empty.
bool LayoutScaleFactors(const PageLayoutRecord& page, int clientWidth, int clientHeight,
                        double& factorX, double& factorY);

// Where `record` goes under the factors: position and size scaled and
// truncated toward zero, the height (keep-height) or the size (keep-size)
// kept as recorded.
ScaledRect ScaleLayoutRecord(const PageLayoutRecord& record, double factorX, double factorY);

}  // namespace ui
