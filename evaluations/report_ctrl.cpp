/*
 * Paints a report of tagged text lines, scrolls it by whole lines and lets one linked line be
 * selected. Lines, links and backgrounds are parallel arrays; a height array of another size than
 * the lines marks the layout as stale. Refresh, UpdateScrollBar and paintEvent then measure again
 * through ComputeReportLayout, while HitTest and LineRect give up. Mouse, wheel, arrow keys and
 * scroll bar change m_nFirstLine or m_nSelected, from which paintEvent draws. Printing hands
 * copies of the lines to LayoutReportPrintPages, which measures them anew.
 */
#include "evaluations/report_ctrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "evaluations/core/report_model.h"
#include "foundation/text_file.h"
#include "printing/core/print_document.h"
#include "ui/framework/command_target.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace evaluations {
namespace {

// HitTest, LineRect and paintEvent share these two insets; they must agree, or clicks land on
// other lines than those drawn.
constexpr int kSideInset = 20;
constexpr int kTopInset = 15;
constexpr int kLayoutReserve = 25;

}  // namespace

CReportCtrl::CReportCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setRange(0, 0);
  // Only moves by the user come through here: the control's own updates of the bar run under a
  // QSignalBlocker.
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (value != m_nFirstLine && value >= 0) {
      m_nFirstLine = value;
      update();
    }
  });
}

// The old item gives up its id at once, because deleteLater leaves it alive until the event loop
// runs and a lookup by id could still find it. setParent hides a widget, hence the show at the
// end.
bool CReportCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  QWidget* item = ui::GetDlgItem(dialog, id);
  if (!item) return false;
  if (item != this) {
    setParent(dialog);
    setGeometry(item->geometry());
    ui::SetDlgCtrlID(item, 0);
    item->hide();
    item->deleteLater();
  }
  ui::SetDlgCtrlID(this, id);
  show();
  return true;
}

int CReportCtrl::AddLine(const std::string& text, uint32_t link) {
  m_aLinks.push_back(link);
  m_aLineBackgrounds.push_back(1);
  m_aLines.push_back(text);
  return static_cast<int>(m_aLines.size()) - 1;
}

void CReportCtrl::Clear() {
  m_aLines.clear();
  m_aLinks.clear();
  m_aLineBackgrounds.clear();
  m_aLineHeights.clear();
  m_nSelected = -1;
}

// Clear drops the old heights, so a model with as many lines as the last one is still measured
// afresh by Refresh.
void CReportCtrl::ShowModel(const ReportModel& model) {
  Clear();
  m_aAlignments = model.columnAlignments;
  m_aColumnColors = model.columnColors;
  m_nStretchColumn = model.stretchColumn;
  for (const ReportLine& line : model.lines) AddLine(line.text, line.link);
  Refresh();
}

// Sizes are tenths of a point: 100 gives 10.0 point. The floor of 10 keeps the size above zero, as
// setPointSizeF requires.
QFont CReportCtrl::CellFont(int size, bool bold) const {
  QFont font(ui::GetDialogFontName());
  font.setPointSizeF(std::max(size, 10) / 10.0);
  if (bold) font.setWeight(QFont::Bold);
  return font;
}

// Measures in pixels with the normal font and one 2 points larger for headings. With a gap of 4, a
// heading line gets the large font's height plus leading plus 2 plus 4. m_nLineHeight keeps the
// normal height for the scroll range.
void CReportCtrl::LayoutForScreen(int available) {
  const QFontMetrics normal(CellFont(m_nFontSize, false));
  const QFontMetrics big(CellFont(m_nFontSize + 20, false));
  ReportMetrics metrics;
  metrics.gap = big.boundingRect(QLatin1Char('0')).height() / 3;
  if (metrics.gap <= 0) metrics.gap = big.height() / 3;
  metrics.normalHeight = normal.height() + normal.leading() + metrics.gap;
  metrics.bigHeight = big.height() + big.leading() + metrics.gap / 2 + metrics.gap;
  metrics.charWidth = std::max(normal.horizontalAdvance(QLatin1Char('0')), 1);
  m_nLineHeight = metrics.normalHeight;
  ReportLayoutInput input;
  input.lines = &m_aLines;
  input.alignments = m_aAlignments;
  input.stretchColumn = m_nStretchColumn;
  input.minFillPercent = m_nMinFillPercent;
  ComputeReportLayout(input, metrics, available, false, m_aColumnWidths, m_aLineHeights);
}

