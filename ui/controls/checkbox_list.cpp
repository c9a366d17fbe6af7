/*
 * Paints list rows cell by cell from marked-up text and toggles their check boxes on clicks. The
 * first paint with a strip set renders its icons twice, once on the list background and once on
 * the selection colour, and DrawItem picks the set that matches the row. A left click inside
 * CheckBoxRect goes through GetCheckState and SetCheckState, which use either the list's own check
 * mark or, in three-state mode, a table keyed by item data. Other clicks, and the row loop of
 * painting, are left to CNewListCtrl2.
 */
#include "ui/controls/checkbox_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/core/list_cell_markup.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/list_check_images.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace controls {

namespace {

using ui::ToQColor;

int ListFontSize() { return GetListFontSize(); }

int AlignmentOf(int format) {
  if (format == kLvcfmtRightFormat) return Qt::AlignRight;
  if (format == kLvcfmtCenterFormat) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

// `strip` (icons `iconWidth` wide, key colour transparent) scaled into
// `count` cells of size x size on `back`.
QImage RenderStrip(const QImage& strip, int iconWidth, int count, int size, COLORREF back) {
  // The key colour must become transparent before scaling, or smoothing would blend it into the
  // icon edges as a coloured fringe.
  const QImage keyed = ui::KeyedToAlpha(strip, 0x800080);
  QImage out(count * size, size, QImage::Format_ARGB32);
  out.fill(ToQColor(back));
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < count; ++i) {
    // Icon 2 of a strip with 32-pixel icons is read from x 64 and, at size 20, lands at x 40. The
    // strip's full height is used.
    painter.drawImage(QRect(i * size, 0, size, size), keyed,
                      QRect(i * iconWidth, 0, iconWidth, keyed.height()));
  }
  return out;
}

}  // namespace

CNewListCtrl5::CNewListCtrl5(QWidget* parent) : CNewListCtrl3(parent) {
  // White doubles as "no colour of its own": paintEvent skips the column stripes while the columns
  // shown are white.
  m_acrColumnBack.fill(0xFFFFFF);
  m_acrColumnText.fill(0x1E1E1E);
  m_nSmallStripId = ui::GetUiResourceId(3);
  m_nLargeStripId = ui::GetUiResourceId(8);
  m_crBlue = ui::GetSchemeColor(67);
  ui::CXFont listFont;
  if (listFont.CreatePointFontForLanguage(ListFontSize(), ui::GetDialogFontName())) {
    setFont(listFont);
  }
}

int CNewListCtrl5::GetCheckState(int row) const {
  if (!m_bThreeState) return GetListCheck(row);
  // The key is the item data, not the row number, so a state follows its row through sorting. Rows
  // with equal item data share one state.
  const auto found = m_stateTable.find(GetItemData(row));
  return found == m_stateTable.end() ? 0 : found->second;
}

void CNewListCtrl5::SetCheckState(int row, int state) {
  if (!m_bThreeState) {
    SetListCheck(row, state);
    return;
  }
  if (!Row(row)) return;
  m_stateTable[GetItemData(row)] = state;
  // In this mode the flipped check mark carries no meaning; DrawItem shows the state from the
  // table.
  SetListCheck(row, GetListCheck(row) ? 0 : 1);
}

QRect CNewListCtrl5::CheckBoxRect(int row) const {
  const QRect rowBounds = RowBounds(row);
  if (rowBounds.isEmpty()) return {};
  int left = ColumnBounds(0, rowBounds).left();
  // Markup "<tab>" indents the first cell, so the box moves with it: icon size 16 shifts it by 16
  // + 4 = 20 pixels.
  if (foundation::FindNoCase(QueryItemText(row, 0), "<tab>", 0) >= 0) {
    left += m_nIconSize + m_nIconSize / 4;
  }
  return QRect(left, rowBounds.top() + (rowBounds.height() - 13) / 2, 14, 14);
}

