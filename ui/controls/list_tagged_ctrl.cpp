/*
 * Shows a report list whose stored cell texts carry tags for headings, colours, bold type, icons
 * and percent bars. Painting runs from paintEvent through the base view to drawRow and DrawItem,
 * which parses the stored text with its tags, while measuring and summing use the text that
 * GetCellText has stripped. The geometry helpers build on one another, from row to column to icon
 * to label, and serve both painting and check-box clicks, so a change to one can move what the
 * user sees as well as what a click hits.
 */
#include "ui/controls/list_tagged_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_cell_markup.h"
#include "ui/controls/core/list_print_layout.h"
#include "ui/controls/core/list_sort.h"
#include "ui/controls/list_check_images.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace controls {

namespace {

using ui::ToQColor;

// COLORREF keeps red in the low byte: 0xFFCCAA is blue 255, green 204, red 170, a light blue.
// Index 0 is white, the same as no row colour.
constexpr COLORREF kStrongShades[8] = {0xFFFFFF, 0xFFCCAA, 0xCCFFC2, 0xAAF5F5,
                                       0xC8C8FF, 0xF0B4D2, 0xD2D2D2, 0x78AAF5};

int AlignmentOf(int format) {
  if (format == kLvcfmtRightFormat) return Qt::AlignRight;
  if (format == kLvcfmtCenterFormat) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

}  // namespace

CNewListCtrl3::CNewListCtrl3(QWidget* parent) : CNewListCtrl2(parent) {
  m_crGroupBack = ui::GetSchemeColor(42);
  m_crGroupText = ui::GetSchemeColor(43);
  m_crSelectionBack = ui::GetSchemeColor(51);
  m_crSelectionText = ui::GetSchemeColor(52);
  // The check box grows with the dialog font but is never smaller than 16 pixels.
  m_nImageSize = std::max(16, ui::GetFontTextMetrics(90, ui::GetDialogFontName()).height);
}

std::string CNewListCtrl3::GetCellText(int row, int column) const {
  return StripListCellTags(QueryItemText(row, column));
}

int CNewListCtrl3::GetCellTextWidth(int row, int column) const {
  const std::string stored = QueryItemText(row, column);
  // A heading or line runs across the columns, so it reports a width of 1 and does not widen its
  // own column. The kind is read from this cell's text, whereas DrawItem decides for the whole row
  // from column 0.
  if (GetListRowKind(stored) != ListRowKind::kNormal) return 1;
  QFont font = this->font();
  if (StartsWithTag(stored, "<b>")) font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(QString::fromStdString(GetCellText(row, column))) + 1;
}

int64_t CNewListCtrl3::SumColumn(int column) const {
  if (column < 0 || column >= m_nColumnCount) return 0;
  int64_t sum = 0;
  // Sums the stripped texts, so tags do not disturb the amounts. Heading rows are not left out;
  // they add whatever key their text yields.
  for (int r = 0; r < GetItemCount(); ++r) sum += ReadListAmountKey(GetCellText(r, column));
  return sum;
}

bool CNewListCtrl3::PrintToDocument(IPrintTarget& document, const std::string& title, int, int, int,
                                    bool landscape, int left, int top, int right, int bottom,
                                    int minFontSize, COLORREF lineColor) {
  ListPrintSource source;
  for (int c = 0; c < m_nColumnCount; ++c) {
    source.titles.push_back(GetColumnTitle(c));
    const int format = GetColumnFormat(c);
    // Translates the list's format constants into those of the print layout; any format other than
    // right or centre prints left-aligned.
    source.formats.push_back(format == kLvcfmtRightFormat    ? kLvcfmtRight
                             : format == kLvcfmtCenterFormat ? kLvcfmtCenter
                                                             : kLvcfmtLeft);
  }
  for (int r = 0; r < GetItemCount(); ++r) {
    std::vector<std::string> cells;
    // The stored texts go to the printer with their tags, not the stripped ones from GetCellText.
    for (int c = 0; c < m_nColumnCount; ++c) cells.push_back(QueryItemText(r, c));
    source.rows.push_back(std::move(cells));
  }
  if (const CColumnWnd* panel = Panel()) {
    source.hasPanel = true;
    for (int c = 0; c < m_nColumnCount; ++c) source.panelTexts.push_back(panel->GetText(c));
  }
  source.groupBack = m_crGroupBack;
  source.groupText = m_crGroupText;
  source.blue = ui::GetSchemeColor(67);
  ListPrintOptions options;
  options.title = title;
  options.landscape = landscape;
  options.marginLeft = left;
  options.marginTop = top;
  options.marginRight = right;
  options.marginBottom = bottom;
  options.minFontSize = minFontSize;
  options.lineColor = lineColor;
  options.headerLine = ui::GetPrintHeaderLine();
  return PrintListRows(document, source, options);
}

COLORREF CNewListCtrl3::RowColor(int row) const {
  if (!m_bRowColors) return 0xFFFFFF;
  // A row whose data matches no key keeps index 0, which still goes through the chosen palette
  // below. The first matching key wins, and keys without a partner in the index list are ignored.
  int index = 0;
  const int key = static_cast<int>(GetItemData(row));
  for (size_t i = 0; i < m_anRowColorKeys.size() && i < m_anRowColorIndices.size(); ++i) {
    if (m_anRowColorKeys[i] == key) {
      index = m_anRowColorIndices[i];
      break;
    }
  }
  if (m_bExtendedPalette) return index < 0 ? 0xFFFFFF : ui::GetHighlightColor(index);
  return index >= 0 && index < 8 ? kStrongShades[index] : 0xFFFFFF;
}

// --- Geometry

QRect CNewListCtrl3::RowBounds(int row) const {
  const QTreeWidgetItem* item = Row(row);
  if (!item) return {};
  // Only top and height come from the item; the row spans the viewport's width however the columns
  // are scrolled.
  const QRect r = visualItemRect(item);
  return QRect(0, r.top(), viewport()->width(), r.height());
}

QRect CNewListCtrl3::ColumnBounds(int column, const QRect& rowBounds) const {
  // The section position follows horizontal scrolling, so the left edge can be negative.
  return QRect(header()->sectionViewportPosition(column), rowBounds.top(),
               header()->sectionSize(column), rowBounds.height());
}

QRect CNewListCtrl3::IconRect(const QRect& rowBounds) const {
  const QRect bounds = ColumnBounds(0, rowBounds);
  // With check boxes of 16 pixels and column 0 at x = 0, the icon starts at 20. If the column is
  // 30 wide, the icon area shrinks to 10 so that it stays inside. Without an image list its width
  // is 0 and the label starts right there.
  const int left = bounds.left() + (HasCheckBoxes() ? m_nImageSize + 4 : 0);
  const int width = m_imageList.Exists() ? 16 : 0;
  return QRect(left, bounds.top(), std::min(width, std::max(bounds.right() + 1 - left, 0)),
               bounds.height());
}

QRect CNewListCtrl3::LabelRect(int column, const QRect& rowBounds) const {
  const QRect bounds = ColumnBounds(column, rowBounds);
  if (column != 0) return bounds;
  // QRect::right() is the last pixel inside, hence the + 1. The limit gives an empty rectangle,
  // not an inverted one, when the column is too narrow for a label.
  const int left = std::min(IconRect(rowBounds).right() + 1, bounds.right() + 1);
  return QRect(QPoint(left, bounds.top()), bounds.bottomRight());
}

QRect CNewListCtrl3::RowRect(const QRect& rowBounds) const {
  QRect rect = LabelRect(0, rowBounds);
  if (m_nColumnCount > 0) rect.setRight(LabelRect(m_nColumnCount - 1, rowBounds).right());
  return rect;
}

QRect CNewListCtrl3::CheckBoxRect(int row) const {
  const QRect rowBounds = RowBounds(row);
  if (rowBounds.isEmpty()) return {};
  QRect area = ColumnBounds(0, rowBounds);
  // A <tab> in the first cell moves the clickable area to the icon rectangle, the shift DrawItem
  // makes for an indented cell.
  if (foundation::FindNoCase(QueryItemText(row, 0), "<tab>", 0) >= 0) {
    area = IconRect(rowBounds);
  }
  const int offset = std::max((area.height() - m_nImageSize) / 2, 0);
  return QRect(area.left() + 2, area.top() + offset, m_nImageSize, m_nImageSize);
}

// --- Painting

void CNewListCtrl3::EnsureFonts() const {
  // Normal cells follow the list window's font; the bold font is derived
  // from it so both stay in step when the list's font changes.
  auto* self = const_cast<CNewListCtrl3*>(this);
  if (m_fontRegular.family().isEmpty()) {
    self->m_fontRegular.CreatePointFontForLanguage(90, ui::GetDialogFontName());
  }
  QFont bold = font();
  bold.setBold(true);
  // Assigns through the QFont base, so only that part of the member is replaced.
  static_cast<QFont&>(self->m_fontBold) = bold;
}

void CNewListCtrl3::DrawImage(QPainter& painter, int image, int x, int y) const {
  if (image < 0 || !m_imageList.Exists()) return;
  m_imageList.Draw(painter, image, x, y);
}

void CNewListCtrl3::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), ToQColor(m_crBack));
  // Qt allows one active painter per widget, so this one must end before the base class opens its
  // own. The fill also covers the area beyond the rows and columns.
  painter.end();
  CNewListCtrl2::paintEvent(event);
}

