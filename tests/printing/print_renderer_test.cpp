/*
 * Checks how a print document becomes pixels on an image and pages on a printer. Documents are
 * built in tenths of a millimetre, and Render draws a whole page at one pixel per millimetre, so
 * an item at 300 is looked for at pixel 30. Where a single item matters, DrawItem is called
 * directly; it relies on the mapping kept in the document, so FitToRect has to run before it. The
 * printing case goes through PrintOnPrinter into a PDF file and reads the result back with
 * Poppler.
 */
#include "printing/print_renderer.h"

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <string>

#include "printing/core/text_metrics.h"
#include "printing/print_output.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

class PrintRenderer : public ::testing::Test {
 protected:
  void SetUp() override { InstallPrintServices(); }
  std::string Path(const std::string& name) const { return test::TestHome() + "/" + name; }
};

// Page 0 of `doc` drawn into a 210 x 297 image: one pixel per millimetre.
QImage Render(CPrintDocument& doc, int page = 0) {
  QImage image(210, 297, QImage::Format_RGB32);
  // The dark grey matches none of the colours expected later, so a spot that DrawPage failed to
  // paint cannot pass for white paper.
  image.fill(Qt::darkGray);
  QPainter painter(&image);
  DrawPage(doc, painter, page, kFitCenterH | kFitCenterV, QRect(0, 0, 210, 297));
  // The painter has to let go of the image before it is handed back.
  painter.end();
  return image;
}

// Returns the item inside the document, so a caller can still fill in fields that only some kinds
// need, such as the cells of a matrix code.
CPrintItem& AddItem(CPrintDocument& doc, int kind, COLORREF color, PrintRectT rect,
                    int visibility = 0) {
  CPrintItem& item = doc.NewItem();
  item.m_nKind = kind;
  item.m_rect = rect;
  item.m_crColor = color;
  item.m_nVisibility = visibility;
  return item;
}

TEST_F(PrintRenderer, PageShowsBackgroundItemsAndGuidesInLightGrey) {
  CPrintDocument doc;
  doc.m_crBorder = 0xA0A0A0;
  // Divided by ten, the fill covers pixels 10 to 50, the guide lies on row 100, the printer-only
  // fill covers 100 to 150 across, and the ellipse is centred on (60, 250). Each probe below falls
  // inside one of them.
  AddItem(doc, kItemFill, 0x0000FF, {100, 100, 500, 500});
  AddItem(doc, kItemLine, kScreenOnlyColor, {0, 1000, 2100, 1000});
  AddItem(doc, kItemFill, 0x00FF00, {1000, 100, 1500, 500}, kVisiblePrinterOnly);
  AddItem(doc, kItemFilledEllipse, 0xFF0000, {100, 2000, 1100, 3000});
  const QImage image = Render(doc);
  EXPECT_EQ(image.pixelColor(30, 30), QColor(255, 0, 0)) << "filled rectangle";
  EXPECT_EQ(image.pixelColor(120, 30), QColor(255, 255, 255)) << "printer-only item left out";
  EXPECT_EQ(image.pixelColor(60, 100), QColor(0xE0, 0xE0, 0xE0)) << "guide line";
  EXPECT_EQ(image.pixelColor(60, 260), QColor(0, 0, 255)) << "filled ellipse";
  EXPECT_EQ(image.pixelColor(0, 150), QColor(0xA0, 0xA0, 0xA0)) << "page border";
}

