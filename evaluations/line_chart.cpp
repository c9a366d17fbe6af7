/*
 * Draws series of values as a line or bar chart in two parts: a y-axis strip painted on each
 * DrawTo, and the plot, which RenderChart puts into the cached image m_chart. Screen painting and
 * printout both go through DrawTo, which renders only when the cache is stale and then copies the
 * part that m_nScrollCol selects. Changes to the series or the widget's size clear m_bChartValid;
 * scrolling does not, as the image holds the columns outside the view too. The layout and the
 * scroll range are computed while rendering, so they are current only after a DrawTo.
 */
#include "evaluations/line_chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/framework/command_target.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

constexpr platform::COLORREF kGridColor = 0xE0E0E0;
constexpr platform::COLORREF kLabelColor = 0x1E1E1E;
constexpr platform::COLORREF kAxisColor = 0x5A5A5A;

// ChartRect excludes its right and bottom edge, while QRect built from two points includes them,
// hence the - 1: left 10 and right 20 give a QRect of width 10.
QRect ToQRect(const ChartRect& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

Qt::Alignment ToQtAlignment(LabelAlign align) {
  switch (align) {
    case LabelAlign::kLeft:
      return Qt::AlignLeft;
    case LabelAlign::kRight:
      return Qt::AlignRight;
    default:
      return Qt::AlignHCenter;
  }
}

}  // namespace

CLineStatCtrl::CLineStatCtrl(QWidget* parent) : QWidget(parent) {
  m_labelFont = font();
  m_labelFont.setPointSize(9);
  m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
  m_pScrollBar->hide();
  // The user's moves of the bar arrive here; the class's own setValue calls run under a
  // QSignalBlocker so that they do not come back through ScrollTo.
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });
}

bool CLineStatCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  QWidget* item = ui::GetDlgItem(dialog, id);
  if (!item) return false;
  if (item != this) {
    // Reparenting comes before the copy because Qt moves a reparented widget to (0, 0) and hides
    // it, which would undo a geometry copied earlier.
    setParent(dialog);
    ui::CopyTemplateState(item, this);
    // The old item gives up its id first, so that a later lookup of `id` finds this widget
    // although deleteLater keeps the item alive for a while.
    ui::SetDlgCtrlID(item, 0);
    item->hide();
    item->deleteLater();
  }
  ui::SetDlgCtrlID(this, id);
  return true;
}

void CLineStatCtrl::ResetSeries() {
  m_series.clear();
  m_bChartValid = false;
  update();
}

bool CLineStatCtrl::AddSeries(const CStatSeries& series) {
  if (m_series.size() >= static_cast<size_t>(kChartMaxSeries)) return false;
  m_series.push_back(series);
  m_bChartValid = false;
  update();
  return true;
}

ChartFontMetrics CLineStatCtrl::Metrics() const {
  const QFontMetrics metrics(m_labelFont);
  return {metrics.horizontalAdvance('0'), metrics.height()};
}

