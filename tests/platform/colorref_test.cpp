/*
 * Pins the integer colour arithmetic to exact values: luminance, text colour on a background,
 * shifts, gradient rows and tinted greys. Small tables fix the ends and the rounding, and one loop
 * runs through all 256 greys to find both luminance thresholds. The tests share no state.
 */
#include "platform/colorref.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The primaries give 182 + 54 + 18 = 254, yet white must give 255, so cutting off each channel's
// fraction before adding would fail here.
TEST(ColorRef, LuminanceAndContrastText) {
  struct Case {
    COLORREF color;
    int luminance;
    COLORREF text;
  } cases[] = {
      {0x000000, 0, 0xFFFFFF},
      {0xFFFFFF, 255, 0x141414},
      {MakeRgb(0, 255, 0), 182, 0x141414},
      {MakeRgb(255, 0, 0), 54, 0xFFFFFF},
      {MakeRgb(0, 0, 255), 18, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Luminance(c.color), c.luminance) << std::hex << c.color;
    EXPECT_EQ(GetContrastTextColor(c.color), c.text) << std::hex << c.color;
  }
}

TEST(ColorRef, ContrastThresholdsOnGreys) {
  // Text turns dark exactly when the luminance passes 150; the contrast shift
  // turns round when it passes 160.
  for (int g = 0; g < 256; ++g) {
    const COLORREF grey = MakeRgb(g, g, g);
    const int y = Luminance(grey);
    // Rounding may leave a grey one below its own level, so the checks below compare y, not g,
    // with the thresholds.
    EXPECT_TRUE(y == g || y == g - 1) << g;
    EXPECT_EQ(GetContrastTextColor(grey), y <= 150 ? 0xFFFFFFu : 0x141414u) << g;
    EXPECT_EQ(ShiftColorForContrast(grey, 1), ShiftColorBrightness(grey, y <= 160 ? 1 : -1)) << g;
  }
}

TEST(ColorRef, ShiftBrightnessAndContrast) {
  EXPECT_EQ(ShiftColorBrightness(MakeRgb(10, 200, 250), 10), MakeRgb(20, 210, 255));
  EXPECT_EQ(ShiftColorBrightness(MakeRgb(5, 0, 100), -10), MakeRgb(0, 0, 90));
  // White's luminance is above 160, so the shift is turned round: 255 - 20 = 235.
  EXPECT_EQ(ShiftColorForContrast(0xFFFFFF, 20), MakeRgb(235, 235, 235));
  EXPECT_EQ(ShiftColorForContrast(0x000000, 20), MakeRgb(20, 20, 20));
}

TEST(ColorRef, GradientRows) {
  // 256 rows black to white end exactly white; 2 rows are black then white.
  EXPECT_EQ(GradientRowColor(0x000000, 0xFFFFFF, 255, 256), 0xFFFFFFu);
  EXPECT_EQ(GradientRowColor(0x000000, 0xFFFFFF, 0, 2), 0x000000u);
  EXPECT_EQ(GradientRowColor(0x000000, 0xFFFFFF, 1, 2), 0xFFFFFFu);
  EXPECT_EQ(GradientRowColor(0x000000, 0xFFFFFF, 0, 1), 0xFFFFFFu) << "one row: bottom colour";
  // Row 1 of 4 lies a quarter of the way, 200 / 4 = 50, not a third.
  EXPECT_EQ(GradientRowColor(0x000000, MakeRgb(200, 100, 0), 1, 4), MakeRgb(50, 25, 0));
  EXPECT_EQ(GradientRowColor(MakeRgb(200, 0, 0), 0x000000, 1, 4), MakeRgb(150, 0, 0));
}

TEST(ColorRef, ColorizeGrey) {
  EXPECT_EQ(ColorizeGrey(0, 0x123456, 0xABCDEF), 0x123456u);
  EXPECT_EQ(ColorizeGrey(255, 0x123456, 0xABCDEF), 0xABCDEFu);
  EXPECT_EQ(ColorizeGrey(77, 0x000000, 0xFFFFFF), MakeRgb(77, 77, 77)) << "black/white keeps grey";
  // With the ends swapped the grey is mirrored: 255 - 128 = 127.
  EXPECT_EQ(ColorizeGrey(128, 0xFFFFFF, 0x000000), MakeRgb(127, 127, 127));
}

}  // namespace
}  // namespace platform
