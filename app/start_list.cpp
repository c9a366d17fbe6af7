/*
 * Draws and operates a list control on top of StartListModel, which holds the rows, the selection
 * and the scroll position. Mouse and key events are translated into calls on the model, followed
 * by a redraw. Changes to the rows or the size only mark the layout as stale; the next paint
 * computes it anew before drawing. Code that changes fonts, margins or columns directly has to set
 * m_bLayoutStale itself.
 */
#include "app/start_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace app {

namespace {

// Translates Qt keys into the virtual-key codes the model expects. Letters and digits have their
// ASCII codes there: Qt::Key_C gives 'A' + 2, which is 'C'. The result 0 means the list has no use
// for the key.
int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Down:
      return kVkDown;
    default:
      if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
      if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
      return 0;
  }
}

// The font class takes tenths of a point, so 10 points are passed as 100.
QFont ListFont(int points) {
  ui::CXFont font;
  font.CreatePointFontForLanguage(points * 10, ui::GetDialogFontName());
  return font;
}

}  // namespace

// Colours are COLORREF values with red in the lowest byte, so 0x0000C8 is a red of 200. The row
// line is derived from the row background, 20 steps darker.
CMListCtrl::CMListCtrl(QWidget* parent)
    : QAbstractButton(parent),
      m_crOddRow(ui::GetSchemeColor(65)),
      m_crEvenRow(ui::GetSchemeColor(65)),
      m_crText(ui::GetSchemeColor(5)),
      m_crRed(0x0000C8),
      m_crSelectionBack(ui::GetSchemeColor(51)),
      m_crSelectionText(ui::GetSchemeColor(52)),
      m_crRowLine(platform::ShiftColorBrightness(ui::GetSchemeColor(65), -20)),
      m_crFrame(ui::GetSchemeColor(2)) {
  setFocusPolicy(Qt::StrongFocus);
}

CMListCtrl::~CMListCtrl() = default;

// Returns true without doing anything when this control already holds the id, and false when the
// dialog has no such control. The state has to be copied and the stacking position taken while the
// old control still exists; after that it is deleted, so pointers to it obtained earlier become
// invalid.
bool CMListCtrl::Subclass(int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  ui::CopyTemplateState(plain, this);
  stackUnder(plain);
  delete plain;
  return true;
}

// An empty column list still counts as one column. While m_bUpdating is set no redraw is
// requested, so whoever fills the list in a batch must clear the flag and call update() at the
// end.
int CMListCtrl::AddRow(const std::string& text, int id, COLORREF marker) {
  const int index =
      m_model.AddRow(text, id, marker, std::max<int>(1, static_cast<int>(m_aColumnChars.size())));
  m_bLayoutStale = 1;
  if (!m_bUpdating) update();
  return index;
}

void CMListCtrl::SelectRange(int a, int b) {
  m_model.SelectRange(a, b);
  if (!m_bUpdating) update();
}

void CMListCtrl::SetTopRow(int row) {
  m_model.SetTopRow(row);
  update();
}

QRect CMListCtrl::ClientArea() const {
  QRect area = rect();
  if (m_bFrame) area.adjust(2, 2, -2, -2);
  return area;
}

// Gives -1 outside the client area. The model gets y relative to the top of that area, because a
// frame shifts it by two pixels.
int CMListCtrl::HitTestRow(int x, int y) const {
  const QRect area = ClientArea();
  if (!area.contains(x, y)) return -1;
  return m_model.HitTestRow(y - area.top(), m_metrics.nRowHeight);
}

