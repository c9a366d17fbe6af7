/*
 * Draws a pie with a raised rim and the colour legend that belongs to it, as two separate widgets.
 * Both keep their data (values or rows) and paint it on demand: paintEvent passes the widget's own
 * rectangle to the drawing method, while the printout calls C3DStatCtrl::DrawTo and
 * CColorListCtrl::PrintTo with a part of the page. Pie and legend share no state; their colours
 * match through StatPalette, which the pie indexes by slice and the legend by the low byte of a
 * row's data. The legend also handles the mouse, turning a position into a row for selection and
 * double click.
 */
#include "evaluations/pie_chart.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/framework/command_target.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

// COLORREF keeps blue in the high byte and red in the low one, so 0x0000C0 is a dark red and
// 0xF0D2B4 a light blue.
constexpr platform::COLORREF kRedText = 0x0000C0;
constexpr platform::COLORREF kSelectionBack = 0xF0D2B4;

// Puts `self` where the template item `id` was. The order matters: reparenting resets the
// position, so the state is copied afterwards, and the old item loses its id before `self` gets
// it, as it lives on until deleteLater takes effect. If `self` is already the item, only the id is
// set.
bool TakeTemplatePlace(QWidget* self, int id, QWidget* dialog) {
  QWidget* item = ui::GetDlgItem(dialog, id);
  if (!item) return false;
  if (item != self) {
    self->setParent(dialog);
    ui::CopyTemplateState(item, self);
    ui::SetDlgCtrlID(item, 0);
    item->hide();
    item->deleteLater();
  }
  ui::SetDlgCtrlID(self, id);
  return true;
}

// Angle in Qt's degrees (counter-clockwise) of a screen angle in radians
// that runs clockwise.
double QtDegrees(double radians) { return -radians * 180.0 / M_PI; }

}  // namespace

C3DStatCtrl::C3DStatCtrl(QWidget* parent) : QWidget(parent) {}

bool C3DStatCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  return TakeTemplatePlace(this, id, dialog);
}

void C3DStatCtrl::Reset() {
  m_values.clear();
  m_slices.clear();
  update();
}

void C3DStatCtrl::SetValues(const std::vector<double>& values) {
  // Values beyond kPieMaxSlices are dropped, not summed into a last slice.
  m_values.assign(values.begin(), values.begin() + std::min<size_t>(values.size(), kPieMaxSlices));
  update();
}

void C3DStatCtrl::DrawTo(QPainter& painter, const QRect& rect) {
  painter.save();
  if (!m_strTitle.empty()) {
    QFont title = painter.font();
    title.setPointSize(14);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(m_strTitle));
  }
  // The pie is centred in the largest square that fits and flattened to two fifths of its height:
  // in 400 x 300 the square has side 300 and starts 50 from the left, and the ellipse is 120 high,
  // 90 below the square's top.
  const int side = std::min(rect.width(), rect.height());
  const QRect square(rect.left() + (rect.width() - side) / 2,
                     rect.top() + (rect.height() - side) / 2, side, side);
  const int height = side * 2 / 5;
  const QRect ellipse(square.left(), square.top() + (side - height) / 2, side, height);
  DrawPie(painter, ellipse);
  painter.restore();
}

