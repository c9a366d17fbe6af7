/*
 * Paints, prints and exports a list whose cells can hold several lines. Painting and ShownCellLine
 * share one path: MultiLineCellLines splits the raw item text, CellTextArea gives the area and
 * FitCellLine picks font and text, so a change in one of these helpers affects both. Printing
 * hands the raw texts on, while the CSV takes them from GetCellText. The row icons are built while
 * the first row is painted, and their size then shifts the text of column 0. SetUpPageMultiList
 * puts such a list into a page and links it with its band.
 */
#include "ui/controls/multiline_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <cerrno>

#include "foundation/file_dialogs.h"
#include "foundation/ini_settings.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/controls/cell_text_fit.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_export.h"
#include "ui/controls/page_list.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {

namespace {

// COLORREF keeps red in its lowest byte, so 0x0000FF is pure red here, not blue.
QColor Qc(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Gives every row the two-line height; the list paints the rows itself.
class TwoLineRowDelegate : public QStyledItemDelegate {
 public:
  explicit TwoLineRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced; the width stays the one the base delegate works out.
    size.setHeight(GetMultiListItemHeight());
    return size;
  }
};

}  // namespace

// With a text height of 16, no external leading and unscaled pixels this gives 12 + 32 = 44. The
// font size is read on every call, so the result follows a changed list font.
int GetMultiListItemHeight() {
  const TextMetric tm = GetFontTextMetrics(controls::GetListFontSize(), GetDialogFontName());
  return ScaleForHighDpi(12) + 2 * tm.height + 2 * tm.externalLeading;
}

CMultiListCtrl::CMultiListCtrl(QWidget* parent) : controls::CNewListCtrl3(parent) {
  // The view does not take ownership of its delegate; the list as parent deletes it.
  setItemDelegate(new TwoLineRowDelegate(this));
  // Even and odd rows start with the same scheme colour, so a page that wants them to differ has
  // to change one of the two.
  m_colors.even = GetSchemeColor(65);
  m_colors.odd = GetSchemeColor(65);
  m_colors.text = 0x1E1E1E;
  m_colors.selectionBack = GetSchemeColor(51);
  m_colors.selectionText = GetSchemeColor(52);
  m_colors.blue = GetSchemeColor(67);
}

// Const because painting calls it; it fills the mutable icon members. The flag is set first, so a
// bitmap that fails to load is not tried again for every row, and m_nIconPixels is set before that
// exit, so the text offset is valid even without pictures.
void CMultiListCtrl::BuildRowIcons() const {
  m_bIconsBuilt = true;
  const int fontSize = controls::GetListFontSize();
  // A list font size of 80 gives 16 pixels, 90 and 100 give 24, and 110 gives 32, each before the
  // screen scaling.
  int size = fontSize < 90 ? 16 : (fontSize <= 100 ? 24 : 32);
  size = ScaleForHighDpi(size);
  m_nIconPixels = size;
  // The choice uses the scaled size: bitmap 3 with its 16-pixel pictures serves only an exact 16,
  // and every other size is scaled from the 32-pixel pictures of bitmap 8.
  const unsigned bitmap = static_cast<unsigned>(GetUiResourceId(size == 16 ? 3 : 8));
  const QImage strip = LoadBitmapResource(bitmap);
  if (strip.isNull()) return;
  const int unit = size == 16 ? 16 : 32;
  // The pictures stand side by side: a strip 320 wide with 32-pixel units holds 10, and for size
  // 24 it becomes 240 by 24. The minimum of 1 keeps a narrower strip from being scaled to width 0.
  const int count = std::max(1, strip.width() / unit);
  // The key colour goes before the smooth scaling; scaled with it, the
  // pictures' edges would blend into magenta fringes.
  const QImage scaled = ScaledKeyed(strip, platform::kKeyColor, size * count, size);
  m_rowIcons.Create(size, size);
  m_rowIcons.AddMasked(scaled, platform::kKeyColor);
}

// With icons on, column 0 moves right by the icon and 10 scaled pixels even in rows without an
// image, so the texts line up: 16 + 10 + the inset of 4 makes 30 unscaled. The bottom gets no
// inset because lines are placed from the top.
QRect CMultiListCtrl::CellTextArea(int column, const QRect& rowBounds) const {
  QRect cell = m_bIcons ? LabelRect(column, rowBounds) : ColumnBounds(column, rowBounds);
  if (column == 0 && m_bIcons) cell.setLeft(cell.left() + m_nIconPixels + ScaleForHighDpi(10));
  const int inset = ScaleForHighDpi(4);
  return cell.adjusted(inset, inset, -inset, 0);
}

