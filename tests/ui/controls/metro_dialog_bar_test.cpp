/*
 * Checks the geometry and painting of CMetroBar, which places a main bar and a right bar and keeps
 * one pixel row below the main bar for itself. One test resizes the bar and reads its children's
 * rectangles, the other renders it and compares pixels. Both reset the look first, because sizes
 * and colours come from state outside the bar.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "ui/framework/look.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_top_bar.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

TEST(MetroDialogBar, OnePixelHigherThanTheMainBarWhichKeepsFullWidth) {
  ResetLookToDefaults();
  QWidget frame;
  frame.resize(800, 600);
  CMetroBar bar(&frame);
  frame.show();
  const int ideal = bar.MainBar()->GetIdealSize().height();
  EXPECT_EQ(bar.height(), ideal + 1);
  for (int width : {800, 500, 1200}) {
    bar.resize(width, bar.height());
    EXPECT_EQ(bar.MainBar()->geometry(), QRect(0, 0, width, ideal)) << width;
    // QRect::right() is left + width - 1, so a gap of 10 pixels at width 800 gives 789.
    EXPECT_EQ(bar.RightBar()->geometry().right(), width - 10 - 1) << "follows the right edge";
    EXPECT_EQ(bar.RightBar()->geometry().top(), 0);
    EXPECT_FALSE(bar.RightBar()->isVisibleTo(&bar)) << "the window buttons stay hidden";
  }
  ASSERT_EQ(bar.RightBar()->Model().Buttons().size(), 3u);
}

TEST(MetroDialogBar, BottomRowShowsTheFrameLine) {
  ResetLookToDefaults();
  CMetroBar bar;
  bar.resize(400, bar.height());
  bar.show();
  QImage image(bar.size(), QImage::Format_RGB32);
  // A pixel that nothing paints stays magenta and so can't pass for the line.
  image.fill(Qt::magenta);
  bar.render(&image);
  const QRgb line = ToQColor(GetSchemeColor(2)).rgb();
  for (int x : {0, 200, 399}) {
    EXPECT_EQ(image.pixel(x, bar.height() - 1), line) << x;
  }
  EXPECT_NE(image.pixel(200, bar.height() - 2), line) << "the main bar above it";
}

}  // namespace
}  // namespace ui