// Only a changed number of lines or cleared heights lead to a new layout. A caller that sets
// another text or font size in place gets just a repaint.
void CReportCtrl::Refresh() {
  if (m_aLineHeights.size() != m_aLines.size()) {
    LayoutForScreen(width() - kLayoutReserve);
    UpdateScrollBar();
  }
  update();
}

void CReportCtrl::UpdateScrollBar() {
  const QRect inner = rect().adjusted(10, 10, -10, -10);
  if (m_aLineHeights.size() != m_aLines.size()) LayoutForScreen(inner.width() - kLayoutReserve);
  const int a = m_nLineHeight;
  const int n = static_cast<int>(m_aLines.size());
  // The range counts lines and takes each as m_nLineHeight tall. With 50 lines of 20 pixels and an
  // inner height of 400 it is (1000 + 20 - 400 - 1) / 20 = 30; a negative result, when the lines
  // fit, becomes 0 and hides the bar.
  m_nScrollMax = std::max(0, (n * a + a - inner.height() - 1) / std::max(a, 1));
  if (m_nFirstLine >= m_nScrollMax) m_nFirstLine = 0;
  // setRange may clamp the value and emit valueChanged, which would write back into m_nFirstLine.
  const QSignalBlocker block(m_pScrollBar);
  m_pScrollBar->setRange(0, m_nScrollMax);
  m_pScrollBar->setValue(m_nFirstLine);
  m_pScrollBar->setVisible(m_nScrollMax > 0);
}

bool CReportCtrl::LoadTextFile(const std::string& path) {
  Clear();
  foundation::CUniStdioFile file;
  if (!file.Open(path, foundation::CUniStdioFile::modeRead)) {
    Refresh();
    return false;
  }
  std::string line;
  while (file.ReadString(line)) {
    line.erase(
        std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
        line.end());
    AddLine(line, 0);
  }
  Refresh();
  return true;
}

bool CReportCtrl::LayoutPrintPages(printing::CPrintDocument& document, bool landscape,
                                   const std::string& title, int left, int top, int right,
                                   int bottom) {
  ReportPrintInput input;
  input.lines = m_aLines;
  input.backgrounds = m_aLineBackgrounds;
  input.alignments = m_aAlignments;
  input.stretchColumn = m_nStretchColumn;
  input.minFillPercent = m_nMinFillPercent;
  input.fontSize = m_nFontSize;
  input.fontName = ui::GetDialogFontName().toStdString();
  LayoutReportPrintPages(input, document, landscape, title, ui::GetPrintHeaderLine(), left, top,
                         right, bottom);
  return true;
}

// Walks down from the first visible line, adding heights. Both edges count, so a shared edge
// belongs to the upper line: with heights of 20, y = 35 hits the line at 15 to 35, not the next
// one.
int CReportCtrl::HitTest(int x, int y) const {
  if (x < kSideInset || x >= width() - kSideInset) return -1;
  if (m_aLineHeights.size() != m_aLines.size()) return -1;
  int top = kTopInset;
  for (int i = std::max(m_nFirstLine, 0); i < LineCount(); ++i) {
    const int bottom = top + m_aLineHeights[i];
    if (y >= top && y <= bottom) return m_aLinks[i] != 0 ? i : -1;
    top = bottom;
    if (top > height()) break;
  }
  return -1;
}