controls::FittedLine CMultiListCtrl::FitCellLine(const MultiLineTextLine& line, int column,
                                                 int width) const {
  const int fontSize = controls::GetListFontSize();
  CXFont font;
  // Bold wins over smaller: a bold line keeps the full list font size.
  if (line.bold) {
    font.CreateBoldPointFontForLanguage(fontSize, GetDialogFontName());
  } else {
    // Sizes are tenths of a point, so 90 becomes 80; the floor of 10 keeps the size positive.
    font.CreatePointFontForLanguage(line.smaller ? std::max(fontSize - 10, 10) : fontSize,
                                    GetDialogFontName());
  }
  // Right-aligned columns hold amounts and counts: never cut, a smaller
  // font instead.
  const bool amount = GetColumnFormat(column) == controls::kLvcfmtRightFormat;
  return controls::FitLineIntoWidth(font, ToQt(line.text), width, amount);
}

// A line index past the last line returns an empty result. Until the first row is painted
// m_nIconPixels is still 16, so the width found for column 0 can differ from the one drawn later.
controls::FittedLine CMultiListCtrl::ShownCellLine(int row, int column, size_t line) const {
  const std::vector<MultiLineTextLine> lines =
      MultiLineCellLines(QueryItemText(row, column), m_colors, IsRowSelected(row));
  if (line >= lines.size()) return {};
  return FitCellLine(lines[line], column, CellTextArea(column, RowBounds(row)).width());
}

void CMultiListCtrl::DrawItem(QPainter& painter, int row, const QRect& rowBounds) const {
  // Must come before CellTextArea is used below, which reads the icon size set there.
  if (m_bIcons && !m_bIconsBuilt) BuildRowIcons();
  const int image = GetItemImage(row);
  const bool selected = IsRowSelected(row);
  const COLORREF back = MultiLineRowBack(m_colors, row, selected);

  const int fontSize = controls::GetListFontSize();
  const TextMetric tm = GetFontTextMetrics(fontSize, GetDialogFontName());
  // Every line, also a smaller one, advances by the list font's height plus internal leading: with
  // 15 and 3 the lines start 0, 18 and 36 below the area's top.
  const int lineHeight = tm.height + tm.internalLeading;

  QRect rowRect = rowBounds;
  // Fills past the last column up to the viewport's edge, so the background has no gap there.
  rowRect.setRight(viewport()->width());
  painter.fillRect(rowRect, Qc(back));
  // The line lies on the row's own top edge and is drawn after the fill, which would otherwise
  // cover it; the first row needs none.
  if (row > 0) {
    painter.setPen(QPen(Qc(m_crSeparator), 1, Qt::DotLine));
    painter.drawLine(rowRect.left(), rowRect.top(), rowRect.right(), rowRect.top());
  }
  const int iconSize = m_nIconPixels;
  // A negative image means no icon, and the image list does not exist when its bitmap failed to
  // load.
  if (m_bIcons && image >= 0 && m_rowIcons.Exists()) {
    DrawImageListImage(m_rowIcons, painter, image, back, iconSize,
                       rowBounds.left() + ScaleForHighDpi(5), rowBounds.top() + ScaleForHighDpi(5));
  }
  for (int c = 0; c < m_nColumnCount; ++c) {
    const int format = GetColumnFormat(c);
    const int align = format == controls::kLvcfmtRightFormat    ? Qt::AlignRight
                      : format == controls::kLvcfmtCenterFormat ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    const QRect area = CellTextArea(c, rowBounds);
    const std::vector<MultiLineTextLine> lines =
        MultiLineCellLines(QueryItemText(row, c), m_colors, selected);
    for (size_t k = 0; k < lines.size(); ++k) {
      const QRect lineRect(area.left(), area.top() + static_cast<int>(k) * lineHeight, area.width(),
                           lineHeight);
      const controls::FittedLine shown = FitCellLine(lines[k], c, lineRect.width());
      painter.setFont(shown.font);
      painter.setPen(Qc(lines[k].color));
      // A text still too wide in the smallest font runs over the cell's
      // edge rather than losing its sign.
      painter.drawText(lineRect, align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                       shown.text);
    }
  }
}

