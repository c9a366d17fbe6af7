// Painting of the owner-data list: the background with the column colours
// and one row at a time, only the rows in view.

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {

namespace {

constexpr unsigned kCheckBoxBitmap = 24694;
constexpr unsigned kIconCountBitmap = 24710;
constexpr COLORREF kDropMarkColor = 0xA05014;

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A COLORREF keeps red in its lowest byte, the reverse of the usual RRGGBB notation: 0xA05014
// becomes red 20, green 80, blue 160.
QColor Color(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A check box in state 0, 1 or 2, drawn when the bitmap is not available.
void DrawCheckBox(QPainter& painter, const QRect& box, int state) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Color(0x505050), 1));
  painter.setBrush(Color(0xFFFFFF));
  painter.drawRect(box.adjusted(1, 1, -2, -2));
  // State 1 adds a tick and state 2 a filled square; any other value leaves the empty frame. The
  // tick scales with the box: 16 pixels give a pen of 2, 24 pixels a pen of 3.
  if (state == 1) {
    QPen pen(Color(0x815F4C), std::max(2, box.width() / 8));
    painter.setPen(pen);
    const QPointF a(box.left() + box.width() * 0.25, box.top() + box.height() * 0.5);
    const QPointF b(box.left() + box.width() * 0.42, box.top() + box.height() * 0.7);
    const QPointF c(box.left() + box.width() * 0.75, box.top() + box.height() * 0.3);
    painter.drawPolyline(QVector<QPointF>{a, b, c});
  } else if (state == 2) {
    painter.fillRect(box.adjusted(4, 4, -5, -5), Color(0x815F4C));
  }
  painter.restore();
}

// A small document picture of the icon-count column (gray for gray rows).
void DrawCountIcon(QPainter& painter, const QRect& box, bool gray) {
  painter.save();
  const QRect page =
      box.adjusted(box.width() / 5, box.height() / 8, -box.width() / 5, -box.height() / 8);
  painter.setPen(Color(gray ? 0x9A9A9A : 0x815F4C));
  painter.setBrush(Color(gray ? 0xEEEEEE : 0xF5EBE3));
  painter.drawRect(page);
  for (int i = 1; i <= 3; ++i) {
    const int y = page.top() + i * page.height() / 4;
    painter.drawLine(page.left() + 2, y, page.right() - 2, y);
  }
  painter.restore();
}

}  // namespace

// Draws the rows of one paint pass with fonts made once for the pass.
class OwnerDataRowPainter {
 public:
  // Building the painter also prepares the list: image lists that do not exist yet are loaded
  // here. They belong to the list, not to this object, so later passes reuse them. Both references
  // are only borrowed, so the painter must not outlive the list or the QPainter.
  OwnerDataRowPainter(CNewListCtrl6& list, QPainter& painter) : l_(list), p_(painter) {
    const int size = controls::GetListFontSize();
    normal_.CreatePointFontForLanguage(size, GetDialogFontName());
    bold_.CreateBoldPointFontForLanguage(size, GetDialogFontName());
    // The struck fonts are separate copies, so setStrikeOut leaves normal_ and bold_ unstruck for
    // the other cells.
    strike_ = normal_;
    strike_.setStrikeOut(true);
    boldStrike_ = bold_;
    boldStrike_.setStrikeOut(true);
    const int average = std::max(GetListStyle().averageCharWidth, 0);
    gap_ = IconGapFor(l_.m_nIconSize, average);
    showsImages_ = l_.m_nDefaultBitmapId != 0 || l_.m_nPreferredBitmapId != 0;
    if (showsImages_ && !l_.m_rowImages.Exists()) {
      l_.UpdateIconSize();
      l_.ReloadImageLists();
    }
    if (l_.m_nIconCountColumn >= 0 && !l_.m_iconCountImages.Exists()) {
      LoadThemedImageList(l_.m_iconCountImages, kIconCountBitmap, l_.m_crDefaultBack,
                          l_.m_nIconSize);
    }
    if (!l_.m_checkImages.Exists()) {
      LoadThemedImageList(l_.m_checkImages, kCheckBoxBitmap, l_.m_crDefaultBack, l_.m_nCheckSize);
    }
  }