TEST_F(PrintRenderer, OnlyTheItemsOfTheRequestedPageAreDrawn) {
  CPrintDocument doc;
  AddItem(doc, kItemFill, 0x0000FF, {0, 0, 1000, 1000});
  doc.AddPageBreak();
  AddItem(doc, kItemFill, 0x00FF00, {0, 0, 1000, 1000});
  EXPECT_EQ(Render(doc, 0).pixelColor(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(Render(doc, 1).pixelColor(50, 50), QColor(0, 255, 0));
  // Page indexes start at 0, so 2 is past the end. The paper is painted all the same, hence white
  // and not the dark grey the image was filled with.
  EXPECT_EQ(Render(doc, 2).pixelColor(50, 50), QColor(255, 255, 255)) << "beyond the last page";
}

TEST_F(PrintRenderer, TextAndMatrixCodeAreDrawn) {
  CPrintDocument doc;
  doc.AddText("WWWW", {0, 0, 2100, 200}, kDtSingleLine, 40, 1);
  CPrintItem& code = AddItem(doc, kItemMatrixCode, 0, {0, 1000, 1000, 2000});
  // The code covers pixels 0 to 100 across and 100 to 200 down, so each of the two by two cells is
  // 50 pixels wide, and the probes at 25 and 75 hit the cell centres.
  code.m_cells = {2, 0, 3};  // dark top-left and bottom-right cells
  const QImage image = Render(doc);
  int dark = 0;
  for (int x = 0; x < 210; ++x) {
    // Only the 20 rows of the text's rectangle are counted. The limit is low because the number of
    // dark pixels depends on the font at hand.
    for (int y = 0; y < 20; ++y) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 20) << "text pixels";
  EXPECT_EQ(image.pixelColor(25, 125), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(75, 125), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(75, 175), QColor(0, 0, 0));
}

// The preview cut lines that the PDF printed whole: it drew them in the
// screen's font, not the PDF's, centred a line wider than its rectangle
// beyond both edges and cut it there. A line is drawn where and as wide as
// the PDF sets it: Helvetica widths, whole from the left edge when wider.
TEST_F(PrintRenderer, ALineIsDrawnWhereAndAsWideAsThePdfSetsIt) {
  // The text is about 461 units wide at 12 pt, so it fits the 800 rectangle but not the 300 one.
  // Each alignment is tried with both.
  const struct {
    unsigned align;
    int width;  // of the rectangle, in 0.1 mm
  } cases[] = {{kDtCenter, 800}, {kDtCenter, 300}, {kDtRight, 800},
               {kDtRight, 300},  {0, 800},         {0, 300}};
  const std::string text = "01.12.2026 - 31.01.2027";
  for (const auto& c : cases) {
    CPrintDocument doc;
    // A font with other widths than Helvetica: drawn with its own widths, the line would not end
    // where the PDF ends it.
    doc.m_strFont = "DejaVu Sans";
    doc.AddText(text, {200, 200, 200 + c.width, 300}, c.align | kDtSingleLine | kDtVCenter, 12, 1);
    // One pixel per tenth of a millimetre; the item alone on white.
    QImage image(2100, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fitting A4 into 2100 by 2970 pixels gives one pixel per unit. The image is only 400 high,
    // which is enough as the text lies between 200 and 300.
    doc.FitToRect(kFitCenterH | kFitCenterV, 0, 0, 2100, 2970);
    QPainter painter(&image);
    // DrawItem leaves out paper and border, so each dark pixel found below belongs to the text.
    DrawItem(doc, painter, *doc.Items().front());
    painter.end();
    int first = -1;
    int last = -1;
    // Columns are scanned from left to right: the first dark one fixes `first`, and each later one
    // moves `last`. Pale edge pixels from smoothing are skipped.
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) >= 128) continue;
        if (first < 0) first = x;
        last = x;
      }
    }
    // The PDF's placement of the line.
    const double width = FontTextWidth1000(text, true) * 12 / 1000.0 * 254 / 72 * doc.m_dScale;
    const double box = c.width * doc.m_dScale;
    const double left = doc.MapPoint(200, 0).x;
    // Centred in 800 the line starts at 200 + (800 - 461) / 2 = 369, and right-aligned at 539. In
    // the 300 rectangle both would start left of 200, so max holds them at the left edge.
    const double start = c.align == kDtCenter  ? std::max(left, left + (box - width) / 2)
                         : c.align == kDtRight ? std::max(left, left + box - width)
                                               : left;
    const std::string tag = std::to_string(c.align) + "/" + std::to_string(c.width);
    // Some pixels of tolerance are needed because the ink of a glyph begins and ends slightly
    // inside its set width.
    EXPECT_NEAR(first, start, 3) << tag;
    EXPECT_NEAR(last, start + width, 4) << tag;
  }
}