// Reads QueryItemText as DrawItem does, so markings and line breaks reach the print layout.
// Titles, formats and the cells of each row share the column index and must stay equally long.
MultiLinePrintSource CMultiListCtrl::PrintSource() const {
  MultiLinePrintSource source;
  for (int c = 0; c < m_nColumnCount; ++c) {
    source.titles.push_back(GetColumnTitle(c));
    source.formats.push_back(GetColumnFormat(c));
  }
  for (int row = 0; row < GetItemCount(); ++row) {
    std::vector<std::string> cells;
    for (int c = 0; c < m_nColumnCount; ++c) cells.push_back(QueryItemText(row, c));
    source.rows.push_back(std::move(cells));
  }
  return source;
}

void CMultiListCtrl::PrintToDocument(controls::IPrintTarget* document, const char* title,
                                     bool landscape, int left, int top, int right, int bottom) {
  if (!document) return;
  MultiLinePrintJob job;
  // A std::string must not be built from a null pointer, so a null title becomes empty.
  job.title = title ? title : "";
  job.landscape = landscape;
  job.marginLeft = left;
  job.marginTop = top;
  job.marginRight = right;
  job.marginBottom = bottom;
  PrintMultiLineList(*document, PrintSource(), job);
}

std::vector<std::string> CMultiListCtrl::CsvLines(const std::string& separator) const {
  std::vector<std::string> titles;
  for (int c = 0; c < m_nColumnCount; ++c) titles.push_back(GetColumnTitle(c));
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < GetItemCount(); ++row) {
    std::vector<std::string> cells;
    // GetCellText, not QueryItemText as for printing: the file gets the cells without their tags.
    for (int c = 0; c < m_nColumnCount; ++c) cells.push_back(GetCellText(row, c));
    rows.push_back(std::move(cells));
  }
  return MultiLineCsvLines(titles, rows, separator);
}

CsvExport CMultiListCtrl::ExportCsv() {
  CsvExport done;
  const std::string separator = foundation::CStammdaten().GetCsvSeparator();
  std::string description;
  foundation::LoadTranslatedString(description, 136);
  const std::string filter = description + " (*.csv)|*.csv||";
  std::string fileName;
  // Cancelling leaves the result at its default, kCancelled, with error 0.
  if (!foundation::ShowSaveFileDialog(filter, "", "csv", done.path, fileName)) return done;
  // The user learns the outcome here: message 138 when written, the file
  // error when not.
  int error = 0;
  const bool written = controls::ExportCsvAndReport(
      done.path,
      [&] {
        // Successful calls do not reset errno, so an old value could pass for the cause of this
        // failure. A failure that sets none is reported as EIO, so a failed write does not come
        // back with error 0.
        errno = 0;
        if (WriteExportLines(done.path, CsvLines(separator))) return true;
        error = errno != 0 ? errno : EIO;
        return false;
      },
      true);
  done.result = written ? CsvExportResult::kWritten : CsvExportResult::kFailed;
  done.error = error;
  return done;
}

CMultiListCtrl* SetUpPageMultiList(QWidget* page, int listId, int bandId, unsigned menuId,
                                   controls::CColumnWnd** band) {
  auto* list = new CMultiListCtrl(page);
  controls::PutListInPlace(page, listId, list, menuId);
  controls::CColumnWnd* panel = list->Panel();
  // A panel the list already has takes precedence; bandId is only the fallback. The cast gives
  // null when the control is missing or of another type, and the caller's band pointer is then set
  // to null.
  if (!panel && bandId != 0) {
    panel = dynamic_cast<controls::CColumnWnd*>(GetDlgItem(page, bandId));
    if (panel) {
      list->m_pColumnWnd = panel;
      panel->AttachBelowList(list);
    }
  }
  if (band) *band = panel;
  // Ctrl+A anywhere on the page selects every row, also before the list
  // has the keyboard focus.
  auto* selectAll = new QShortcut(QKeySequence::SelectAll, page);
  selectAll->setContext(Qt::WidgetWithChildrenShortcut);
  // The list as context object ends the connection when it is destroyed, so the captured pointer
  // is not used after that although the shortcut belongs to the page.
  QObject::connect(selectAll, &QShortcut::activated, list, [list] {
    list->setFocus();
    list->selectAll();
  });
  return list;
}

}  // namespace ui
