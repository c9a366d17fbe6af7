/*
 * Splits COLORREF values into channels, calculates on them as plain ints and packs the results
 * again with MakeRgb. The contrast functions choose their direction from Luminance, each with its
 * own threshold. Nothing here keeps state between calls.
 */
#include "platform/colorref.h"

#include <algorithm>

namespace platform {

int Luminance(COLORREF c) {
  const double y =
      (GreenOf(c) / 255.0 * 0.7152 + RedOf(c) / 255.0 * 0.2126 + BlueOf(c) / 255.0 * 0.0722) *
      255.0;
  return static_cast<int>(y);
}

int GreyLevel(COLORREF c) { return (RedOf(c) + GreenOf(c) + BlueOf(c)) / 3; }

COLORREF ShiftColorBrightness(COLORREF c, int delta) {
  // MakeRgb keeps only the low eight bits of a channel, so without the clamp 250 + 10 would wrap
  // to 4.
  auto shift = [delta](int v) { return std::clamp(v + delta, 0, 255); };
  return MakeRgb(shift(RedOf(c)), shift(GreenOf(c)), shift(BlueOf(c)));
}

COLORREF ShiftColorForContrast(COLORREF c, int delta) {
  return ShiftColorBrightness(c, Luminance(c) <= 160 ? delta : -delta);
}

COLORREF GetContrastTextColor(COLORREF background) {
  return Luminance(background) <= 150 ? 0xFFFFFF : 0x141414;
}

COLORREF GradientRowColor(COLORREF top, COLORREF bottom, int row, int height) {
  const int steps = std::max(1, height);
  if (row >= steps - 1) return bottom;
  auto channel = [&](int t, int b) {
    // Dividing by the height leaves the last step larger: 0 to 255 over 4 rows gives 0, 63, 127,
    // then 255 from the early return.
    const double delta = static_cast<double>(b - t) / steps;
    const int v = t + static_cast<int>(row * delta);
    return ((v % 256) + 256) % 256;
  };
  return MakeRgb(channel(RedOf(top), RedOf(bottom)), channel(GreenOf(top), GreenOf(bottom)),
                 channel(BlueOf(top), BlueOf(bottom)));
}

COLORREF ColorizeGrey(int grey, COLORREF dark, COLORREF light) {
  if (grey <= 0) return dark;
  if (grey >= 255) return light;
  const double r = grey / 255.0;
  auto mix = [r](int d, int l) { return std::min(255, static_cast<int>(d * (1.0 - r) + l * r)); };
  return MakeRgb(mix(RedOf(dark), RedOf(light)), mix(GreenOf(dark), GreenOf(light)),
                 mix(BlueOf(dark), BlueOf(light)));
}

}  // namespace platform