  // Works cell by cell: pick colours and font, cut the markers off the text, lay the cell out,
  // then paint background, check box, icons, image and text in that order. The background must
  // come first because it fills the whole cell.
  void DrawRow(int row, int top) {
    const CListDataTable& table = l_.m_table;
    const uint32_t flags = table.GetRowFlags(row);
    const int height = l_.m_nRowHeight;
    const RowColors colors =
        DecideRowColors(l_.IsRowSelected(row), table.GetRowColor(row), l_.m_crDefaultBack,
                        GetSchemeColor(51), GetSchemeColor(52));
    for (int c = 0; c < l_.m_nColumnCount; ++c) {
      const size_t ci = static_cast<size_t>(c);
      COLORREF back = colors.rowColored ? colors.back : l_.m_arColumnBack[ci];
      COLORREF text = colors.rowColored ? colors.text : l_.m_arColumnText[ci];
      // A copy is needed, since TakeColorTag and Input cut leading markers off the text, and the
      // table has to keep them for the next paint.
      std::string cell = table.CellTextRef(row, c);
      // Column -1 strikes the whole row through; with column 2, for example, only that cell is
      // struck.
      const bool struck =
          (flags & kRowStrikeOut) && (l_.m_nStrikeOutColumn == -1 || l_.m_nStrikeOutColumn == c);
      const bool bold = (flags & kRowBold) != 0;
      p_.setFont(bold ? (struck ? boldStrike_ : bold_) : (struck ? strike_ : normal_));
      int tag = 0;
      if (l_.m_bColorTags) tag = TakeColorTag(cell);
      // A coloured row keeps its own text colour; flags and tag choose the colour only in rows
      // without one.
      if (!colors.rowColored) text = CellTextColor(flags, tag, text);

      const int left = l_.ColumnLeft(c);
      const int right = left + l_.GetColumnWidth(c);
      // Columns scrolled out of view are skipped: with left -120 and width 100, right is -20 and
      // nothing of the cell shows.
      if (right <= 0 || left >= l_.viewport()->width()) continue;
      const QRect cellRect(left, top, right - left, height);
      p_.fillRect(cellRect, Color(back));

      // Input may shorten `cell` by the icon count, so it has to run after the colour tag is
      // removed and before the text is drawn.
      CellInput in = Input(row, c, flags, cell, left, right);
      const CellLayout layout = LayoutCell(in);
      // Centres the icon: height 20 and icon 16 give an offset of 2. An icon taller than the row
      // starts at the row's top instead of reaching into the row above.
      const int iconTop = top + std::max(0, (height - l_.m_nIconSize) / 2);
      if (layout.checkBoxX >= 0) {
        const int boxTop = top + std::max(0, (height - l_.m_nCheckSize) / 2);
        const QRect box(layout.checkBoxX, boxTop, l_.m_nCheckSize, l_.m_nCheckSize);
        const int state = static_cast<int>((flags & kRowCheckMask) >> kRowCheckShift);
        // States 0 to 2 use images 6 to 8, so the list must hold at least nine; with fewer, the
        // box is drawn by hand.
        if (l_.m_checkImages.GetImageCount() > 8) {
          DrawImageListImage(l_.m_checkImages, p_, 6 + state, back, l_.m_nCheckSize, box.x(),
                             box.y());
        } else {
          DrawCheckBox(p_, box, state);
        }
      }
      const int colorIndex = static_cast<int>((flags & kRowColorMask) >> kRowColorShift);
      for (int x : layout.iconXs) {
        const bool gray = colorIndex == 3 || tag == 3;
        const QRect box(x, iconTop, l_.m_nIconSize, l_.m_nIconSize);
        // Image 0 is the normal icon and image 1 the gray one, so both must be present before the
        // list is used.
        if (l_.m_iconCountImages.GetImageCount() > 1) {
          DrawImage(l_.m_iconCountImages, gray ? 1 : 0, back, box, colors.blendImages);
        } else {
          DrawCountIcon(p_, box, gray);
        }
      }
      if (layout.imageX >= 0) {
        // The second image column uses its own image list only when that list has images, and
        // otherwise falls back to the row images.
        const CNewImageList& images = in.secondImageColumn && l_.m_secondImages.GetImageCount() > 0
                                          ? l_.m_secondImages
                                          : l_.m_rowImages;
        DrawImage(images, in.image, back,
                  QRect(layout.imageX, iconTop, l_.m_nIconSize, l_.m_nIconSize),
                  colors.blendImages);
      }
      // In a column too narrow for its box and images the width becomes 0 rather than negative,
      // and the text is elided to fit.
      const QRect textRect(layout.textLeft, top, std::max(0, layout.textRight - layout.textLeft),
                           height);
      const int format = l_.GetColumnFormat(c);
      const Qt::Alignment align = (format == kLvcfmtRight    ? Qt::AlignRight
                                   : format == kLvcfmtCenter ? Qt::AlignHCenter
                                                             : Qt::AlignLeft) |
                                  Qt::AlignVCenter;
      p_.setPen(Color(text));
      const QString shown =
          p_.fontMetrics().elidedText(ToQt(cell), Qt::ElideRight, textRect.width());
      p_.drawText(textRect, static_cast<int>(align) | Qt::TextSingleLine, shown);
    }
  }