void CNewListCtrl5::BuildIconLists() {
  const int fontSize = ListFontSize();
  // The size is worked out on each call, even when the lists exist, but existing icons are not
  // rendered again.
  m_nIconSize =
      ListIconSizeFor(fontSize, ui::GetFontTextMetrics(fontSize, ui::GetDialogFontName()).height);
  // Without a strip number the flag stays unset, so one assigned later is still picked up at the
  // next paint.
  if (m_bIconListsBuilt || (!m_nSmallStripId && !m_nLargeStripId && !m_nExtraStripId)) return;
  m_bIconListsBuilt = true;
  int stripId = m_nExtraStripId;
  int iconWidth = 32;
  // The 16-pixel strip is taken only when icons are that size and no large strip is set; otherwise
  // the large strip goes before the extra one. The last two are cut into 32-pixel icons.
  if (m_nIconSize == 16 && m_nLargeStripId == 0 && m_nSmallStripId) {
    stripId = m_nSmallStripId;
    iconWidth = 16;
  } else if (m_nLargeStripId) {
    stripId = m_nLargeStripId;
  }
  const QImage strip = ui::LoadBitmapResource(static_cast<unsigned>(stripId));
  m_iconList.Create(m_nIconSize, m_nIconSize);
  m_iconListSelected.Create(m_nIconSize, m_nIconSize);
  // The built flag is already set, so a strip that fails to load is not tried again; the lists
  // stay without images and DrawItem leaves icons out.
  if (strip.isNull()) return;
  const int count = std::max(strip.width() / iconWidth, 1);
  // The background is baked into the icons, so changing m_crBack after this does not recolour
  // them.
  m_iconList.AddMasked(RenderStrip(strip, iconWidth, count, m_nIconSize, m_crBack), 0x800080);
  m_iconListSelected.AddMasked(
      RenderStrip(strip, iconWidth, count, m_nIconSize, ui::GetSchemeColor(51)), 0x800080);
}

void CNewListCtrl5::paintEvent(QPaintEvent* event) {
  const_cast<CNewListCtrl5*>(this)->BuildIconLists();
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), ToQColor(m_crBack));
  bool coloured = false;
  for (int c = 0; c < std::min(m_nColumnCount, kCheckListColumns); ++c) {
    coloured = coloured || m_acrColumnBack[static_cast<size_t>(c)] != 0xFFFFFF;
  }
  if (coloured) {
    // Stripes start left of the viewport when scrolled: an offset of 50 puts the first column at x
    // -50. They reach the bottom, colouring the space below the last row too.
    int x = -horizontalScrollBar()->value();
    for (int c = 0; c < std::min(m_nColumnCount, kCheckListColumns); ++c) {
      const int width = GetColumnWidth(c);
      painter.fillRect(QRect(x, 0, width, viewport()->height()),
                       ToQColor(m_acrColumnBack[static_cast<size_t>(c)]));
      x += width;
    }
  }
  // Qt allows one active painter per device, so this one must end before the base class paints the
  // same viewport.
  painter.end();
  CNewListCtrl2::paintEvent(event);
}

