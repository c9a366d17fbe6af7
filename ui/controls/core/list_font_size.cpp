/*
 * Holds one font size for the whole process, without a lock, and derives icon sizes from a size
 * the caller passes.
 */
#include "ui/controls/core/list_font_size.h"

#include <algorithm>

namespace controls {

namespace {
int g_listFontSize = 90;
}

int GetListFontSize() {
  if (g_listFontSize < 0) g_listFontSize = 90;
  return g_listFontSize;
}

void SetListFontSize(int tenths) { g_listFontSize = tenths; }

int ListIconSizeFor(int fontSize, int textHeight) {
  const int size = fontSize <= 90 ? 16 : (fontSize <= 100 ? 20 : 24);
  // Size 90 with text 22 high gives 22, not 16.
  return std::max(size, textHeight);
}

}  // namespace controls