  // The width cell (`row`, `c`) needs to show its whole text: the text in the row's font plus
  // what the cell keeps beside it (check box, images, margins).
  int NeededWidth(int row, int c) {
    // Lays the cell out as if it were 10000 pixels wide; whatever the text area lacks of that
    // width is taken by box, images and margins. If the text area runs from 24 to 9996, 28 pixels
    // are taken, and a text of 80 pixels needs 108.
    const CListDataTable& table = l_.m_table;
    const uint32_t flags = table.GetRowFlags(row);
    std::string cell = table.CellTextRef(row, c);
    // The tag's value does not matter here, but its characters must go, as they are not drawn and
    // would widen the column.
    if (l_.m_bColorTags) TakeColorTag(cell);
    constexpr int kProbeWidth = 10000;
    const CellLayout layout = LayoutCell(Input(row, c, flags, cell, 0, kProbeWidth));
    const QFontMetrics metrics((flags & kRowBold) != 0 ? bold_ : normal_);
    // Measured after Input, which has already removed the icon count from `cell`.
    return metrics.horizontalAdvance(ToQt(cell)) + kProbeWidth -
           (layout.textRight - layout.textLeft);
  }

 private:
  // What the cell layout needs of cell (`row`, `c`) between `left` and `right`; takes the
  // icon count off the front of `cell` in the icon-count column.
  CellInput Input(int row, int c, uint32_t flags, std::string& cell, int left, int right) {
    const CListDataTable& table = l_.m_table;
    CellInput in;
    in.column = c;
    in.left = left;
    in.right = right;
    in.indented = (flags & kRowIndented) != 0;
    in.checkBoxes = l_.m_bCheckBoxes;
    in.checkBoxSize = l_.m_nCheckSize;
    in.iconSize = l_.m_nIconSize;
    in.gap = gap_;
    in.showsRowImages = showsImages_;
    in.secondImageColumn = c == l_.m_nSecondImageColumn;
    const bool iconCountColumn = c == l_.m_nIconCountColumn && !cell.empty();
    // The icon count takes precedence, so a cell has either a count or an image. An empty cell in
    // that column has no count to take and is treated like any other.
    if (iconCountColumn) {
      in.iconCount = TakeIconCount(cell);
    } else if (c == 0) {
      // The table numbers images from 1 and uses 0 for none. Subtracting 1 turns 1 into index 0
      // and 0 into -1, which DrawImage ignores.
      in.image = static_cast<int>(table.GetRowImage(row)) - 1;
    } else if (in.secondImageColumn) {
      in.image = static_cast<int>(table.GetSecondImage(row)) - 1;
    }
    return in;
  }

