/*
 * Runs the report control as a real widget, sending it mouse and key events and reading back its
 * pixels. The fixture shows a model of 45 lines in a window too low for them, two of which carry a
 * link. Hit testing, clicks and arrow keys act on linked lines alone, and the painting tests take
 * their sample points from the line rectangles and column widths the control reports. Printing and
 * loading a text file are checked through the resulting items and lines.
 */
#include "evaluations/report_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include "evaluations/core/report_model.h"
#include "printing/core/print_document.h"
#include "ui/framework/qt_color.h"

namespace evaluations {
namespace {

// sendEvent delivers the press before it returns, so the selection can be checked right after the
// call. The point is in widget coordinates, as LineRect gives them.
void Click(QWidget* widget, QPoint point) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), widget->mapToGlobal(QPointF(point)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

void Key(QWidget* widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class ReportCtrlTest : public ::testing::Test {
 protected:
  // The tests rely on these positions: 0 is the title, 1 empty, 2 and 4 the linked lines with 8800
  // and 9800, 3 the rule between them, and 5 to 44 plain filler without links that makes the
  // report scroll.
  void SetUp() override {
    ReportModel model;
    model.columnAlignments = {0, 0, 2};
    model.columnColors = {0xFFFFFF, 0xFFFFFF, 0xEBFFEB};
    model.stretchColumn = 1;
    model.AddLine("<h1><b>Bericht");
    model.AddLine("");
    model.AddLine("4400\tErlöse\t<red>-100,00", 8800);
    model.AddLine("<line>\t<line>\t<line>");
    model.AddLine("4900\tBürobedarf\t20,00", 9800);
    for (int i = 0; i < 40; ++i) model.AddLine("x\tZeile\t1,00");
    control.resize(600, 300);
    control.ShowModel(model);
  }

  QImage Render() {
    QImage image(control.size(), QImage::Format_RGB32);
    control.render(&image);
    return image;
  }

  CReportCtrl control;
};

TEST_F(ReportCtrlTest, LinesGetRectanglesAndOnlyLinkedLinesAreHit) {
  ASSERT_EQ(control.LineCount(), 45);
  ASSERT_EQ(control.LineHeights().size(), 45u);
  const QRect title = control.LineRect(0);
  const QRect sales = control.LineRect(2);
  const QRect rule = control.LineRect(3);
  EXPECT_EQ(title.left(), 20);
  EXPECT_EQ(title.top(), 15);
  EXPECT_GT(title.height(), sales.height()) << "the big line is taller";
  EXPECT_LT(rule.height(), sales.height()) << "a rule line is only the gap high";
  const QPoint inSales = sales.center();
  EXPECT_EQ(control.HitTest(inSales.x(), inSales.y()), 2);
  EXPECT_EQ(control.HitTest(5, inSales.y()), -1) << "left of the content";
  EXPECT_EQ(control.HitTest(title.center().x(), title.center().y()), -1) << "no link";
  EXPECT_GT(control.ScrollMaximum(), 0);
}

TEST_F(ReportCtrlTest, ClicksAndKeysSelectLinkedLines) {
  const QPoint sales = control.LineRect(2).center();
  Click(&control, sales);
  EXPECT_EQ(control.GetSelection(), 2);
  EXPECT_EQ(control.SelectedLink(), 8800u);
  Key(&control, Qt::Key_Down);
  EXPECT_EQ(control.GetSelection(), 4);
  Key(&control, Qt::Key_Up);
  EXPECT_EQ(control.GetSelection(), 2);
  Click(&control, control.LineRect(0).center());
  EXPECT_EQ(control.GetSelection(), -1) << "a line without link clears the selection";
  Key(&control, Qt::Key_Up);
  EXPECT_EQ(control.GetSelection(), -1) << "Up without selection does nothing";
  Key(&control, Qt::Key_Down);
  EXPECT_EQ(control.GetSelection(), 2) << "Down selects the first linked line";
}

TEST_F(ReportCtrlTest, PaintsBandsSelectionAndColouredText) {
  Click(&control, control.LineRect(4).center());
  const QImage image = Render();
  const QRect sales = control.LineRect(2);
  const QRect office = control.LineRect(4);
  const std::vector<int>& widths = control.ColumnWidths();
  ASSERT_EQ(widths.size(), 3u);
  // The content starts 20 pixels from the left edge, so the third column begins after that margin
  // and the first two widths.
  const int bandLeft = 20 + widths[0] + widths[1];
  // The third column's band, below the lines of the report in view.
  const QRect lastLine = control.LineRect(10);
  // Amounts in this column are right-aligned, so a point near its top left corner shows the band
  // and no text.
  EXPECT_EQ(image.pixelColor(bandLeft + 2, lastLine.top() + 1), ui::ToQColor(0xEBFFEB));
  EXPECT_EQ(image.pixelColor(5, lastLine.top() + 1), Qt::white) << "outside the content";
  // The selected line's fill.
  EXPECT_EQ(image.pixelColor(20 + widths[0] + 2, office.top() + 1), ui::ToQColor(0xFFF0E6));
  // Somewhere in the red amount there is red text.
  bool red = false;
  // Glyph edges are blended with the background, so a clearly red pixel is looked for instead of
  // one exact colour.
  for (int x = bandLeft; x < bandLeft + widths[2]; ++x)
    for (int y = sales.top(); y <= sales.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      red = red || (c.red() > 150 && c.green() < 80 && c.blue() < 80);
    }
  EXPECT_TRUE(red);
  // The rule is drawn in the rule colour across the line's middle.
  const QRect rule = control.LineRect(3);
  EXPECT_EQ(image.pixelColor(20 + widths[0] / 2, rule.top() + rule.height() / 2),
            ui::ToQColor(0xA0A0A0));
}

TEST_F(ReportCtrlTest, PrintingLeavesTheLinesAsTheyWere) {
  printing::CPrintDocument portrait;
  printing::CPrintDocument landscape;
  control.LayoutPrintPages(portrait, false, "Titel", 10, 10, 10, 10);
  control.LayoutPrintPages(landscape, true, "Titel", 10, 10, 10, 10);
  EXPECT_EQ(control.LineCount(), 45);
  EXPECT_EQ(control.LineText(0), "<h1><b>Bericht");
  int portraitTexts = 0, landscapeTexts = 0;
  for (const auto& item : portrait.Items()) portraitTexts += item->m_nKind == printing::kItemText;
  for (const auto& item : landscape.Items()) landscapeTexts += item->m_nKind == printing::kItemText;
  EXPECT_EQ(portraitTexts, landscapeTexts);
  // The title given to the print, the report's heading, three cells each for the two account lines
  // and for the 40 filler lines make 128. The empty line and the rule add no text.
  EXPECT_EQ(portraitTexts, 1 + 1 + 3 + 3 + 40 * 3);
}

TEST(ReportCtrlFileTest, LoadsATextFileAndFailsOnAMissingOne) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/info.txt";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Written in binary mode so that the \r\n stays as it is. The control has to strip both
  // characters, and the line end after "Zweite" must not count as a third line.
  std::fputs("Erste Zeile\r\nZweite\r\n", file);
  std::fclose(file);
  CReportCtrl control;
  EXPECT_TRUE(control.LoadTextFile(path));
  ASSERT_EQ(control.LineCount(), 2);
  EXPECT_EQ(control.LineText(1), "Zweite");
  // A failed load also empties the control, so the lines of the file loaded before do not stay on
  // view.
  EXPECT_FALSE(control.LoadTextFile(path + ".fehlt"));
  EXPECT_EQ(control.LineCount(), 0);
}

}  // namespace
}  // namespace evaluations