// Paints in three passes, walls, top faces, labels, so that the faces cover the upper edge of the
// walls and no face covers a label. m_slices is laid out anew on each call and so belongs to the
// rectangle drawn last, be it on screen or on paper.
void C3DStatCtrl::DrawPie(QPainter& painter, const QRect& ellipse) {
  const std::vector<double> fractions = PieFractions(m_values);
  // The right and bottom edges are passed as left + width and top + height because QRect::right()
  // and bottom() are one pixel less.
  m_slices = LayoutPieSlices(fractions, ellipse.left(), ellipse.top(),
                             ellipse.left() + ellipse.width(), ellipse.top() + ellipse.height());
  // The rim's depth follows the font: a line height of 15 gives 25.
  const int depth = QFontMetrics(painter.font()).height() * 5 / 3;
  const QRectF top(ellipse);
  const QRectF shifted = top.translated(0, depth);
  painter.setRenderHint(QPainter::Antialiasing, true);

  // Side wall: the front half (angles 0..180 degrees clockwise) between the
  // top ellipse and the shifted one, painted per slice in its darker colour.
  for (const PieSlice& slice : m_slices) {
    // Slices that begin in the rear half have no visible wall. One that begins in front and runs
    // to the rear is cut at pi: from 2.5 to 4.0 radians only 2.5 to 3.14 gets a wall.
    if (slice.startShare >= 0.5) continue;
    const double from = slice.startAngle;
    const double to = std::min(slice.endAngle, M_PI);
    if (to <= from) continue;
    QPainterPath wall;
    // The outline follows the top ellipse from `from` to `to`, drops to the shifted ellipse
    // through the line that arcTo adds, runs back to `from` and is closed by the line upwards.
    wall.arcMoveTo(top, QtDegrees(from));
    wall.arcTo(top, QtDegrees(from), QtDegrees(to) - QtDegrees(from));
    wall.arcTo(shifted, QtDegrees(to), QtDegrees(from) - QtDegrees(to));
    wall.closeSubpath();
    const platform::COLORREF color = StatPalette[static_cast<size_t>(slice.index)];
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ui::ToQColor(PieSideColor(color)));
    painter.drawPath(wall);
  }
  for (const PieSlice& slice : m_slices) {
    const platform::COLORREF color = StatPalette[static_cast<size_t>(slice.index)];
    painter.setPen(QPen(Qt::black, 1));
    // Slices under one percent get an outline only.
    if (slice.fraction < 0.01)
      painter.setBrush(Qt::NoBrush);
    else
      painter.setBrush(ui::ToQColor(color));
    // A full circle is drawn as an ellipse, since drawPie would add a radius line.
    if (slice.fraction >= 1.0) {
      painter.drawEllipse(top);
    } else {
      // drawPie counts in sixteenths of a degree and takes a negative span as clockwise: a quarter
      // from 0 to pi/2 gives start 0 and span -1440.
      const int start16 = static_cast<int>(std::lround(QtDegrees(slice.startAngle) * 16));
      const int span16 = static_cast<int>(
          std::lround((QtDegrees(slice.endAngle) - QtDegrees(slice.startAngle)) * 16));
      painter.drawPie(top, start16, span16);
    }
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(painter.font());
  std::vector<PieLabelBox> boxes;
  for (const PieSlice& slice : m_slices) {
    const QSize size = metrics.size(Qt::TextSingleLine, QString::fromStdString(slice.label));
    // The label position is the text's centre: a text of 30 x 12 at (100, 50) gets the box from
    // (85, 44). Boxes are added in slice order, so boxes, `shown` and m_slices share one index.
    const int left = slice.labelX - size.width() / 2;
    const int top = slice.labelY - size.height() / 2;
    boxes.push_back({left, top, left + size.width(), top + size.height(), slice.fraction});
  }
  // Labels of small neighbouring slices would print over each other.
  const std::vector<bool> shown = ShownPieLabels(boxes);
  // A suppressed label leaves its slice in place; just the text is missing.
  for (size_t i = 0; i < m_slices.size(); ++i) {
    if (!shown[i]) continue;
    const PieLabelBox& b = boxes[i];
    painter.drawText(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top), Qt::TextSingleLine,
                     QString::fromStdString(m_slices[i].label));
  }
}

void C3DStatCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ui::ToQColor(m_crBack));
  DrawTo(painter, rect());
}

CColorListCtrl::CColorListCtrl(QWidget* parent) : QWidget(parent) {}

bool CColorListCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  return TakeTemplatePlace(this, id, dialog);
}

void CColorListCtrl::DeleteAllItems() {
  m_rows.clear();
  // The old index would point to a row that no longer exists.
  m_nSelected = -1;
  update();
}

void CColorListCtrl::AddRow(const LegendRow& row) {
  m_rows.push_back(row);
  update();
}

void CColorListCtrl::SelectRow(int row) {
  // An index outside the rows, such as the -1 from RowAt, clears the selection.
  m_nSelected = (row >= 0 && row < RowCount()) ? row : -1;
  update();
}

// Painting, RowRect and RowAt all take the height from here, so a click meets the row that is
// drawn under it.
int CColorListCtrl::RowHeight() const { return QFontMetrics(font()).height() + 6; }

QRect CColorListCtrl::RowRect(int index) const {
  return QRect(0, index * RowHeight(), width(), RowHeight());
}

int CColorListCtrl::RowAt(int y) const {
  const int row = y / std::max(1, RowHeight());
  // The test of y is needed because integer division rounds towards zero: y = -5 would give row 0.
  // With three rows of height 20, y = 45 is row 2 and y = 60 is no row.
  return (y >= 0 && row < RowCount()) ? row : -1;
}