  void DrawImage(const CNewImageList& images, int index, COLORREF back, const QRect& box,
                 bool blend) {
    // Callers may pass -1 or an index beyond the list; nothing is drawn then.
    if (index < 0 || index >= images.GetImageCount()) return;
    if (blend) p_.setOpacity(0.5);
    DrawImageListImage(images, p_, index, back, box.width(), box.x(), box.y());
    // The QPainter is shared, so without this reset the text and the following cells would be half
    // transparent too.
    p_.setOpacity(1.0);
  }

  CNewListCtrl6& l_;
  QPainter& p_;
  CXFont normal_, bold_;
  QFont strike_, boldStrike_;
  int gap_ = 4;
  bool showsImages_ = false;
};

// Paints in layers: the default background, the column bands over the full height, so that they
// continue below the last row, and finally the rows touching the clip area.
void CNewListCtrl6::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  // Background: the column bands in their colours, the rest in the default.
  int x = -horizontalScrollBar()->value();
  painter.fillRect(area, Color(m_crDefaultBack));
  for (int c = 0; c < m_nColumnCount; ++c) {
    const int w = GetColumnWidth(c);
    const COLORREF back = m_arColumnBack[static_cast<size_t>(c)];
    if (back != m_crDefaultBack) painter.fillRect(QRect(x, 0, w, area.height()), Color(back));
    x += w;
  }
  // The row height has to be settled before the rows, because the clip test and DrawRow both
  // depend on it.
  if (GetListStyle().averageCharWidth < 0) {
    m_nRowHeight = GetRowHeight();
  }
  OwnerDataRowPainter rows(*this, painter);
  const int first = GetTopIndex();
  const int clipTop = event->rect().top();
  const int clipBottom = event->rect().bottom();
  for (int row = first; row < m_nItemCount; ++row) {
    const int top = RowTop(row);
    // Rows run downwards, so the first one starting below the clip area ends the loop, while those
    // wholly above it are just passed over.
    if (top > clipBottom) break;
    if (top + m_nRowHeight < clipTop) continue;
    rows.DrawRow(row, top);
    // The drop mark lies on the row's top edge and is drawn after DrawRow, whose background would
    // cover it.
    if (row == m_nDropRow) {
      painter.setPen(QPen(Color(kDropMarkColor), 1, Qt::DotLine));
      const int right = ColumnLeft(m_nColumnCount - 1) + GetColumnWidth(m_nColumnCount - 1);
      painter.drawLine(ColumnLeft(0) + 5, top, right - 5, top);
    }
  }
}

// Measures every cell of every row, not just those in view, so the cost grows with rows times
// columns.
void CNewListCtrl6::FitColumnsToTexts(int stretchColumn) {
  m_nStretchColumn = stretchColumn;
  if (GetListStyle().averageCharWidth < 0) m_nRowHeight = GetRowHeight();
  // The row painter knows the fonts and the cell layout the rows are drawn with; it measures
  // here on a scratch image.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  OwnerDataRowPainter rows(*this, painter);
  // Starting from 0 lets columns shrink as well as grow. A table without rows leaves all widths at
  // 0 until WidenToTitles runs, which is why that call precedes ApplyColumnWidths.
  m_arWidths.assign(static_cast<size_t>(m_nColumnCount), 0);
  for (int c = 0; c < m_nColumnCount; ++c) {
    int& width = m_arWidths[static_cast<size_t>(c)];
    for (int row = 0; row < m_table.GetRowCount(); ++row) {
      width = std::max(width, rows.NeededWidth(row, c));
    }
  }
  WidenToTitles();
  ApplyColumnWidths(-1, -1);
  viewport()->update();
}

}  // namespace ui
