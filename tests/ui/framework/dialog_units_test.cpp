/*
 * Checks how dialog units become pixels: first the arithmetic with fixed base units, then the base
 * units measured from a font, and last both together on a real message box template. Horizontal
 * units are quarters of the base width, vertical ones eighths of the base height.
 */
#include "ui/framework/dialog_units.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ui/framework/xfont.h"

namespace ui {
namespace {

TEST(DialogUnits, ConvertsWithTheBaseUnits) {
  // Edges are rounded, not sizes. In the last case the left edge is 93*7/4 = 162.75, so 163, and
  // the right 143*7/4 = 250.25, so 250: the width is 87, while 50*7/4 = 87.5 rounded alone would
  // give 88.
  const DialogBaseUnits base{7, 15};
  struct Case {
    QRect units;
    QRect pixels;
  } cases[] = {
      {QRect(0, 0, 4, 8), QRect(0, 0, 7, 15)},
      {QRect(4, 8, 4, 8), QRect(7, 15, 7, 15)},
      {QRect(1, 1, 1, 1), QRect(2, 2, 2, 2)},  // edges 1.75, 1.875, 3.5, 3.75 round
      {QRect(93, 39, 50, 12), QRect(163, 73, 87, 23)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DialogUnitsToPixels(c.units, base), c.pixels) << c.units.x();
}

TEST(DialogUnits, BaseUnitsFollowTheFont) {
  CXFont small, large;
  small.CreatePointFontForLanguage(90, "Liberation Sans");
  large.CreatePointFontForLanguage(180, "Liberation Sans");
  const DialogBaseUnits a = GetDialogBaseUnits(small);
  const DialogBaseUnits b = GetDialogBaseUnits(large);
  EXPECT_EQ(a.y, QFontMetrics(small).ascent() + QFontMetrics(small).descent());
  EXPECT_GE(a.x, 5);
  EXPECT_LE(a.x, 8);
  // Font metrics are whole pixels, so twice the point size doubles them only roughly.
  EXPECT_NEAR(b.x, 2 * a.x, 1);
  EXPECT_NEAR(b.y, 2 * a.y, 2);
}

TEST(DialogUnits, MessageBoxTemplateInPixels) {
  const foundation::DialogTemplate* box = foundation::FindDialogTemplate(24590);
  ASSERT_NE(box, nullptr);
  const QFont font = GetDialogTemplateFont(*box);
  EXPECT_EQ(font.pixelSize(), 12) << "9 points at 96 dots per inch";
  const DialogBaseUnits base = GetDialogBaseUnits(font);
  const QRect view = ControlRectInPixels(box->controls.at(2), font);
  // Adding half the divisor makes the integer division round to the nearest pixel.
  EXPECT_EQ(view.x(), (7 * base.x + 2) / 4);
  EXPECT_EQ(view.x() + view.width(), (250 * base.x + 2) / 4);
  EXPECT_EQ(view.y() + view.height(), (32 * base.y + 4) / 8);
  // The buttons stand in a row below the text without overlapping.
  const QRect ok = ControlRectInPixels(box->controls.at(0), font);
  const QRect cancel = ControlRectInPixels(box->controls.at(1), font);
  EXPECT_LT(ok.x() + ok.width(), cancel.x());
  EXPECT_GT(ok.y(), view.y() + view.height());
}

}  // namespace
}  // namespace ui