TEST_F(PrintRenderer, ScreenMeasurementIsNearTheFontMetrics) {
  // The extent is in tenths of a millimetre. The limits are wide because the font found under this
  // name may differ from one system to another.
  const PrintSize extent = MeasureTextExtent("Arial", 10, false, "ABCDEFGHIJ");
  // Ten capitals of Arial 10 pt are about 65 mm / 10 wide.
  EXPECT_GT(extent.cx, 200);
  EXPECT_LT(extent.cx, 300);
  EXPECT_GT(extent.cy, 30);
  EXPECT_LT(extent.cy, 60);
  EXPECT_GT(MeasureTextExtent("Arial", 10, true, "ABCDEFGHIJ").cx, extent.cx - 1);
}

TEST_F(PrintRenderer, AppendedPdfPagesAreReadAndDrawnWithTheirCaption) {
  CPrintDocument source;
  CPrintItem& fill = source.NewItem();
  fill.m_nKind = kItemFill;
  fill.m_rect = {0, 0, 2100, 1000};
  fill.m_crColor = 0x0000FF;
  source.AddPageBreak();
  source.AddText("zwei", {0, 0, 1000, 100}, 0, 10, 0);
  const std::string path = Path("appended.pdf");
  ASSERT_TRUE(source.SavePdf(false, path, false));

  CPrintDocument doc;
  doc.SetCaptionColor(0x00FF00);
  // Appending adds the file's two pages behind the one the document already has, so the red band
  // is on page index 1.
  ASSERT_TRUE(doc.AppendPdfFile(path, "17", 20));
  ASSERT_EQ(doc.GetPageCount(), 3);
  const QImage first = Render(doc, 1);
  EXPECT_EQ(first.pixelColor(20, 80), QColor(255, 0, 0)) << "red band of the appended page";
  EXPECT_EQ(first.pixelColor(20, 200), QColor(255, 255, 255));
  // The caption box sits 10 mm from the top-right corner, framed in green.
  EXPECT_EQ(first.pixelColor(198, 12), QColor(255, 255, 255)) << "caption fill";
  EXPECT_EQ(first.pixelColor(199, 17), QColor(0, 255, 0)) << "caption frame";
  EXPECT_EQ(first.pixelColor(200, 17), QColor(255, 0, 0)) << "beside the caption";
  // The file is opened for drawing and must not stay open afterwards.
  EXPECT_EQ(doc.m_pdfDoc, nullptr) << "closed at the end of the page";

  // A copy is changed, so the document's own item stays valid. The file has two pages and the item
  // now asks for one it lacks: nothing may be drawn, and the file must be closed on this path as
  // well.
  CPrintItem beyond = *doc.ItemAt(1);
  beyond.m_nPage = 5;
  QImage image(210, 297, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  doc.FitToRect(5, 0, 0, 210, 297);
  DrawItem(doc, painter, beyond);
  painter.end();
  EXPECT_EQ(image.pixelColor(20, 80), QColor(255, 255, 255)) << "no page beyond the file";
  EXPECT_EQ(doc.m_pdfDoc, nullptr) << "file closed after a page beyond its end";
}

TEST_F(PrintRenderer, PrintingAPageRangeOutputsOnlyThosePages) {
  CPrintDocument doc;
  for (int p = 1; p <= 4; ++p) {
    if (p > 1) doc.AddPageBreak();
    doc.AddText("Seite " + std::to_string(p), {100, 100, 2000, 300}, kDtSingleLine, 12, 0);
  }
  const std::string path = Path("printed.pdf");
  // Printing into a PDF file needs no device, and the page size is set so that the system's
  // default plays no part.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageSize(QPageSize(QPageSize::A4));
  // The range counts from 0 and includes both ends: 1 to 2 prints the second and third page.
  ASSERT_TRUE(PrintOnPrinter(doc, printer, 1, 2));
  EXPECT_EQ(doc.m_bPrinting, 0);
  auto pdf = Poppler::Document::load(QString::fromStdString(path));
  ASSERT_TRUE(pdf);
  ASSERT_EQ(pdf->numPages(), 2);
  // An empty rectangle asks Poppler for the text of the whole page.
  EXPECT_TRUE(pdf->page(0)->text(QRectF()).contains("Seite 2"));
  EXPECT_TRUE(pdf->page(1)->text(QRectF()).contains("Seite 3"));
}

}  // namespace
}  // namespace printing
