/*
 * Pure arithmetic for the arrows' repeat delays and position, with out-of-range keyboard settings
 * clamped first.
 */
#include "ui/controls/core/spin_ctrl_timing.h"

#include <algorithm>

namespace controls {

int SpinFirstDelayMs(int k) { return std::clamp(k, 0, 3) * 250 + 250; }

// Runs from 400 ms at speed 0 down to 28 ms at 31.
int SpinRepeatIntervalMs(int s) { return 400 - 12 * std::clamp(s, 0, 31); }

void PlaceSpinArrows(int alignment, int width, int height, int& x, int& y) {
  constexpr int kWidth = 64, kHeight = 32;
  if (alignment & 2) {
    x = std::max(0, width - kWidth);
  } else if (alignment & 1) {
    x = std::max(0, (width - kWidth) / 2);
  } else {
    x = 0;
  }
  // Bit 0 serves both axes, so alignment 3 in 100 x 100 gives x = 36, y = 34.
  if (alignment & 8) {
    y = std::max(0, height - kHeight);
  } else if (alignment & 1) {
    y = std::max(0, (height - kHeight) / 2);
  } else {
    y = 0;
  }
}

}  // namespace controls