void CColorListCtrl::DrawRows(QPainter& painter, const QRect& rect) {
  const int rowHeight = RowHeight();
  // The amount takes two fifths of the width and the label what is left after the swatch: at width
  // 200 and row height 20 these are 80 and 100.
  const int amountWidth = rect.width() * 2 / 5;
  for (int i = 0; i < RowCount(); ++i) {
    const LegendRow& row = m_rows[static_cast<size_t>(i)];
    const QRect r(rect.left(), rect.top() + i * rowHeight, rect.width(), rowHeight);
    const bool selected = i == m_nSelected;
    painter.fillRect(r, ui::ToQColor(selected ? kSelectionBack : m_crBack));
    // The label "<line>" marks a separator: a dotted line without swatch or text.
    if (row.label == "<line>") {
      painter.setPen(QPen(ui::ToQColor(0x808080), 1, Qt::DotLine));
      painter.drawLine(r.left() + rowHeight, r.center().y(), r.right(), r.center().y());
      continue;
    }
    // Only the low byte is the palette index, so 0x103 gives 3; an index from kPieMaxSlices on
    // means a row without a swatch.
    const uint32_t colorIndex = row.data & 0xFF;
    if (colorIndex < static_cast<uint32_t>(kPieMaxSlices)) {
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(ui::ToQColor(StatPalette[colorIndex]));
      painter.drawRect(r.left() + 2, r.top() + 2, rowHeight - 5, rowHeight - 5);
    }
    auto drawCell = [&](const std::string& text, const QRect& cell, Qt::Alignment align) {
      std::string plain = text;
      bool red = false;
      // The marker "<red>" may stand anywhere in the text; each occurrence is removed, and one is
      // enough to colour the whole cell.
      for (size_t at = plain.find("<red>"); at != std::string::npos; at = plain.find("<red>")) {
        plain.erase(at, 5);
        red = true;
      }
      painter.setPen(ui::ToQColor(red ? kRedText : m_crText));
      const QString shown = QString::fromStdString(" " + plain + " ");
      painter.drawText(
          cell, align | Qt::AlignVCenter | Qt::TextSingleLine,
          QFontMetrics(painter.font()).elidedText(shown, Qt::ElideRight, cell.width()));
    };
    drawCell(row.label,
             QRect(r.left() + rowHeight, r.top(), r.width() - rowHeight - amountWidth, rowHeight),
             Qt::AlignLeft);
    drawCell(row.amount, QRect(r.right() - amountWidth, r.top(), amountWidth, rowHeight),
             Qt::AlignRight);
  }
}

// Prints the rows with column widths measured from their texts, unlike the fixed shares of
// DrawRows, and returns the point size used.
int CColorListCtrl::PrintTo(QPainter& painter, const QRect& rect) {
  painter.save();
  QFont printFont = painter.font();
  printFont.setPointSize(10);
  QFontMetrics metrics(printFont, painter.device());
  // Rows are 4/3 of a text height apart: 30 rows at a height of 40 need 1600, so a rectangle 1500
  // high switches to 8 points.
  if (RowCount() * metrics.height() * 4 / 3 > rect.height()) {
    printFont.setPointSize(8);
    metrics = QFontMetrics(printFont, painter.device());
  }
  painter.setFont(printFont);
  const int w = metrics.horizontalAdvance('0');
  const int h = metrics.height();
  int labelWidth = 0;
  int amountWidth = 0;
  for (const LegendRow& row : m_rows) {
    if (row.label != "<line>")
      labelWidth =
          std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(row.label)));
    amountWidth =
        std::max(amountWidth, metrics.horizontalAdvance(QString::fromStdString(row.amount)));
  }
  // A row needs the swatch (h), three gaps of 2 * w and both columns. If that is too wide, the
  // label gives way and the amount keeps its width: with h = 20, w = 10, a label of 200 and an
  // amount of 80 in a width of 300, the label shrinks to 140. It never falls below 5 * w.
  if (h + 3 * 2 * w + labelWidth + amountWidth > rect.width())
    labelWidth = std::max(5 * w, rect.width() - (h + 3 * 2 * w + amountWidth));
  for (int r = 0; r < RowCount(); ++r) {
    const LegendRow& row = m_rows[static_cast<size_t>(r)];
    // Multiplied before dividing, so that rounding does not add up over the rows: h = 20 gives
    // offsets 0, 26, 53, 80.
    const int y = rect.top() + (r * 4 * h) / 3;
    const uint32_t colorIndex = row.data & 0xFF;
    if (colorIndex < static_cast<uint32_t>(kPieMaxSlices)) {
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(ui::ToQColor(StatPalette[colorIndex]));
      painter.drawRect(rect.left(), y, h, h);
    }
    int x = rect.left() + 2 * w + h;
    if (row.label == "<line>") {
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.drawLine(x, y + h / 2, rect.right(), y + h / 2);
      continue;
    }
    const std::pair<std::string, int> cells[2] = {{row.label, labelWidth},
                                                  {row.amount, amountWidth}};
    for (size_t c = 0; c < 2; ++c) {
      std::string text = cells[c].first;
      const int width = cells[c].second;
      bool red = false;
      for (size_t at = text.find("<red>"); at != std::string::npos; at = text.find("<red>")) {
        text.erase(at, 5);
        red = true;
      }
      if (!text.empty()) {
        painter.setPen(red ? ui::ToQColor(kRedText) : QColor(Qt::black));
        painter.drawText(
            QRect(x, y, width, h),
            (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, width));
      }
      // Advances even past an empty text, so the amounts stay in one column.
      x += width + 2 * w;
    }
  }
  painter.restore();
  return printFont.pointSize();
}

void CColorListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ui::ToQColor(m_crBack));
  DrawRows(painter, rect());
}

void CColorListCtrl::mousePressEvent(QMouseEvent* event) {
  // A click below the last row clears the selection, as RowAt returns -1 there.
  SelectRow(RowAt(static_cast<int>(event->position().y())));
}

void CColorListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = RowAt(static_cast<int>(event->position().y()));
  // The row is selected before the signal goes out, so a receiver already finds it selected; a
  // double click on empty space emits nothing.
  SelectRow(row);
  if (row >= 0) emit rowDoubleClicked(row);
}

}  // namespace evaluations
