/*
 * Shows a table whose colours come from a small state record instead of Qt's selection. State
 * gathers the members into a ColumnAssignState, and both painting and clicks work on such a copy.
 * A click changes its copy through ApplyColumnAssignClick; only if something changed are column
 * and start line written back, the viewport repainted and the signal queued.
 */
#include "ui/controls/column_assign_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

namespace {

int AlignmentOf(int format) {
  if (format == kLvcfmtRightFormat) return Qt::AlignRight;
  if (format == kLvcfmtCenterFormat) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

}  // namespace

CColumnListCtrl::CColumnListCtrl(QWidget* parent) : CNewListCtrl2(parent) {
  // Qt's own selection is off because the shading is drawn from m_nSelectedColumn and
  // m_nStartLine.
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::NoSelection);
}

ColumnAssignState CColumnListCtrl::State() const {
  ColumnAssignState state;
  state.selectedColumn = m_nSelectedColumn;
  state.startLine = m_nStartLine;
  state.selectedShade = ui::GetHighlightColorMedium(m_nHighlightIndex);
  state.meanings.assign(m_anMeanings.begin(), m_anMeanings.end());
  return state;
}

void CColumnListCtrl::paintEvent(QPaintEvent* event) {
  const ColumnAssignState state = State();
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  int x = -horizontalScrollBar()->value();
  // Stops at 100 columns, the size of m_anMeanings. The strips also colour the area below the last
  // row.
  for (int c = 0; c < std::min(m_nColumnCount, 100); ++c) {
    const int width = GetColumnWidth(c);
    painter.fillRect(QRect(x, 0, width, viewport()->height()),
                     ui::ToQColor(ColumnAssignStripColor(state, c)));
    x += width;
  }
  painter.end();
  CNewListCtrl2::paintEvent(event);
}

void CColumnListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem&,
                              const QModelIndex& index) const {
  if (!index.isValid()) return;
  const int row = index.row();
  const QRect bounds = visualItemRect(topLevelItem(row));
  const ColumnAssignState state = State();
  ui::CXFont font;
  font.CreatePointFontForLanguage(90, ui::GetDialogFontName());
  painter->save();
  painter->setFont(font);
  for (int c = 0; c < m_nColumnCount; ++c) {
    // The header's position already includes horizontal scrolling, so nothing is subtracted here,
    // unlike in paintEvent.
    const QRect cell(header()->sectionViewportPosition(c), bounds.top(), GetColumnWidth(c),
                     bounds.height());
    const CellColors colors = ColumnAssignCellColors(state, row, c);
    painter->fillRect(cell, ui::ToQColor(colors.back));
    painter->setPen(ui::ToQColor(colors.text));
    // The added spaces keep the text off the cell's edges, and they count when it is measured for
    // eliding.
    const QString text = QString::fromStdString(" " + QueryItemText(row, c) + " ");
    painter->drawText(cell, Qt::TextSingleLine | Qt::AlignVCenter | AlignmentOf(GetColumnFormat(c)),
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
  }
  painter->restore();
}

void CColumnListCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (viewport()->rect().contains(at)) setFocus(Qt::MouseFocusReason);
  std::vector<int> widths;
  for (int c = 0; c < m_nColumnCount; ++c) widths.push_back(GetColumnWidth(c));
  ColumnAssignState state = State();
  // The scroll offset turns the mouse position into one measured from the first column: x 30 in a
  // view scrolled by 50 is position 80.
  const int column = ColumnAtPosition(widths, at.x() + horizontalScrollBar()->value());
  const QModelIndex index = indexAt(at);
  bool lineChanged = false;
  // A click below the last line is passed on as line -1.
  const bool changed =
      ApplyColumnAssignClick(state, column, index.isValid() ? index.row() : -1, lineChanged);
  event->accept();
  // A click that leaves the state as it was neither repaints nor emits a signal.
  if (!changed) return;
  m_nSelectedColumn = state.selectedColumn;
  m_nStartLine = state.startLine;
  viewport()->repaint();
  // Start line and id are captured now, so receivers get the values of this click even if another
  // follows first. With `this` as context, Qt drops the call if the list is destroyed before it
  // runs.
  const int start = m_nStartLine;
  const int id = ui::GetDlgCtrlID(this);
  QMetaObject::invokeMethod(
      this, [this, start, id] { emit rowSelectionChanged(start, id); }, Qt::QueuedConnection);
}

// Qt delivers the second press of a quick pair as a double click; handling it as a press makes
// fast clicks count singly.
void CColumnListCtrl::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

}  // namespace controls