// Font sizes are whole points here and are multiplied by 10 for the metrics. Without columns, one
// of 20 characters is assumed. If the metrics cannot be computed, the stale flag stays set and the
// next paint tries again.
void CMListCtrl::Layout(int left, int top, int right, int bottom) {
  const int size1 = ui::ScaleFontSizeForDpiOption(m_nFontSize1);
  const int size2 = ui::ScaleFontSizeForDpiOption(m_nFontSize2);
  m_tm1 = ui::GetFontTextMetrics(size1 * 10, QString());
  m_tm2 = ui::GetFontTextMetrics(size2 * 10, QString());
  std::vector<int> chars = m_aColumnChars;
  if (chars.empty()) chars.push_back(20);
  if (!ComputeStartListMetrics(m_tm1.aveCharWidth, m_tm1.height, m_nLinesPerRow, m_nMarginX,
                               m_nMarginY, chars, m_nStretchColumn, left, top, right, bottom,
                               m_metrics)) {
    return;
  }
  // The model gets the count too, since DrawItem takes the range of rows to paint from there.
  m_model.m_nVisibleRows = m_metrics.nVisibleRows;
  m_bLayoutStale = 0;
}

void CMListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CMListCtrl::DrawItem(QPainter& painter) {
  if (m_bLayoutStale) Layout(0, 0, width(), height());
  // The image is at least 1 by 1 pixel, because a QPainter cannot draw on an empty one.
  QImage buffer(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  buffer.fill(ui::ToQColor(m_crOddRow));
  if (m_metrics.nRowHeight > 0) {
    QPainter p(&buffer);
    p.setClipRect(rect());
    const int top = m_model.m_nTopRow;
    // One row more than fits is drawn, so that a partly visible row fills the lower edge. With top
    // row 3, 5 visible rows and 20 in all, last is 9 and rows 3 to 8 are painted.
    const int last = std::min(top + m_model.m_nVisibleRows + 1, m_model.GetRowCount());
    for (int k = top; k < last; ++k) {
      DrawRow(p, k, QRect(0, (k - top) * m_metrics.nRowHeight, width(), m_metrics.nRowHeight));
    }
  }
  painter.drawImage(0, 0, buffer);
}

void CMListCtrl::DrawRow(QPainter& painter, int index, const QRect& rect) {
  const CMListRow& row = m_model.GetRow(index);
  COLORREF back = index % 2 ? m_crOddRow : m_crEvenRow;
  COLORREF text = m_crText;
  if (row.bSelected) {
    back = m_crSelectionBack;
    text = m_crSelectionText;
  }
  painter.fillRect(rect, ui::ToQColor(back));
  const QFont font1 = ListFont(ui::ScaleFontSizeForDpiOption(m_nFontSize1));
  const QFont font2 = ListFont(ui::ScaleFontSizeForDpiOption(m_nFontSize2));
  const int ave = m_tm1.aveCharWidth;

  if (m_model.m_bMarkerBoxes) {
    // The box leaves one pixel free above and two below: in a row 30 pixels high it covers pixels
    // 1 to 27. The outline is drawn one pixel smaller because drawRect extends beyond its
    // rectangle to the right and below.
    const QRect box(rect.left(), rect.top() + 1, ave, rect.height() - 3);
    painter.fillRect(box, ui::ToQColor(row.crMarker));
    painter.setPen(ui::ToQColor(platform::ShiftColorBrightness(row.crMarker, -30)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }

  const QRect area(QPoint(rect.left() + m_nMarginX, rect.top() + m_nMarginY),
                   QPoint(rect.right() - m_nMarginX, rect.bottom() - m_nMarginY));
  int x = area.left();
  const int columns = static_cast<int>(m_metrics.aColumnWidths.size());
  for (int c = 0; c < columns; ++c) {
    int width = m_metrics.aColumnWidths[static_cast<size_t>(c)];
    QRect cell(x, area.top(), width, area.height());
    // The last column takes whatever is left up to the right margin. The x position advances by
    // the full width before the cell is narrowed, so marker and cell margin do not shift the
    // following columns.
    if (c == columns - 1) cell.setRight(area.right());
    x += width;
    if (c == 0 && m_model.m_bMarkerBoxes) cell.setLeft(cell.left() + ave);
    cell.adjust(m_metrics.nCellMargin, 0, -m_metrics.nCellMargin, 0);
    // A row may have fewer cells than there are columns; the missing ones are drawn as empty text.
    const std::string& textOfCell =
        c < static_cast<int>(row.aCells.size()) ? row.aCells[static_cast<size_t>(c)] : "";
    // The wrapping width is estimated with the smaller font: 200 pixels at 6 pixels per character
    // give 33 characters.
    const int maxChars = m_tm2.aveCharWidth > 0 ? cell.width() / m_tm2.aveCharWidth : 0;
    std::vector<std::string> lines = CellLines(textOfCell, maxChars);
    const int h = m_tm1.height;
    const int align = c < static_cast<int>(m_aColumnAlign.size())
                          ? m_aColumnAlign[static_cast<size_t>(c)]
                          : static_cast<int>(Qt::AlignLeft);
    for (size_t j = 0; j < lines.size(); ++j) {
      // Each line gets the height of the larger font. With an area from 4 to 25 and a height of
      // 11, the bands 4 to 14 and 15 to 25 fit, while a third would end at 36 and is dropped.
      const QRect band(cell.left(), cell.top() + static_cast<int>(j) * h, cell.width(), h);
      // A row is exactly as high as its lines: only a line that would
      // reach past the row is left out.
      if (band.bottom() > area.bottom()) break;
      LineColor color = TakeLineColor(lines[j]);
      COLORREF pen = text;
      // In a selected row the colour tags have no effect, so the text keeps the colour that
      // belongs to the selection background.
      if (!row.bSelected) {
        if (color == LineColor::Red) pen = m_crRed;
        if (color == LineColor::Green) pen = m_crGreen;
        if (color == LineColor::Gray) pen = m_crGray;
      }
      painter.setFont(j == 0 ? font1 : font2);
      painter.setPen(ui::ToQColor(pen));
      painter.drawText(band, align | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(lines[j]));
    }
  }

  // No line is drawn below a selected row or below the last one. Full-width lines run from edge to
  // edge, the others stop at the margins.
  if ((m_bGridLines || m_bFullWidthRowLines) && !row.bSelected &&
      index != m_model.GetRowCount() - 1) {
    painter.setPen(ui::ToQColor(m_crRowLine));
    const int y = rect.bottom();
    const int from = m_bFullWidthRowLines ? rect.left() : area.left();
    painter.drawLine(from, y, m_bFullWidthRowLines ? rect.right() : area.right(), y);
  }
}

void CMListCtrl::resizeEvent(QResizeEvent* event) {
  m_bLayoutStale = 1;
  QAbstractButton::resizeEvent(event);
}

// The base class is not called, so the button neither appears pressed nor emits clicked(). A right
// click reports a selection change every time, a left click only when the model says so.
void CMListCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int row = HitTestRow(p.x(), p.y());
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (event->button() == Qt::RightButton) {
    m_model.OnRightDown(row);
    update();
    emit selectionChanged();
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const bool notify = m_model.OnLeftDown(row, shift, ctrl);
  setFocus(Qt::MouseFocusReason);
  update();
  if (notify) emit selectionChanged();
  event->accept();
}

void CMListCtrl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CMListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const int row = HitTestRow(p.x(), p.y());
  // The row can be -1 here when the click missed the rows; the model decides whether the
  // double-click is signalled.
  const bool notify = m_model.OnDoubleClick(row);
  update();
  if (notify) emit rowDoubleClicked(row);
  event->accept();
}

void CMListCtrl::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(event->key());
  unsigned command = 0;
  // The model may answer a key with a command, which goes to the parent. Keys it does not handle
  // fall through to the base class.
  if (key != 0 && m_model.OnKey(key, event->modifiers() & Qt::ShiftModifier,
                                event->modifiers() & Qt::ControlModifier, command)) {
    if (command != 0) ui::PostCommandToParent(this, command);
    update();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace app
