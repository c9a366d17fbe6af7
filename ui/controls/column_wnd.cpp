/*
 * Paints one row of text cells from public arrays that others fill with widths, alignments, texts
 * and colours. For each visible cell, paintEvent parses the markup, settles the colours and takes
 * font and text from ShownCell, which shrinks the font when the text is too wide. Apart from
 * SetSumCaption, nothing here requests a repaint after a change, so whoever writes the arrays or
 * calls SetText must do so.
 */
#include "ui/controls/column_wnd.h"

#include <QPainter>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/cell_text_fit.h"
#include "ui/controls/core/list_cell_markup.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

namespace {
constexpr unsigned kIdSum = 513;  // "Summe"

bool IsCell(int column) { return column >= 0 && column < kColumnWndCells; }
}  // namespace

CColumnWnd::CColumnWnd(QWidget* parent) : ui::CColumnWnd(parent) {
  m_crBack = ui::GetSchemeColor(36);
  m_crText = ui::GetSchemeColor(38);
  m_crLine = ui::GetSchemeColor(37);
  m_acrCellText.fill(m_crText);
  // Cells start in the panel's colours, and these entries count only once m_abOwnColors is set for
  // the cell.
  m_acrCellBack.fill(m_crBack);
  // Qt no longer clears the panel before painting, so paintEvent has to fill the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

std::string CColumnWnd::GetText(int column) const {
  return IsCell(column) ? m_astrTexts[static_cast<size_t>(column)] : std::string();
}

void CColumnWnd::SetText(int column, const std::string& text) {
  if (IsCell(column)) m_astrTexts[static_cast<size_t>(column)] = text;
}

void CColumnWnd::SetSumCaption() {
  m_astrTexts[0] = foundation::ConstructTranslatedString(kIdSum);
  repaint();
}

bool CColumnWnd::AttachBelowList(QWidget* list) {
  ui::CColumnWnd::AttachBelowList(list);
  return true;
}

void CColumnWnd::ApplySkin(const ui::SkinSettings&) {}

QFont CColumnWnd::CellFont(const PanelCell& cell) const {
  const QString face = ui::GetDialogFontName();
  ui::CXFont font;
  // A heading outranks the other tags: with "<h1>" present, "<b>" and "<big>" have no effect on
  // the font.
  if (cell.heading) {
    font.CreatePointFontForLanguage(m_nHeadingSize, face);
  } else if (cell.bold) {
    font.CreateBoldPointFontForLanguage(cell.big ? m_nLargeSize : m_nTextSize, face);
  } else {
    font.CreatePointFontForLanguage(cell.big ? m_nLargeSize : m_nTextSize, face);
  }
  return font;
}

int CColumnWnd::CellSpacing() const {
  ui::CXFont normal;
  normal.CreatePointFontForLanguage(m_nTextSize, ui::GetDialogFontName());
  // Measured in the normal text size whatever a cell's markup, so the gaps are equal in all cells.
  return QFontMetrics(normal).horizontalAdvance(QStringLiteral("a"));
}

FittedLine CColumnWnd::ShownCell(int column) const {
  if (!IsCell(column) || column >= m_nCount) return {};
  const size_t c = static_cast<size_t>(column);
  const PanelCell cell = ParsePanelCell(m_astrTexts[c]);
  // A total is never cut: it is drawn smaller, or runs over its cell.
  const int width = m_anWidths[c] - 2 * CellSpacing();
  // A cell 100 wide with gaps of 7 leaves 86 pixels, the same width as the text rectangle in
  // paintEvent.
  return FitLineIntoWidth(CellFont(cell), QString::fromStdString(cell.text), width, true);
}

void CColumnWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  painter.fillRect(client, ui::ToQColor(m_crBack));
  // m_nCount is public and set from outside; the clamp keeps the loop within the arrays.
  const int count = std::clamp(m_nCount, 0, kColumnWndCells);
  if (count > 0) {
    const int spacing = CellSpacing();
    int x = client.left();
    for (int i = 0; i < count; ++i) {
      const size_t c = static_cast<size_t>(i);
      const int right = x + m_anWidths[c];
      // QRect built from two points includes the second one, hence the -1 at the right edge.
      const QRect textRect(QPoint(x + spacing - m_nOffset, client.top()),
                           QPoint(right - spacing - m_nOffset - 1, client.bottom()));
      const bool visible = textRect.left() <= client.right() && textRect.right() >= client.left();
      if (visible) {
        COLORREF textColor = m_crText;
        if (m_abOwnColors[c]) {
          painter.fillRect(QRect(QPoint(x - m_nOffset, client.top()),
                                 QPoint(right - m_nOffset - 1, client.bottom())),
                           ui::ToQColor(m_acrCellBack[c]));
          textColor = m_acrCellText[c];
        }
        const PanelCell cell = ParsePanelCell(m_astrTexts[c]);
        // Markup colours come last and override both the panel's text colour and the cell's own.
        if (cell.color == CellColor::kRed) textColor = 0x0000C0;
        if (cell.color == CellColor::kGreen) textColor = 0x007800;
        if (!cell.text.empty()) {
          const int align = m_anAlign[c] == 2   ? Qt::AlignRight
                            : m_anAlign[c] == 1 ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
          const FittedLine shown = ShownCell(i);
          painter.setFont(shown.font);
          painter.setPen(ui::ToQColor(textColor));
          // Without TextDontClip, a total still too wide in the smallest font would lose digits at
          // the cell's edge.
          painter.drawText(textRect,
                           align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                           shown.text);
        }
      }
      // One pixel separates neighbours: after a first cell 50 wide, the second starts at 51. Cells
      // scrolled out of view advance x as well.
      x = right + 1;
    }
  }
  // The line is drawn last so that cell backgrounds cannot cover it.
  painter.setPen(QPen(ui::ToQColor(m_crLine), 1));
  const int y = m_bLineAtBottom ? client.bottom() : client.top();
  painter.drawLine(client.left(), y, client.right() + 1, y);
}

}  // namespace controls