// The width is the sum of the columns, not that of the window, and a line below the window's lower
// edge still gets its rectangle.
QRect CReportCtrl::LineRect(int index) const {
  if (index < m_nFirstLine || index >= LineCount() || m_aLineHeights.size() != m_aLines.size())
    return {};
  int top = kTopInset;
  for (int i = m_nFirstLine; i < index; ++i) top += m_aLineHeights[i];
  int total = 0;
  for (int width : m_aColumnWidths) total += width;
  return QRect(kSideInset, top, total, m_aLineHeights[index]);
}

void CReportCtrl::ScrollBy(int delta) {
  if (m_nScrollMax == 0) return;
  const int first = std::clamp(m_nFirstLine + delta, 0, std::max(m_nScrollMax - 1, 0));
  if (first == m_nFirstLine) return;
  m_nFirstLine = first;
  const QSignalBlocker block(m_pScrollBar);
  m_pScrollBar->setValue(first);
  repaint();
}

bool CReportCtrl::IsLineVisible(int index) const {
  if (index < m_nFirstLine) return false;
  if (m_aLineHeights.size() != m_aLines.size()) return true;
  int sum = 0;
  int line = m_nFirstLine;
  while (line < LineCount() && sum < height()) sum += m_aLineHeights[line++];
  return index < line - 1;
}

void CReportCtrl::Select(int index) {
  if (index == m_nSelected) return;
  m_nSelected = index;
  repaint();
}

void CReportCtrl::SelectPreviousLinked() {
  if (m_nSelected <= 0) return;
  for (int i = m_nSelected - 1; i >= 0; --i) {
    if (m_aLinks[i] == 0) continue;
    m_nSelected = i;
    if (i < m_nFirstLine) m_nFirstLine = i;
    while (!IsLineVisible(i) && m_nFirstLine < m_nScrollMax) ++m_nFirstLine;
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setValue(m_nFirstLine);
    repaint();
    return;
  }
  ScrollBy(-1);
}

void CReportCtrl::SelectNextLinked() {
  for (int i = m_nSelected + 1; i < LineCount(); ++i) {
    if (m_aLinks[i] == 0) continue;
    m_nSelected = i;
    if (i < m_nFirstLine) m_nFirstLine = i;
    while (!IsLineVisible(i) && m_nFirstLine < m_nScrollMax) ++m_nFirstLine;
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setValue(m_nFirstLine);
    repaint();
    return;
  }
  if (m_nFirstLine < m_nScrollMax) ScrollBy(1);
}

uint32_t CReportCtrl::SelectedLink() const {
  if (m_nSelected < 0 || m_nSelected >= LineCount()) return 0;
  return m_aLinks[m_nSelected];
}

// Draws over what paintEvent has laid down, so a line with its own background covers the column
// colours and most of the selection fill.
void CReportCtrl::DrawLine(QPainter& painter, int index, const QRect& rect) {
  const std::string& line = m_aLines[index];
  if (line.empty()) return;
  const uint32_t background = m_aLineBackgrounds[index];
  if (background != 1) painter.fillRect(rect, ui::ToQColor(background));
  const auto boxes = LayoutReportLine(
      line, m_aColumnWidths, m_aAlignments, m_nFontSize, rect.left(),
      [this](const ReportCell& cell) {
        return 2 * QFontMetrics(CellFont(cell.size, cell.bold)).horizontalAdvance(QLatin1Char('0'));
      });
  for (const ReportCellBox& box : boxes) {
    const QRect cellRect(box.left, rect.top(), box.right - box.left, rect.height());
    if (box.cell.fill) painter.fillRect(cellRect, ui::ToQColor(m_crBackground));
    const QFont font = CellFont(box.cell.size, box.cell.bold);
    if (box.cell.rule != kRuleNone) {
      const int cx = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
      const int y = rect.top() + rect.height() / 2;
      QPen pen(ui::ToQColor(m_crRule));
      pen.setWidth(1);
      if (box.cell.rule == kRuleDotted) pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      painter.drawLine(box.left + cx / 2, y, box.right - cx / 2, y);
      continue;
    }
    if (box.cell.text.empty()) continue;
    painter.setFont(font);
    painter.setPen(ui::ToQColor(box.cell.hasColor ? box.cell.color : m_crText));
    const Qt::Alignment align = box.align == 2   ? Qt::AlignRight
                                : box.align == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
    painter.drawText(QRect(box.textLeft, rect.top(), box.textRight - box.textLeft, rect.height()),
                     align | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(box.cell.text));
  }
}