void CLineStatCtrl::RenderChart(int width, int height) {
  m_layout = ComputeChartLayout(m_series, Metrics(), width, height);
  UpdateScrollRange(width);
  m_bChartValid = true;
  const ChartLayout& l = m_layout;
  // At least 1 x 1 pixel, since a QPainter cannot paint on a null image.
  m_chart = QImage(std::max(1, l.chart.Width() + 1), std::max(1, height), QImage::Format_RGB32);
  m_chart.fill(ui::ToQColor(m_crBack));
  QPainter painter(&m_chart);
  painter.setFont(m_labelFont);

  painter.setPen(QPen(ui::ToQColor(kGridColor), 1));
  // One line more than there are columns, to close the last one; the lines run half a row below
  // the plot, down to the black base line.
  for (int i = 0; i <= l.columns; ++i) {
    const int x = l.plot.left + i * l.columnWidth;
    painter.drawLine(x, l.plot.top, x, l.plot.bottom + l.rowHeight / 2 + 1);
  }
  // Eleven lines bound ten rows, matching the eleven axis values that DrawTo writes beside them.
  for (int i = 0; i <= 10; ++i) {
    const int y = l.plot.top + i * l.rowHeight;
    painter.drawLine(0, y, l.plot.right, y);
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(0, l.plot.bottom + l.rowHeight / 2, l.plot.right,
                   l.plot.bottom + l.rowHeight / 2);
  // Bars grow from the zero line; it is drawn where zero lies on the axis.
  painter.drawLine(0, ChartZeroY(l), l.plot.right, ChartZeroY(l));

  // Without series the grid still shows; the code below needs m_series[0] for the column labels.
  if (m_series.empty()) return;
  const CStatSeries& first = m_series[0];
  const bool bars = l.mode == kChartModeBars;
  painter.setPen(ui::ToQColor(kLabelColor));
  for (int i = 0; i < l.columns; ++i) {
    // In line mode the label is centred on the grid line that carries the value, in bar mode on
    // the column to its right. With plot.left 20, columnWidth 40 and i = 1 the box starts at 40
    // for lines and at 60 for bars.
    int left = l.plot.left + i * l.columnWidth - l.columnWidth / 2;
    if (bars) left += l.columnWidth / 2;
    const QRect box(left, 0, l.columnWidth, height - 2);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::fromStdString(first.GetLabel(i)));
  }

  const QFontMetrics metrics(m_labelFont);
  if (!bars) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Runs backwards so that the first series, whose values are labelled below, is painted last
    // and lies on top.
    for (int s = static_cast<int>(m_series.size()) - 1; s >= 0; --s) {
      const CStatSeries& series = m_series[static_cast<size_t>(s)];
      painter.setPen(QPen(ui::ToQColor(series.m_color), 3));
      const int count = std::min(series.m_nCount, l.columns);
      // Each step joins a value to the one before it, so three values give two segments and a
      // single value gives no line.
      for (int j = 1; j < count; ++j) {
        const ChartPoint a = ChartValueToPoint(l, series.m_values[j - 1], j - 1);
        const ChartPoint b = ChartValueToPoint(l, series.m_values[j], j);
        painter.drawLine(a.x, a.y, b.x, b.y);
      }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ui::ToQColor(kLabelColor));
    for (int j = 0; j < std::min(first.m_nCount, l.columns); ++j) {
      const QString text =
          QString::fromStdString(ChartValueText(first.m_values[j], first.m_bIntLabels != 0));
      const ChartLabelPlace place = PlaceChartValueLabel(
          l, first, j, metrics.horizontalAdvance(text), metrics.horizontalAdvance('A'));
      painter.drawText(ToQRect(place.rect),
                       ToQtAlignment(place.align) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    return;
  }
  const int seriesCount = static_cast<int>(m_series.size());
  for (int s = 0; s < seriesCount; ++s) {
    const CStatSeries& series = m_series[static_cast<size_t>(s)];
    for (int j = 0; j < std::min(series.m_nCount, l.columns); ++j) {
      const double value = series.m_values[j];
      const ChartRect bar = ChartBarRect(l, s, seriesCount, value, j);
      if (bar.Height() > 0) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(ui::ToQColor(series.m_color));
        painter.drawRect(bar.left, bar.top, bar.Width() - 1, bar.Height() - 1);
      }
      // The value stands beyond the bar's end: above it, below a negative one.
      const int top = value < 0 ? std::min(bar.bottom + 1, l.chart.bottom - 2 * l.labelHeight)
                                : std::max(bar.top - l.labelHeight, l.plot.top + 1);
      // The value's position is limited at both ends: a positive one stays below the plot's top
      // line, a negative one at least two label heights above the chart's bottom.
      painter.setPen(ui::ToQColor(kLabelColor));
      painter.drawText(QRect(bar.left, top, bar.Width(), l.labelHeight),
                       Qt::AlignHCenter | Qt::TextSingleLine,
                       QString::fromStdString(ChartValueText(series.m_values[j], true)));
    }
  }
}