void CNewListCtrl3::drawRow(QPainter* painter, const QStyleOptionViewItem&,
                            const QModelIndex& index) const {
  if (!index.isValid() || index.row() < 0) return;
  painter->save();
  // The whole row is drawn here, without item delegates; the style option is ignored because
  // DrawItem works out selection and colours itself.
  DrawItem(*painter, index.row(), RowBounds(index.row()));
  painter->restore();
}

void CNewListCtrl3::DrawItem(QPainter& painter, int row, const QRect& rowBounds) const {
  EnsureFonts();
  const bool selected = IsRowSelected(row);
  const COLORREF rowColor = selected ? m_crSelectionBack : RowColor(row);
  COLORREF normalText = isEnabled() ? m_crText : m_crDisabledText;
  // Selection overrides the disabled colour.
  if (selected) normalText = m_crSelectionText;
  const QRect rowRect = RowRect(rowBounds);
  const QRect iconRect = IconRect(rowBounds);
  const std::string first = QueryItemText(row, 0);
  const QFont listFont = font();
  const int line = Qt::TextSingleLine | Qt::AlignVCenter;

  switch (GetListRowKind(first)) {
    case ListRowKind::kGroup:
    case ListRowKind::kSubgroup: {
      const bool group = GetListRowKind(first) == ListRowKind::kGroup;
      // A group has its own colours and bold type; a subgroup looks like a normal row. Either way
      // the heading replaces the cells, so texts in the other columns stay unseen.
      COLORREF back = selected ? m_crSelectionBack : (group ? m_crGroupBack : rowColor);
      COLORREF text = selected ? m_crSelectionText : (group ? m_crGroupText : normalText);
      painter.fillRect(iconRect, ToQColor(back));
      DrawImage(painter, GetItemImage(row), iconRect.left(), iconRect.top());
      // The row rectangle starts right after the icon area, so this fill does not cover the icon
      // area.
      painter.fillRect(rowRect, ToQColor(back));
      painter.setFont(group ? m_fontBold : listFont);
      painter.setPen(ToQColor(text));
      painter.drawText(rowRect, line | Qt::AlignLeft,
                       QString::fromStdString(" " + RowHeadingText(first) + " "));
      return;
    }
    case ListRowKind::kLine: {
      painter.setPen(ToQColor(selected ? m_crSelectionBack : m_crGroupBack));
      const int y = iconRect.center().y();
      painter.drawLine(iconRect.left() + 1, y, rowRect.right(), y);
      return;
    }
    case ListRowKind::kNormal:
      break;
  }

  for (int c = 0; c < m_nColumnCount; ++c) {
    const int image = GetSubItemImage(row, c);
    const ScreenCell cell = ParseScreenCell(QueryItemText(row, c), image >= 0);
    COLORREF textColor = normalText;
    // A tag colour replaces the normal text colour even on selected or disabled rows.
    if (cell.color == CellColor::kGreen) textColor = 0x008100;
    if (cell.color == CellColor::kRed) textColor = 0x0000C0;
    if (cell.color == CellColor::kBlue) textColor = ui::GetSchemeColor(67);
    if (c == 0) {
      if (HasCheckBoxes()) {
        const QRect area = cell.indent ? iconRect : ColumnBounds(0, rowBounds);
        painter.drawImage(area.left() + 2, area.top() + 1,
                          CheckBoxImage(GetListCheck(row), m_nImageSize));
      }
      // With 16-pixel check boxes, an image list and column 0 at x = 0, a normal row has its box
      // at 2, icon at 20 and label from 36. An indented row has them at 22, 36 and 56, the last
      // through the 20 pixels added below.
      const QRect imageRect = cell.indent ? LabelRect(0, rowBounds) : iconRect;
      painter.fillRect(
          QRect(imageRect.left(), imageRect.top(), iconRect.width(), imageRect.height()),
          ToQColor(rowColor));
      DrawImage(painter, GetItemImage(row), imageRect.left(), imageRect.top());
    }
    QRect cellRect = LabelRect(c, rowBounds);
    if (cell.indent) cellRect.setLeft(cellRect.left() + 20);
    painter.fillRect(cellRect, ToQColor(rowColor));
    QRect textRect = cellRect;
    if (c > 0) textRect.adjust(3, 0, -3, 0);
    if (cell.iconMode) {
      // The cap bounds the paint time when a cell asks for a huge number of icons.
      for (int i = 0; i < cell.iconCount && i < 1000; ++i) {
        DrawImage(painter, image, textRect.left() + 16 * i, textRect.top());
      }
      continue;
    }
    if (cell.percent) {
      const int width = textRect.width();
      const int length = PercentBarLength(cell.percentValue, width);
      // The sign of the value picks green or red. A negative length draws no bar, and two pixels
      // stay free above and below, so a 20-pixel row gets a 16-pixel bar.
      painter.fillRect(QRect(textRect.left(), textRect.top() + 2, std::max(length, 0),
                             std::max(textRect.height() - 4, 0)),
                       ToQColor(cell.percentValue >= 0 ? 0x64E032 : 0x5050E0));
      continue;
    }
    painter.setFont(cell.bold ? m_fontBold : listFont);
    painter.setPen(ToQColor(textColor));
    // The text is measured with the painter's current font, so the font must be set first; bold
    // text is wider and is cut earlier.
    const QString text = painter.fontMetrics().elidedText(QString::fromStdString(cell.text),
                                                          Qt::ElideRight, textRect.width());
    painter.drawText(textRect, line | AlignmentOf(GetColumnFormat(c)), text);
  }
}