void CReportCtrl::paintEvent(QPaintEvent*) {
  if (m_aLineHeights.size() != m_aLines.size()) LayoutForScreen(width() - kLayoutReserve);
  QPixmap buffer(size());
  buffer.fill(ui::ToQColor(m_crBackground));
  QPainter painter(&buffer);
  const QRect content = rect().adjusted(kSideInset, kTopInset, -kSideInset, 0);
  if (m_nFirstLine >= LineCount()) m_nFirstLine = 0;
  // Finds the end of the visible lines first, so the column colours stop there and not at the
  // window's bottom.
  int reached = content.top();
  for (int i = m_nFirstLine; i < LineCount() && reached < height(); ++i)
    reached += m_aLineHeights[i];
  reached = std::min(reached, height());
  if (!m_aColumnColors.empty()) {
    int x = content.left();
    for (size_t c = 0; c < m_aColumnWidths.size(); ++c) {
      const COLORREF color = c < m_aColumnColors.size() ? m_aColumnColors[c] : m_crBackground;
      if (color != m_crBackground)
        painter.fillRect(QRect(x, content.top(), m_aColumnWidths[c], reached - content.top()),
                         ui::ToQColor(color));
      x += m_aColumnWidths[c];
    }
  }
  int total = 0;
  for (int width : m_aColumnWidths) total += width;
  int top = content.top();
  for (int i = m_nFirstLine; i < LineCount() && top < height(); ++i) {
    const QRect line(content.left(), top, total, m_aLineHeights[i]);
    if (i == m_nSelected) {
      const QRect selection = line.adjusted(-3, 0, 3, 0);
      painter.fillRect(selection, ui::ToQColor(m_crSelectionFill));
      painter.setPen(ui::ToQColor(m_crSelectionBorder));
      painter.drawRect(selection.adjusted(0, 0, -1, -1));
    }
    DrawLine(painter, i, line);
    top += m_aLineHeights[i];
  }
  painter.end();
  QPainter window(this);
  window.drawPixmap(0, 0, buffer);
}

void CReportCtrl::resizeEvent(QResizeEvent*) {
  const int bar = m_pScrollBar->sizeHint().width();
  m_pScrollBar->setGeometry(width() - bar, 0, bar, height());
  // Column widths depend on the window width; emptying the heights forces UpdateScrollBar to
  // measure again.
  m_aLineHeights.clear();
  UpdateScrollBar();
}

void CReportCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // Selects before emitting, so that receivers read the new selection. A press beside the lines or
  // on an unlinked one clears it.
  Select(HitTest(point.x(), point.y()));
  if (event->button() == Qt::LeftButton) {
    emit clicked();
  } else if (event->button() == Qt::RightButton) {
    emit contextMenuRequested(event->globalPosition().toPoint());
  }
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void CReportCtrl::wheelEvent(QWheelEvent* event) {
  if (m_nScrollMax == 0) {
    event->ignore();
    return;
  }
  // One notch of 120 away from the user gives -1, a line towards the start.
  ScrollBy(event->angleDelta().y() / -120);
  event->accept();
}

void CReportCtrl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Without a command the key goes to QWidget, which leaves it to the parent, such as a
      // dialog.
      if (m_nEnterCommand == 0) break;
      emit enterCommand(m_nEnterCommand);
      return;
    case Qt::Key_Up:
      SelectPreviousLinked();
      return;
    case Qt::Key_Down:
      SelectNextLinked();
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace evaluations
