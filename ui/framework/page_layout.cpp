/*
 * Derives a child's flags from its class and style, the factors from record 0, and from both the
 * rectangle the child gets.
 */
#include "ui/framework/page_layout.h"

#include "platform/unicase.h"

namespace ui {

void LayoutFlagsFor(const std::string& className, uint32_t style, uint8_t& keepHeight,
                    uint8_t& keepSize) {
  const std::string lower = platform::ToLowerUtf8(className);
  keepHeight = lower.find("combobox") != std::string::npos ? 1 : 0;
  // Class names are matched by substring, so "ComboBoxEx32" counts as a combo box. The mask
  // ignores bit 0, which lets both 0xE and 0xF pass.
  keepSize = (lower.find("static") != std::string::npos && (style & 0xE) == 0xE) ? 1 : 0;
}

bool LayoutScaleFactors(const PageLayoutRecord& page, int clientWidth, int clientHeight,
                        double& factorX, double& factorY) {
  const int recordedWidth = page.right - page.left;
  const int recordedHeight = page.bottom - page.top;
  if (clientWidth < 1 || clientHeight < 1 || recordedWidth < 1 || recordedHeight < 1) return false;
  factorX = static_cast<double>(clientWidth) / recordedWidth;
  factorY = static_cast<double>(clientHeight) / recordedHeight;
  return true;
}

ScaledRect ScaleLayoutRecord(const PageLayoutRecord& r, double factorX, double factorY) {
  ScaledRect out;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  out.x = static_cast<int>(r.left * factorX);
  out.y = static_cast<int>(r.top * factorY);
  // The width is scaled by itself, not taken from a scaled right edge: left 3, right 6 at factor
  // 1.5 gives x 4 and width 4.
  out.width = r.keepSize ? width : static_cast<int>(width * factorX);
  out.height = (r.keepSize || r.keepHeight) ? height : static_cast<int>(height * factorY);
  return out;
}

}  // namespace ui