// --- Input

void CNewListCtrl3::mousePressEvent(QMouseEvent* event) {
  if (HasCheckBoxes() && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && CheckBoxRect(index.row()).contains(at)) {
      // Any non-zero state toggles to 0. Returning here keeps the click from the base class, so
      // ticking a box does not pass through its selection handling.
      SetListCheck(index.row(), GetListCheck(index.row()) ? 0 : 1);
      event->accept();
      return;
    }
  }
  CNewListCtrl2::mousePressEvent(event);
}

void CNewListCtrl3::OnEndColumnTrack() {
  CColumnWnd* panel = Panel();
  if (!panel) return;
  std::vector<int> widths;
  // Passes the widths as they stand after the drag, so the totals stay under their columns.
  for (int c = 0; c < m_nColumnCount; ++c) widths.push_back(GetColumnWidth(c));
  CopyWidthsToPanel(widths, true);
}

CNewListCtrl3* SetUpPageTaggedList(QWidget* page, int listId, unsigned menuId) {
  auto* list = dynamic_cast<CNewListCtrl3*>(ui::GetDlgItem(page, listId));
  // The cast gives null both for a missing control and for one of another type; in either case a
  // new list is made, and PutListInPlace puts it where the old control was.
  if (!list) list = new CNewListCtrl3(page);
  PutListInPlace(page, listId, list, menuId);
  return list;
}

}  // namespace controls
