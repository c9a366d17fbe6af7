// The drawn charts: colours of bars, lines, pie slices and legend swatches
// checked at chosen pixels of an offscreen rendering.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "evaluations/line_chart.h"
#include "evaluations/line_chart_print.h"
#include "evaluations/pie_chart.h"
#include "ui/framework/qt_color.h"

namespace evaluations {
namespace {

// The values follow the COLORREF byte order, blue, green, red from the high byte down: 0x64C814
// has red 0x14, green 0xC8 and blue 0x64, so it is a green, and 0x6464C8 is a red.
constexpr platform::COLORREF kIncome = 0x64C814;
constexpr platform::COLORREF kExpense = 0x6464C8;

// An empty list is allowed and gives a series with colour and style but no values; the scrolling
// test starts from one and adds its columns itself.
CStatSeries Series(std::initializer_list<double> values, platform::COLORREF color, int style) {
  CStatSeries series;
  series.m_color = color;
  series.m_nStyle = style;
  for (double value : values) series.Add(value, "");
  return series;
}

// Qt's pixel value holds alpha and red first, a COLORREF does not, so the conversion must come
// before comparing. White then reads 0xFFFFFF and black 0. The checks compare for equality, so
// sample points have to lie well inside an area, away from smoothed edges.
platform::COLORREF PixelAt(const QImage& image, int x, int y) {
  return ui::ToColorRef(image.pixel(x, y));
}

TEST(LineStatCtrlTest, BarsAreDrawnInTheirSeriesColours) {
  CLineStatCtrl chart;
  chart.AddSeries(Series({100, 500, 1000}, kIncome, kChartModeBars));
  chart.AddSeries(Series({300, 0, 800}, kExpense, kChartModeBars));
  QImage image(600, 300, QImage::Format_RGB32);
  // A new QImage has undefined contents; without the white fill the background checks below would
  // read chance values.
  image.fill(Qt::white);
  QPainter painter(&image);
  chart.DrawTo(painter, image.rect());
  painter.end();
  // The layout is read after drawing, so that the rectangles computed from it belong to the
  // picture just painted.
  const ChartLayout& l = chart.Layout();
  struct Case {
    int series;
    double value;
    int column;
    platform::COLORREF color;
  };
  const Case cases[] = {{0, 1000, 2, kIncome}, {1, 800, 2, kExpense}, {0, 500, 1, kIncome}};
  for (const Case& c : cases) {
    // The arguments are the layout, the series index, the number of series sharing a column, the
    // value and the column. The resulting x values count from the right edge of the label strip,
    // so labelWidth is added; y values are already image coordinates.
    const ChartRect bar = ChartBarRect(l, c.series, 2, c.value, c.column);
    const int x = l.labelWidth + (bar.left + bar.right) / 2;
    const int y = (bar.top + bar.bottom) / 2;
    EXPECT_EQ(PixelAt(image, x, y), c.color) << "series " << c.series << " column " << c.column;
  }
  // A zero value shows no bar; the zero line is drawn.
  const ChartRect zero = ChartBarRect(l, 1, 2, 0, 1);
  // With no height, top and bottom coincide on the zero line. Two pixels above it must still be
  // background, while the line itself is black.
  EXPECT_EQ(zero.Height(), 0);
  EXPECT_EQ(PixelAt(image, l.labelWidth + (zero.left + zero.right) / 2, zero.bottom - 2),
            0xFFFFFFu);
  EXPECT_EQ(PixelAt(image, l.labelWidth + (zero.left + zero.right) / 2, ChartZeroY(l)), 0u);
  // Above a bar below the axis's top the background remains (the highest
  // value may end exactly on the top grid line).
  const ChartRect high = ChartBarRect(l, 1, 2, 800, 2);
  // Keeps the next check meaningful: the sampled pixel two below the plot's top must lie above the
  // bar of 800, which stays lower because the largest value is 1000.
  ASSERT_GT(high.top, l.plot.top + 2);
  EXPECT_EQ(PixelAt(image, l.labelWidth + (high.left + high.right) / 2, l.plot.top + 2), 0xFFFFFFu);
}

TEST(LineStatCtrlTest, LineRunsThroughItsPoints) {
  CLineStatCtrl chart;
  chart.AddSeries(Series({100, 100, 100, 100}, 0xC86414, kChartModeLines));
  QImage image(500, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  chart.DrawTo(painter, image.rect());
  painter.end();
  const ChartLayout& l = chart.Layout();
  const ChartPoint a = ChartValueToPoint(l, 100, 1);
  const ChartPoint b = ChartValueToPoint(l, 100, 2);
  // Four equal values make the line level, so the height of point 1 also holds halfway to point 2,
  // where the segment between the columns is sampled.
  EXPECT_EQ(PixelAt(image, l.labelWidth + (a.x + b.x) / 2, a.y), 0xC86414u);
}

TEST(LineStatCtrlTest, ManyColumnsScroll) {
  CLineStatCtrl chart;
  CStatSeries wide = Series({}, kIncome, kChartModeLines);
  for (int i = 0; i < 100; ++i) wide.Add(i * 10, "");
  chart.AddSeries(wide);
  chart.resize(300, 200);
  // Not filled, because this test reads no pixel; the drawing only gives the chart its size and
  // layout before the scroll range is asked for.
  QImage image(300, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  chart.DrawTo(painter, image.rect());
  painter.end();
  EXPECT_GT(chart.ScrollMaximum(), 80);
  chart.ScrollTo(5);
  EXPECT_EQ(chart.ScrollColumn(), 5);
  // A target beyond the end is clamped to the maximum, not refused: 1000 ends at ScrollMaximum(),
  // while 5 was taken as it is.
  chart.ScrollTo(1000);
  EXPECT_EQ(chart.ScrollColumn(), chart.ScrollMaximum());
}

TEST(PieCtrlTest, SlicesAreFilledWithThePalette) {
  C3DStatCtrl pie;
  // The shares are parts of the sum 100, so the slices span 180, 90 and 90 degrees. Their angles
  // are in radians, hence the conversion before adding up to 360.
  pie.SetValues({50, 25, 25});
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  pie.DrawTo(painter, image.rect());
  painter.end();
  ASSERT_EQ(pie.Slices().size(), 3u);
  double degrees = 0;
  for (const PieSlice& slice : pie.Slices())
    degrees += (slice.endAngle - slice.startAngle) * 180 / M_PI;
  EXPECT_NEAR(degrees, 360, 1e-6);
  // Ellipse 400 x 160 centred at (200, 200): the first half (clockwise from
  // three o'clock) is the lower half, the third slice the upper right quarter.
  EXPECT_EQ(PixelAt(image, 120, 215), StatPalette[0]) << "lower half";
  // The half axes are 200 and 80. This point lies 70 left of and 25 above the centre: 0.35² +
  // 0.31² is about 0.22, below 1 and so well inside the ellipse. The wall is sampled at y 285,
  // just below the ellipse's lowest point at 280.
  EXPECT_EQ(PixelAt(image, 130, 175), StatPalette[1]) << "upper left quarter";
  EXPECT_EQ(PixelAt(image, 290, 170), StatPalette[2]) << "upper right quarter";
  // The front wall below the ellipse has the darker side colour.
  EXPECT_EQ(PixelAt(image, 200, 285), PieSideColor(StatPalette[0])) << "side wall";
}

TEST(ColorListCtrlTest, SwatchesAndRedAmounts) {
  CColorListCtrl legend;
  legend.resize(300, 200);
  legend.AddRow({"4400 Erlöse", "119,00", 0});
  legend.AddRow({"4900 Büro", "<red>-5,00", 3});
  // A rule takes up a row index like an amount row, which is why the total below it is row 3.
  legend.AddRow({"<line>", "", kLegendNoSwatch});
  legend.AddRow({"Gesamt:", "114,00", kLegendNoSwatch});
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  legend.DrawRows(painter, image.rect());
  painter.end();
  const QRect first = legend.RowRect(0);
  const QRect second = legend.RowRect(1);
  const QRect total = legend.RowRect(3);
  // The swatch sits in a square at the row's left end, so half the row height from the left edge
  // hits its middle whatever the row height is.
  EXPECT_EQ(PixelAt(image, first.left() + first.height() / 2, first.center().y()), StatPalette[0]);
  EXPECT_EQ(PixelAt(image, second.left() + second.height() / 2, second.center().y()),
            StatPalette[3]);
  EXPECT_EQ(PixelAt(image, total.left() + total.height() / 2, total.center().y()), 0xFFFFFFu)
      << "no swatch on the total row";
  // Text is drawn with smoothed edges and its place depends on the font, so the right half is
  // searched for one pixel of the full red instead of testing a fixed point.
  bool red = false;
  for (int x = second.width() / 2; x < second.right(); ++x)
    for (int y = second.top(); y <= second.bottom(); ++y)
      if (PixelAt(image, x, y) == 0x0000C0) red = true;
  EXPECT_TRUE(red) << "negative amount drawn in red";
}

}  // namespace
}  // namespace evaluations

namespace evaluations {
namespace {

TEST(ChartPrintoutTest, LegendSwatchesCarryTheSeriesColours) {
  std::vector<CStatSeries> series(2);
  series[0].m_color = 0x64C814;
  series[0].m_nStyle = kChartModeBars;
  series[0].m_name = "Einnahmen";
  series[1].m_color = 0x6464C8;
  series[1].m_name = "Ausgaben";
  for (int i = 0; i < 12; ++i) {
    series[0].Add(100 * i, "");
    series[1].Add(50 * i, "");
  }
  QImage image(1100, 700, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawChartPrintout(painter, image.rect(), series, "");
  painter.end();
  // The legend lies in the bottom band: both colours appear there.
  bool income = false;
  bool expenses = false;
  // The last 40 of 700 pixel rows are searched across the full width, so the test does not depend
  // on where in the band a swatch is placed.
  for (int y = 660; y < 700; ++y) {
    for (int x = 0; x < 1100; ++x) {
      const platform::COLORREF c = ui::ToColorRef(image.pixel(x, y));
      income = income || c == 0x64C814;
      expenses = expenses || c == 0x6464C8;
    }
  }
  EXPECT_TRUE(income);
  EXPECT_TRUE(expenses);
}

}  // namespace
}  // namespace evaluations

namespace evaluations {
namespace {

TEST(ColorListPrintTest, ManyRowsInAShortRectangleUseTheSmallFont) {
  CColorListCtrl legend;
  // Forty rows get 50 pixels each in the tall rectangle and 5 in the short one, which forces the
  // smaller font there. The swatch index runs from 0 to 19 twice.
  for (int i = 0; i < 40; ++i) legend.AddRow({"Konto", "1,00", static_cast<uint32_t>(i % 20)});
  QImage image(600, 2000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_EQ(legend.PrintTo(painter, QRect(0, 0, 600, 2000)), 10) << "tall rectangle";
  EXPECT_EQ(legend.PrintTo(painter, QRect(0, 0, 600, 200)), 8) << "short rectangle";
  painter.end();
  // Both printings start at the top left corner and their first row has swatch 0, so this pixel
  // has the same colour whichever of them painted it last.
  EXPECT_EQ(ui::ToColorRef(image.pixel(3, 3)), StatPalette[0]) << "swatch of the first row";
}

}  // namespace
}  // namespace evaluations
