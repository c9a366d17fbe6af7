/*
 * Checks the size, font and colour arithmetic of the user interface against fixed numbers. The
 * functions ending in "At" take the resolution as an argument, so scaling can be tested on any
 * screen, while their counterparts use the current one. Style entry 10 and the print header line
 * are shared state, which the tests restore after use.
 */
#include "ui/framework/ui_metrics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/framework/look.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

// Some versions share a code: 5.0 counts as 4, 6.2 and 6.3 both as 8, and 7.0 as 10.
TEST(UiMetrics, WindowsVersionCodes) {
  struct Case {
    int major, minor, code;
  } cases[] = {{4, 0, 4}, {5, 0, 4}, {5, 1, 5}, {5, 2, 5},   {6, 0, 6},
               {6, 1, 7}, {6, 2, 8}, {6, 3, 8}, {10, 0, 10}, {7, 0, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsVersionCodeFor(c.major, c.minor), c.code) << c.major << "." << c.minor;
  }
  EXPECT_EQ(GetWindowsVersionCode(), 10);
}

TEST(UiMetrics, HighDpiSizes) {
  // A resolution of 120 would be a factor of 1.25 but leaves the size alone; 144 gives 1.5, so 200
  // by 30 becomes 300 by 45.
  EXPECT_EQ(ScaleSizeForHighDpiAt(200, 30, 120), QSize(200, 30));
  EXPECT_EQ(ScaleSizeForHighDpiAt(200, 30, 144), QSize(300, 45));
  EXPECT_EQ(ScaleSizeForHighDpiAt(200, 30, 240), QSize(400, 60)) << "capped at 2.0";
  EXPECT_EQ(ScaleSizeForHighDpiAt(200, 30, 72), QSize(200, 30)) << "never below 1.0";
  // Qt already works in device-independent pixels: nothing scales twice.
  EXPECT_EQ(ScaleSizeForHighDpi(200, 30), QSize(200, 30));
}

TEST(UiMetrics, FontSizes) {
  EXPECT_EQ(ScaleFontSizeForDpiAt(140, 120, 96), 140);
  // The second argument is a lower limit: 140 * 96 / 144 is about 93 and is raised to 120, while
  // 150 gives 100, above its limit of 80.
  EXPECT_EQ(ScaleFontSizeForDpiAt(140, 120, 144), 120);
  EXPECT_EQ(ScaleFontSizeForDpiAt(150, 80, 144), 100);
  EXPECT_EQ(ScaleFontSizeForDpiOptionAt(9, 144), 9) << "style entry 10 off";
  SetUiStyle(10, 1);
  EXPECT_EQ(ScaleFontSizeForDpiOptionAt(9, 144), 8);
  EXPECT_EQ(ScaleFontSizeForDpiOptionAt(120, 144), 80);
  EXPECT_EQ(ScaleFontSizeForDpiOption(120), 120);
  ResetLookToDefaults();
}

TEST(UiMetrics, VerticalGradientRows) {
  QImage image(3, 256, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  DrawVerticalGradient(painter, 0x000000, 0xFFFFFF, QRect(0, 0, 3, 256));
  // The painter must finish before the image's pixels are read.
  painter.end();
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 255), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 128), qRgb(127, 127, 127));

  QImage two(2, 4, QImage::Format_RGB32);
  two.fill(Qt::red);
  QPainter p2(&two);
  // With just two rows, the first takes the start colour and the last the end colour, with nothing
  // between.
  DrawVerticalGradient(p2, 0x000000, 0xFFFFFF, QRect(0, 1, 2, 2));
  p2.end();
  EXPECT_EQ(two.pixel(0, 0), qRgb(255, 0, 0)) << "outside stays";
  EXPECT_EQ(two.pixel(0, 1), qRgb(0, 0, 0));
  EXPECT_EQ(two.pixel(0, 2), qRgb(255, 255, 255));
  EXPECT_EQ(two.pixel(0, 3), qRgb(255, 0, 0));
}

TEST(UiMetrics, PrintHeaderLineIsShared) {
  EXPECT_TRUE(GetPrintHeaderLine().empty());
  GetPrintHeaderLine() = "Firma Muster";
  EXPECT_EQ(GetPrintHeaderLine(), "Firma Muster");
  GetPrintHeaderLine().clear();
}

TEST(UiMetrics, PointFontsAt96Dpi) {
  EXPECT_EQ(PointTenthsToPixels(90), 12);
  EXPECT_EQ(PointTenthsToPixels(120), 16);
  // Tenths of a point times 96 / 720: 108 gives 14.4, which becomes 14.
  EXPECT_EQ(PointTenthsToPixels(108), 14);
  CXFont font;
  EXPECT_FALSE(font.CreatePointFontForLanguage(0, "Liberation Sans"));
  ASSERT_TRUE(font.CreateBoldPointFontForLanguage(90, "Liberation Sans"));
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_TRUE(font.bold());
  const TextMetric tm = GetFontTextMetrics(90, "");
  EXPECT_GT(tm.height, 10);
  EXPECT_EQ(tm.height, tm.ascent + tm.descent);
  EXPECT_FALSE(GetDialogFontName().isEmpty());
  // A negative LOGFONT height asks for the character height without internal leading, here 12
  // pixels for 9 points.
  EXPECT_EQ(GetDialogFontLogFont(90).height, -12);
}

}  // namespace
}  // namespace ui
