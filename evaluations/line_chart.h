#pragma once
// `CLineStatCtrl`: the line and bar chart of the statistics page. It holds
// up to ten series, renders the whole chart once into a cached image and
// shows the part that fits beside a fixed y-axis strip, scrolled by columns.

#include <QImage>
#include <QWidget>
#include <vector>

#include "evaluations/core/line_chart.h"
#include "platform/colorref.h"

class QScrollBar;

namespace evaluations {

class CLineStatCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CLineStatCtrl(QWidget* parent = nullptr);

  // Takes the place of the template item `id` of `dialog` (geometry and id).
  bool SubclassDlgItem(int id, QWidget* dialog);

  // Drops every series.
  void ResetSeries();
  // Appends a copy of `series`; false when ten are held already.
  bool AddSeries(const CStatSeries& series);
  int SeriesCount() const { return static_cast<int>(m_series.size()); }
  const std::vector<CStatSeries>& Series() const { return m_series; }

  // Draws the y-axis strip and the visible part of the chart into `painter`
  // within `rect`.
  void DrawTo(QPainter& painter, const QRect& rect);
  // The layout of the last rendering.
  const ChartLayout& Layout() const { return m_layout; }
  int ScrollColumn() const { return m_nScrollCol; }
  int ScrollMaximum() const { return m_nScrollMax; }
  // Scrolls to `column` within the range.
  void ScrollTo(int column);

  platform::COLORREF m_crBack = 0xFFFFFF;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RenderChart(int width, int height);
  void UpdateScrollRange(int clientWidth);
  ChartFontMetrics Metrics() const;

  std::vector<CStatSeries> m_series;
  ChartLayout m_layout;
  QImage m_chart;
  bool m_bChartValid = false;
  int m_nScrollCol = 0;
  int m_nScrollMax = 0;
  QFont m_labelFont;
  QScrollBar* m_pScrollBar = nullptr;
};

}  // namespace evaluations