void CNewListCtrl5::DrawItem(QPainter& painter, int row, const QRect& rowBounds) const {
  const bool selected = IsRowSelected(row);
  const COLORREF selectionBack = ui::GetSchemeColor(51);
  const COLORREF selectionText = ui::GetSchemeColor(52);
  const ui::CNewImageList& icons = selected ? m_iconListSelected : m_iconList;
  const bool iconsInUse = icons.Exists() && icons.GetImageCount() > 0;
  const int size = m_nIconSize > 0 ? m_nIconSize : 16;
  const int k = m_nImageSize;
  QFont normal = font();
  normal.setBold(false);
  normal.setStrikeOut(false);
  QFont bold = normal;
  bold.setBold(true);
  QFont strike = normal;
  strike.setStrikeOut(true);

  for (int c = 0; c < m_nColumnCount; ++c) {
    // Columns from 100 on reuse the colours of the last array entry instead of reading past it.
    const size_t ci = static_cast<size_t>(std::min(c, kCheckListColumns - 1));
    COLORREF back = m_acrColumnBack[ci];
    COLORREF text = m_acrColumnText[ci];
    // The selection outranks row colours, which outrank column colours. Row colours replace the
    // background only.
    if (selected) {
      back = selectionBack;
      text = selectionText;
    } else if (m_bRowColors) {
      back = RowColor(row);
    }
    const CheckListCell cell = ParseCheckListCell(QueryItemText(row, c));
    // Markup colours are applied after the selection, so a red cell keeps its red text in a
    // selected row.
    if (cell.color == CellColor::kGray) text = 0x6E6E6E;
    if (cell.color == CellColor::kRed) text = m_crRed;
    if (cell.color == CellColor::kGreen) text = m_crGreen;
    if (cell.color == CellColor::kBlue) text = m_crBlue;
    // Strike-out wins over bold; a cell marked with both is drawn struck through in normal weight.
    painter.setFont(cell.strike ? strike : (cell.bold ? bold : normal));

    QRect cellRect = ColumnBounds(c, rowBounds);
    painter.fillRect(cellRect, ToQColor(back));
    if (cell.indent) cellRect.setLeft(cellRect.left() + size + size / 4);
    if (c == 0) {
      if (HasCheckBoxes()) {
        const int offset = std::max((cellRect.height() - k) / 2, 0);
        painter.drawImage(cellRect.left() + 2, cellRect.top() + offset,
                          CheckBoxImage(GetCheckState(row), k));
        // A check image of 16 pixels moves the following content by 16 + 8 - 1 = 23.
        cellRect.setLeft(cellRect.left() + k + k / 2 - 1);
      }
      if (iconsInUse) {
        const int image = GetItemImage(row);
        if (image >= 0) {
          icons.Draw(painter, image, cellRect.left(),
                     cellRect.top() + (cellRect.height() - size) / 2);
        }
        // The first column reserves the icon's space even for a row without an image, so its texts
        // line up. Other columns give up space only when an icon is drawn.
        cellRect.setLeft(cellRect.left() + size + size / 4);
      }
    } else {
      const int image = GetSubItemImage(row, c);
      if (image >= 0 && iconsInUse) {
        icons.Draw(painter, image, cellRect.left() + size / 8,
                   cellRect.top() + (cellRect.height() - size) / 2);
        cellRect.setLeft(cellRect.left() + size + size / 4);
      }
    }
    QRect textRect = cellRect;
    if (c > 0) textRect.adjust(3, 0, -3, 0);
    // A percent cell shows only a bar, light green from zero up and light red below (COLORREF
    // holds blue in the high byte), and skips the text.
    if (cell.percent) {
      const int length = CheckListPercentBarLength(cell.percentValue, textRect.width());
      painter.fillRect(
          QRect(textRect.left(), textRect.top() + 2, length, std::max(textRect.height() - 4, 0)),
          ToQColor(cell.percentValue >= 0 ? 0xCCFFC2 : 0xC8C8FF));
      continue;
    }
    painter.setPen(ToQColor(text));
    const QString shown = painter.fontMetrics().elidedText(QString::fromStdString(cell.text),
                                                           Qt::ElideRight, textRect.width());
    painter.drawText(
        textRect, Qt::TextSingleLine | Qt::AlignVCenter | AlignmentOf(GetColumnFormat(c)), shown);
  }
}

void CNewListCtrl5::mousePressEvent(QMouseEvent* event) {
  if (HasCheckBoxes() && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && CheckBoxRect(index.row()).contains(at)) {
      const int current = GetCheckState(index.row());
      // Three states run 0, 1, 2 and back to 0; with two, anything other than 0 becomes 0.
      const int next = m_bThreeState ? (current + 1) % 3 : (current == 0 ? 1 : 0);
      SetCheckState(index.row(), next);
      event->accept();
      return;
    }
  }
  // Clicks beside the box select as in any list; the tagged list's own box
  // lies elsewhere and must not toggle the state a second way.
  CNewListCtrl2::mousePressEvent(event);
}

}  // namespace controls
