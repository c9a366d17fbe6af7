#pragma once
// Printouts of the statistics charts: `CStatPrintJob` asks for a printer
// (preset to landscape) and hands out a painter for one page; the chart's
// printout draws title, chart and legend onto it, the pie printout the pie
// beside its legend.

#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "evaluations/core/line_chart.h"

class QPainter;
class QPrinter;
class QWidget;

namespace evaluations {

class C3DStatCtrl;
class CColorListCtrl;

class CStatPrintJob {
 public:
  CStatPrintJob();
  ~CStatPrintJob();
  // Shows the print dialog and starts the document `name`; false when the
  // user cancels or the printer cannot be opened.
  bool Begin(const std::string& name, QWidget* parent);
  QPainter* Painter() const { return m_pPainter.get(); }
  // The page rectangle within margins measured in mm from the paper's edge.
  QRect GetMarginRect(int left, int top, int right, int bottom) const;
  // Finishes the document; true when it was printed.
  bool End();

 private:
  std::unique_ptr<QPrinter> m_pPrinter;
  std::unique_ptr<QPainter> m_pPainter;
};

// Draws `title` (an empty one reads "Statistik"), the chart of `series`
// and the legend of the series names into `page`.
void DrawChartPrintout(QPainter& painter, const QRect& page, const std::vector<CStatSeries>& series,
                       const std::string& title);

// Prints the chart of `series` on a landscape page after the print dialog;
// false when nothing was printed.
bool PrintChart(const std::vector<CStatSeries>& series, const std::string& title, QWidget* parent);

// Draws the pie into the left 65 % of `page` with `title` and the legend
// from 65 % + 1/20 of the width to the right edge.
void DrawPiePrintout(QPainter& painter, const QRect& page, C3DStatCtrl& pie, CColorListCtrl& legend,
                     const std::string& title);

}  // namespace evaluations
