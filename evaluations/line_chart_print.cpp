/*
 * Prints the statistics charts on one landscape page. CStatPrintJob owns the printer and its
 * painter between Begin and End, and the Draw functions work on any painter and page rectangle.
 * PrintChart runs the whole sequence for a line or bar chart: Begin, margins, drawing, End. The
 * drawing reuses the screen controls, so print and screen share their layout code.
 */
#include "evaluations/line_chart_print.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "evaluations/line_chart.h"
#include "evaluations/pie_chart.h"
#include "printing/print_output.h"
#include "ui/framework/qt_color.h"

namespace evaluations {

CStatPrintJob::CStatPrintJob() = default;
// Finishes a document still open when the job goes out of scope; after End or a failed Begin there
// is no painter and the call does nothing.
CStatPrintJob::~CStatPrintJob() { End(); }

bool CStatPrintJob::Begin(const std::string& name, QWidget* parent) {
  if (!printing::CheckPrinterAvailable()) return false;
  m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  m_pPrinter->setPageOrientation(QPageLayout::Landscape);
  m_pPrinter->setDocName(QString::fromStdString(name));
  QPrintDialog dialog(m_pPrinter.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  if (dialog.exec() != QDialog::Accepted) {
    m_pPrinter.reset();
    return false;
  }
  m_pPainter = std::make_unique<QPainter>();
  // A failed start drops both objects, so Painter() is null and GetMarginRect returns an empty
  // rectangle, as before Begin.
  if (!m_pPainter->begin(m_pPrinter.get())) {
    m_pPainter.reset();
    m_pPrinter.reset();
    return false;
  }
  return true;
}

QRect CStatPrintJob::GetMarginRect(int left, int top, int right, int bottom) const {
  if (!m_pPrinter) return QRect();
  const QRect paper = m_pPrinter->paperRect(QPrinter::DevicePixel).toRect();
  const QRect printable = m_pPrinter->pageRect(QPrinter::DevicePixel).toRect();
  const int dpiX = m_pPrinter->logicalDpiX();
  const int dpiY = m_pPrinter->logicalDpiY();
  // Margins from the paper's edge, never into the unprintable border; the
  // painter's origin is the printable area's corner.
  const int x0 = std::max(0, left * dpiX / 25 - (printable.left() - paper.left()));
  // Millimetres become dots at 25 mm to the inch, less the border the printer cannot reach: 10 mm
  // at 600 dpi are 240 dots, and with an unprintable border of 100 the drawing starts at 140. A
  // margin smaller than the border gives 0.
  const int y0 = std::max(0, top * dpiY / 25 - (printable.top() - paper.top()));
  const int x1 =
      printable.width() - std::max(0, right * dpiX / 25 - (paper.right() - printable.right()));
  const int y1 =
      printable.height() - std::max(0, bottom * dpiY / 25 - (paper.bottom() - printable.bottom()));
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool CStatPrintJob::End() {
  if (!m_pPainter) return false;
  const bool ok = m_pPainter->end();
  // The painter goes before the printer it paints on; the member order gives the same sequence on
  // destruction.
  m_pPainter.reset();
  m_pPrinter.reset();
  return ok;
}

void DrawChartPrintout(QPainter& painter, const QRect& page, const std::vector<CStatSeries>& series,
                       const std::string& title) {
  const std::string shown = title.empty() ? std::string("Statistik") : title;
  // The height of the caller's font is the unit of the page: three lines of it are kept free below
  // the chart for the legend. It must be read before DrawTo, which sets another font on the
  // painter.
  const int h = QFontMetrics(painter.font(), painter.device()).height();
  CLineStatCtrl chart;
  chart.resize(page.width(), page.height() - 3 * h);
  for (const CStatSeries& s : series) chart.AddSeries(s);
  // Comes before title and legend: the chart's opaque image would cover a title drawn earlier, and
  // the legend reads chart.Layout(), which is filled only by this call.
  chart.DrawTo(painter, QRect(page.left(), page.top(), page.width(), page.height() - 3 * h));

  painter.save();
  QFont titleFont = painter.font();
  titleFont.setPointSize(16);
  painter.setFont(titleFont);
  painter.setPen(Qt::black);
  painter.drawText(QRect(page.left(), page.top(), page.width(), 3 * h),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(shown));
  QFont legendFont = painter.font();
  legendFont.setPointSize(11);
  painter.setFont(legendFont);
  const QFontMetrics metrics(legendFont, painter.device());
  const int w = metrics.horizontalAdvance("00");
  const int hs = metrics.height();
  const int bandTop = page.bottom() - 3 * h;
  // The legend starts at the plot's left edge, not at the page margin.
  int x = page.left() + chart.Layout().labelWidth + chart.Layout().plot.left;
  const int y = bandTop + (3 * h - hs) / 2;
  for (const CStatSeries& s : series) {
    painter.setPen(Qt::black);
    painter.setBrush(ui::ToQColor(s.m_color));
    painter.drawRect(x, y, w, hs);
    // `x` moves from swatch to name to the next swatch: with w = 20 and a name 100 wide, a swatch
    // at 50 puts its name at 80 and the next swatch at 220.
    x += w + w / 2;
    const QString name = QString::fromStdString(s.m_name);
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(name) + 1, hs),
                     Qt::AlignVCenter | Qt::TextSingleLine, name);
    x += metrics.horizontalAdvance(name) + 2 * w;
  }
  painter.restore();
}

bool PrintChart(const std::vector<CStatSeries>& series, const std::string& title, QWidget* parent) {
  CStatPrintJob job;
  if (!job.Begin(title.empty() ? "Statistik" : title, parent)) return false;
  DrawChartPrintout(*job.Painter(), job.GetMarginRect(10, 5, 10, 10), series, title);
  return job.End();
}

void DrawPiePrintout(QPainter& painter, const QRect& page, C3DStatCtrl& pie, CColorListCtrl& legend,
                     const std::string& title) {
  // On a page 1000 wide the pie takes 650 and the legend starts at 700.
  const int pieWidth = page.width() * 65 / 100;
  pie.SetTitle(title);
  pie.DrawTo(painter, QRect(page.left(), page.top(), pieWidth, page.height()));
  // The title serves the printout only; `pie` is the caller's control and would otherwise keep it.
  pie.SetTitle("");
  const int legendLeft = page.left() + pieWidth + page.width() / 20;
  legend.PrintTo(painter, QRect(legendLeft, page.top(), page.right() - legendLeft, page.height()));
}

}  // namespace evaluations