// Called from RenderChart, as the range depends on the fresh layout. A scroll position beyond the
// new maximum is pulled back, for example from 5 to 3 when only 3 columns remain to scroll.
void CLineStatCtrl::UpdateScrollRange(int clientWidth) {
  m_nScrollMax = ChartScrollMaximum(m_layout, clientWidth);
  m_nScrollCol = std::clamp(m_nScrollCol, 0, m_nScrollMax);
  const QSignalBlocker blocker(m_pScrollBar);
  m_pScrollBar->setRange(0, m_nScrollMax);
  m_pScrollBar->setPageStep(1);
  m_pScrollBar->setValue(m_nScrollCol);
  // The bar takes its height from the chart: when it comes or goes, the
  // chart is laid out again for the height left, so the column labels at
  // its bottom stay above the bar.
  if (m_pScrollBar->isVisibleTo(this) != (m_nScrollMax > 0)) {
    // isVisibleTo reports the bar's own state even while the chart itself is not on screen, as in
    // a printout, where isVisible would always be false.
    m_pScrollBar->setVisible(m_nScrollMax > 0);
    m_bChartValid = false;
    update();
  }
}

void CLineStatCtrl::ScrollTo(int column) {
  // m_nScrollMax stems from the last rendering; it is 0 before the first one, so scrolling has no
  // effect until then.
  const int clamped = std::clamp(column, 0, m_nScrollMax);
  if (clamped == m_nScrollCol) return;
  m_nScrollCol = clamped;
  const QSignalBlocker blocker(m_pScrollBar);
  m_pScrollBar->setValue(clamped);
  update();
}

void CLineStatCtrl::DrawTo(QPainter& painter, const QRect& rect) {
  // The height test also catches the scroll bar coming or going, which changes the rectangle
  // passed by paintEvent. A new width is not tested here; resizeEvent clears the flag for it.
  if (!m_bChartValid || m_chart.height() != rect.height()) RenderChart(rect.width(), rect.height());
  const ChartLayout& l = m_layout;
  painter.fillRect(QRect(rect.left(), rect.top(), l.labelWidth, rect.height()),
                   ui::ToQColor(m_crBack));
  painter.setPen(ui::ToQColor(kAxisColor));
  const int axisX = rect.left() + l.labelWidth - 1;
  painter.drawLine(axisX, rect.top() + l.rowHeight / 2, axisX, rect.top() + 11 * l.rowHeight + 1);
  painter.setFont(m_labelFont);
  painter.setPen(Qt::black);
  for (int i = 0; i <= 10; ++i) {
    // Values count upwards from the plot's bottom: with base -100 and step 50 the lowest label
    // reads -100 and the top one, i = 10, reads 400. The box ends a seventh of the strip before
    // its right edge to keep the text off the axis line.
    const int y = rect.top() + l.plot.bottom - i * l.rowHeight;
    const QRect box(rect.left(), y - l.rowHeight / 2, l.labelWidth - l.labelWidth / 7, l.rowHeight);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::number(l.scale.step * i + l.scale.base));
  }
  const int visibleWidth = rect.width() - l.labelWidth;
  // Scrolling moves the source rectangle by whole columns: column 3 at a width of 40 starts at
  // pixel 120. The axis strip is not part of the image and so stays in place.
  painter.drawImage(QPoint(rect.left() + l.labelWidth, rect.top()), m_chart,
                    QRect(l.columnWidth * m_nScrollCol, 0, visibleWidth, rect.height()));
}

void CLineStatCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int barHeight = m_pScrollBar->isVisible() ? m_pScrollBar->height() : 0;
  DrawTo(painter, QRect(0, 0, width(), height() - barHeight));
}

void CLineStatCtrl::resizeEvent(QResizeEvent*) {
  m_bChartValid = false;
  // Uses sizeHint because the bar may be hidden now; it is placed anyway, so that it is in
  // position when UpdateScrollRange shows it.
  const int barHeight = m_pScrollBar->sizeHint().height();
  m_pScrollBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

}  // namespace evaluations
