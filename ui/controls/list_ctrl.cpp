/*
 * Implements a report style list on a Qt tree widget whose top level items are the rows. Images,
 * item data and check states are stored in the items under own roles, so they move along when rows
 * are sorted. Column widths are first computed into `m_aColumnWidths` and then fitted to the
 * viewport by `ApplyColumnWidths`, until the user grabs a header divider. An optional column panel
 * receives the same widths, alignment and scroll offset. Row notifications go out as queued
 * signals, and keys and menus lead to commands for another window.
 */
#include "ui/controls/list_ctrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_column_fit.h"
#include "ui/controls/core/list_sort.h"
#include "ui/controls/core/list_text_rows.h"
#include "ui/controls/core/owner_data_export.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_table.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

namespace controls {

namespace {

constexpr int kRoleImage = Qt::UserRole + 1;
constexpr int kRoleItemData = Qt::UserRole + 2;
constexpr int kRoleCheck = Qt::UserRole + 3;
constexpr int kMaxCellText = 1023;
constexpr int kMaxTitle = 79;

// The first `limit` code points of `text`.
std::string CutCodePoints(std::string text, int limit) {
  int points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips UTF-8 continuation bytes, so only the first byte of a code point counts and the cut
    // never splits one. With limit 2, "aéb" is cut at byte 3, before the "b", and keeps "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (points++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// The width of a vertical scroll bar, read once.
int ScrollBarWidth(const QWidget* widget) {
  // The first widget that asks decides the value for all lists, as the static is set once.
  static const int width = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return width;
}

// Virtual-key code of a key event; 0 for keys without one.
int VirtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Delete:
      return kVkDelete;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_Backspace:
      return 0x08;
    default:
      return 0;
  }
}

}  // namespace

CNewListCtrl2::CNewListCtrl2(QWidget* parent) : ui::CNewListCtrl(parent) {
  setColumnCount(1);
  headerItem()->setText(0, QString());
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  // Mouse events of a header arrive at its viewport, so the filter that watches for divider drags
  // has to sit there.
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionClicked, this, &CNewListCtrl2::SortByColumn);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CNewListCtrl2::OnSelectionChanged);
}

CNewListCtrl2::~CNewListCtrl2() = default;

// --- Columns

void CNewListCtrl2::SetColumnCount(int count) {
  count = std::max(count, 0);
  if (CColumnWnd* panel = Panel()) {
    // The panel has a fixed number of cells; columns beyond `kColumnWndCells` have no counterpart
    // in it.
    panel->m_nCount = std::min(count, kColumnWndCells);
    for (int i = 0; i < panel->m_nCount; ++i) panel->m_astrTexts[static_cast<size_t>(i)].clear();
  }
  // Sort types and widths start again from 0, whereas the formats of remaining columns are kept.
  m_aSortTypes.assign(static_cast<size_t>(count), 0);
  m_aColumnWidths.assign(static_cast<size_t>(count), 0);
  m_aFormats.resize(static_cast<size_t>(count), kLvcfmtLeftFormat);
  const int before = columnCount();
  // The tree keeps one column even for a count of 0, so `columnCount()` can be 1 while
  // `m_nColumnCount` is 0. Code that means the list's own columns has to use `m_nColumnCount`.
  setColumnCount(std::max(count, 1));
  for (int c = before; c < count; ++c) {
    headerItem()->setText(c, QString());
    headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  m_nColumnCount = count;
}

bool CNewListCtrl2::SetColumn(int column, const std::string& title, int format, int sortType) {
  if (column < 0 || column >= columnCount()) return false;
  const size_t c = static_cast<size_t>(column);
  // With a column count of 0 the tree's remaining column still passes the range check above, but
  // it has no sort type entry to write.
  if (c < m_aSortTypes.size()) m_aSortTypes[c] = sortType;
  if (c >= m_aFormats.size()) m_aFormats.resize(c + 1, kLvcfmtLeftFormat);
  m_aFormats[c] = format;
  headerItem()->setText(column, QString::fromStdString(title));
  const Qt::Alignment align = format == kLvcfmtRightFormat    ? Qt::AlignRight
                              : format == kLvcfmtCenterFormat ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
  headerItem()->setTextAlignment(column, align | Qt::AlignVCenter);
  // Alignment is stored per item, so rows that exist already must be changed one by one; later
  // rows take it from `m_aFormats` in `AddItem`.
  for (int r = 0; r < topLevelItemCount(); ++r) {
    topLevelItem(r)->setTextAlignment(column, align | Qt::AlignVCenter);
  }
  if (CColumnWnd* panel = Panel(); panel && column < kColumnWndCells) {
    // The panel has its own alignment codes: 0 left, 1 centre, 2 right.
    panel->m_anAlign[c] =
        format == kLvcfmtRightFormat ? 2 : (format == kLvcfmtCenterFormat ? 1 : 0);
  }
  return true;
}

void CNewListCtrl2::SetColumnTitlesFromStrings(unsigned firstId) {
  for (int c = 0; c < columnCount(); ++c) {
    std::string text;
    if (foundation::LoadTranslatedString(text, firstId + static_cast<unsigned>(c))) {
      // A column with a string also loses its former format and sort type; one without a string
      // keeps everything.
      SetColumn(c, text, kLvcfmtLeftFormat, 0);
    }
  }
}

std::string CNewListCtrl2::GetColumnTitle(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  return CutCodePoints(headerItem()->text(column).toStdString(), kMaxTitle);
}

int CNewListCtrl2::GetColumnFormat(int column) const {
  if (column < 0 || column >= static_cast<int>(m_aFormats.size())) return kLvcfmtLeftFormat;
  return m_aFormats[static_cast<size_t>(column)];
}

int CNewListCtrl2::GetSortType(int column) const {
  if (column < 0 || column >= static_cast<int>(m_aSortTypes.size())) return 0;
  return m_aSortTypes[static_cast<size_t>(column)];
}

int CNewListCtrl2::GetColumnWidth(int column) const {
  if (column < 0 || column >= columnCount()) return 0;
  return header()->sectionSize(column);
}

void CNewListCtrl2::AutoSizeColumns(int fill) {
  m_nFillColumn = fill;
  const QFontMetrics metrics = fontMetrics();
  CColumnWnd* panel = Panel();
  for (int c = 0; c < m_nColumnCount; ++c) {
    // Each column becomes as wide as its widest text among title, cells and panel, with 20 pixels
    // to spare for title and cells and the width of "XX" for the panel. All rows are measured, so
    // the cost grows with the list.
    int width = metrics.horizontalAdvance(headerItem()->text(c)) + 20;
    for (int r = 0; r < topLevelItemCount(); ++r) {
      width = std::max(width, GetCellTextWidth(r, c) + 20);
    }
    if (panel) {
      const QString text = QString::fromStdString(panel->GetText(c)) + QStringLiteral("XX");
      width = std::max(width, metrics.horizontalAdvance(text));
    }
    m_aColumnWidths[static_cast<size_t>(c)] = width;
  }
  // The first column gets another 20 pixels when it is indented.
  if (m_bFirstColumnIndent && !m_aColumnWidths.empty()) m_aColumnWidths[0] += 20;
  AfterLaidOut();
}

void CNewListCtrl2::SetColumnCharWidths(int fill, const int* counts) {
  if (!counts) {
    AutoSizeColumns(fill);
    return;
  }
  // `counts` must point to at least `m_nColumnCount` numbers, as that many are copied without a
  // check.
  SetColumnCharWidthsFromArray(fill, std::vector<int>(counts, counts + m_nColumnCount));
}

void CNewListCtrl2::SetColumnCharWidthsFromArray(int fill, const std::vector<int>& counts) {
  if (counts.empty()) return;
  m_nFillColumn = fill;
  const int fourZeros = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
  m_aColumnWidths = WidthsFromCharCounts(counts, m_nColumnCount, fourZeros, m_bFirstColumnIndent);
  AfterLaidOut();
}

void CNewListCtrl2::SetColumnWidthsFromSamples() {
  m_nFillColumn = 0;
  const QFontMetrics metrics = fontMetrics();
  const int samples[] = {metrics.horizontalAdvance(QStringLiteral("a")),
                         metrics.horizontalAdvance(QStringLiteral("0000000.00 EUR"))};
  // There are samples for two columns only; the `resize` below gives further columns a width of 0.
  const int n = std::clamp(m_nColumnCount, 0, 2);
  std::vector<int> widths =
      WidthsFromSamples(std::vector<int>(samples, samples + n), m_bFirstColumnIndent);
  widths.resize(static_cast<size_t>(m_nColumnCount), 0);
  m_aColumnWidths = widths;
  AfterLaidOut();
}

bool CNewListCtrl2::GetColumnResizeRatios(std::vector<int>& ratios) const {
  // Ratios make sense only against stored widths that the user has changed, so without a divider
  // drag the result is false.
  if (m_aColumnWidths.empty() || m_nColumnCount <= 0 || !m_bUserResized) return false;
  std::vector<int> current;
  for (int c = 0; c < m_nColumnCount; ++c) current.push_back(GetColumnWidth(c));
  return ColumnResizeRatios(m_aColumnWidths, m_nFillColumn, viewport()->width(), current, ratios);
}

bool CNewListCtrl2::ScaleCharWidthsByUserResize(int, std::vector<int>& counts) {
  if (counts.empty()) return false;
  std::vector<int> ratios;
  if (!GetColumnResizeRatios(ratios)) return false;
  ScaleCharCounts(counts, ratios);
  return true;
}

void CNewListCtrl2::ApplyColumnWidths(int cx, int cy) {
  // Once the user has grabbed a divider, the widths are left alone, also on later resizes and new
  // width requests. A negative `cx` or `cy` stands for the current viewport.
  if (m_aColumnWidths.empty() || m_bUserResized) return;
  const QRect area = (cx < 0 || cy < 0) ? viewport()->rect() : QRect(0, 0, cx, cy);
  std::vector<int> widths;
  bool stretched = false;
  if (!FitColumnWidths(m_aColumnWidths, m_nFillColumn, area.left(), area.left() + area.width(),
                       ScrollBarWidth(this), widths, stretched)) {
    return;
  }
  if (CColumnWnd* panel = Panel()) panel->m_nOffset = 0;
  for (int c = 0; c < static_cast<int>(widths.size()) && c < columnCount(); ++c) {
    const int width = std::clamp(widths[static_cast<size_t>(c)], 0, 0xFFFF);
    // Sections that already have the width are not set again, which spares needless header
    // updates.
    if (header()->sectionSize(c) != width) setColumnWidth(c, width);
  }
  CopyWidthsToPanel(widths, stretched);
}

void CNewListCtrl2::CopyWidthsToPanel(const std::vector<int>& widths, bool repaintPanel) {
  CColumnWnd* panel = Panel();
  if (!panel) return;
  // The panel may have fewer cells than the list has columns, so both lengths limit the copy.
  for (size_t c = 0; c < widths.size() && c < panel->m_anWidths.size(); ++c) {
    panel->m_anWidths[c] = widths[c];
  }
  if (repaintPanel) panel->repaint();
}

void CNewListCtrl2::AfterLaidOut() {
  ApplyColumnWidths(-1, -1);
  if (topLevelItemCount() > 0) viewport()->update();
}

// --- Rows and cells

QTreeWidgetItem* CNewListCtrl2::Row(int row) const {
  if (row < 0 || row >= topLevelItemCount()) return nullptr;
  return topLevelItem(row);
}

int CNewListCtrl2::AddItem(const std::string& text, int image, int position) {
  auto* item = new QTreeWidgetItem();
  // The flags replace Qt's defaults, which leaves out dragging, dropping and Qt's own check boxes;
  // the check state is kept under `kRoleCheck` instead.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setText(0, QString::fromStdString(text));
  item->setData(0, kRoleImage, image);
  for (int c = 0; c < columnCount(); ++c) {
    const int format = GetColumnFormat(c);
    const Qt::Alignment align = format == kLvcfmtRightFormat    ? Qt::AlignRight
                                : format == kLvcfmtCenterFormat ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    item->setTextAlignment(c, align | Qt::AlignVCenter);
  }
  const int count = topLevelItemCount();
  // A negative position or one behind the end appends: with 3 rows, position 7 becomes 3. The
  // caller has to use the returned row, not the one it asked for.
  const int at = (position < 0 || position > count) ? count : position;
  insertTopLevelItem(at, item);
  UpdateRowIcon(item, 0);
  return at;
}

bool CNewListCtrl2::SetCellText(int row, int column, const std::string& text) {
  QTreeWidgetItem* item = Row(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setText(column, QString::fromStdString(text));
  return true;
}

std::string CNewListCtrl2::QueryItemText(int row, int column) const {
  const QTreeWidgetItem* item = Row(row);
  if (!item || column < 0 || column >= columnCount()) return {};
  return CutCodePoints(item->text(column).toStdString(), kMaxCellText);
}

int CNewListCtrl2::GetSubItemImage(int row, int column) const {
  const QTreeWidgetItem* item = Row(row);
  if (!item || column < 0 || column >= columnCount()) return -1;
  const QVariant image = item->data(column, kRoleImage);
  return image.isValid() ? image.toInt() : -1;
}

int CNewListCtrl2::GetItemImage(int row) const { return GetSubItemImage(row, 0); }

bool CNewListCtrl2::SetSubItemImage(int row, int column, int image) {
  QTreeWidgetItem* item = Row(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setData(column, kRoleImage, image);
  UpdateRowIcon(item, column);
  return true;
}

void CNewListCtrl2::UpdateRowIcon(QTreeWidgetItem* item, int column) {
  const QVariant value = item->data(column, kRoleImage);
  const int image = value.isValid() ? value.toInt() : -1;
  // An image number outside the loaded list shows no icon, but the number stays in the item.
  // `UpdateRowIcons` can therefore show it once a fitting image list is loaded.
  if (image >= 0 && m_imageList.Exists() && image < m_imageList.GetImageCount()) {
    item->setIcon(column, QIcon(QPixmap::fromImage(m_imageList.GetImage(image))));
  } else {
    item->setIcon(column, QIcon());
  }
}

uint64_t CNewListCtrl2::GetItemData(int row) const {
  const QTreeWidgetItem* item = Row(row);
  return item ? item->data(0, kRoleItemData).toULongLong() : 0;
}

bool CNewListCtrl2::SetItemData(int row, uint64_t data) {
  QTreeWidgetItem* item = Row(row);
  if (!item) return false;
  item->setData(0, kRoleItemData, QVariant::fromValue<qulonglong>(data));
  return true;
}

int CNewListCtrl2::FindItemByData(uint64_t value) const {
  for (int r = 0; r < topLevelItemCount(); ++r) {
    // Rows without data read as 0, so a search for 0 finds the first row whose data is 0 or was
    // never set.
    if (GetItemData(r) == value) return r;
  }
  return -1;
}

int CNewListCtrl2::GetItemCount() const { return topLevelItemCount(); }

bool CNewListCtrl2::DeleteItem(int row) {
  QTreeWidgetItem* item = Row(row);
  if (!item) return false;
  // `takeTopLevelItem` hands the item over to the caller, so it must be deleted here.
  delete takeTopLevelItem(row);
  return true;
}

void CNewListCtrl2::DeleteAllItems() { clear(); }

bool CNewListCtrl2::IsRowSelected(int row) const {
  const QTreeWidgetItem* item = Row(row);
  return item && item->isSelected();
}

std::vector<int> CNewListCtrl2::GetSelectedRows() const {
  std::vector<int> rows;
  for (int r = 0; r < topLevelItemCount(); ++r) {
    if (IsRowSelected(r)) rows.push_back(r);
  }
  return rows;
}

int CNewListCtrl2::GetNextSelected(int* position) const {
  const int count = topLevelItemCount();
  // `position` is both input and output and starts at -1. With rows 2 and 5 selected the calls
  // give 2, 5 and then -1, and the last one leaves `position` at 5. A null pointer gives the first
  // selected row each time.
  const int start = position ? *position + 1 : 0;
  for (int r = std::max(start, 0); r < count; ++r) {
    if (IsRowSelected(r)) {
      if (position) *position = r;
      return r;
    }
  }
  return -1;
}

void CNewListCtrl2::SelectOnlyItem(int row) {
  if (row >= topLevelItemCount()) return;
  if (row < 0) {
    // A negative row clears the current item along with the selection, whereas a row past the end
    // changes nothing.
    selectionModel()->clear();
  } else {
    const QModelIndex index = indexFromItem(topLevelItem(row));
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  viewport()->repaint();
}

void CNewListCtrl2::SelectAndShowItem(int row) {
  QTreeWidgetItem* item = Row(row);
  if (!item) return;
  scrollToItem(item, QAbstractItemView::EnsureVisible);
  SelectOnlyItem(row);
}

int CNewListCtrl2::GetListCheck(int row) const {
  const QTreeWidgetItem* item = Row(row);
  return item ? item->data(0, kRoleCheck).toInt() : 0;
}

void CNewListCtrl2::SetListCheck(int row, int state) {
  QTreeWidgetItem* item = Row(row);
  if (!item) return;
  // Any state other than 0 is stored as 1, so this list has no third check state.
  item->setData(0, kRoleCheck, state ? 1 : 0);
  PostRowStateChanged(row);
  viewport()->update();
}

// --- Images and style

bool CNewListCtrl2::LoadSmallImageList(unsigned bitmapId) {
  m_imageList.DeleteImageList();
  bool loaded = true;
  // An id of 0 just removes the images and counts as success. After a failed load the rows have no
  // icons either, but the result is false.
  if (bitmapId != 0) loaded = ui::LoadThemedImageList(m_imageList, bitmapId, 0xFFFFFF, 16);
  if (!loaded) m_imageList.DeleteImageList();
  UpdateRowIcons();
  return loaded;
}

bool CNewListCtrl2::LoadNormalImageList(unsigned bitmapId, int cx, int cy) {
  m_imageList.DeleteImageList();
  QImage strip = ui::LoadBitmapResource(bitmapId);
  const bool loaded = !strip.isNull() && strip.height() > 0 && cx > 0 && cy > 0;
  if (loaded) {
    if (strip.height() != cy) {
      // The strip is brought to the height of one image with its proportions kept: 64 x 32 for a
      // `cy` of 16 becomes 32 x 16. Fast scaling mixes no colours, so the mask colour used below
      // stays exact.
      strip = strip.scaled(std::max(1, strip.width() * cy / strip.height()), cy,
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    m_imageList.Create(cx, cy);
    m_imageList.AddMasked(strip, 0x800080);
    setIconSize(QSize(cx, cy));
  }
  UpdateRowIcons();
  return loaded;
}

void CNewListCtrl2::UpdateRowIcons() {
  for (int r = 0; r < topLevelItemCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) UpdateRowIcon(topLevelItem(r), c);
  }
}

void CNewListCtrl2::EnableFullRowSelect() {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
}

std::string CNewListCtrl2::GetCellText(int row, int column) const {
  return QueryItemText(row, column);
}

int CNewListCtrl2::GetCellTextWidth(int row, int column) const {
  return fontMetrics().horizontalAdvance(QString::fromStdString(GetCellText(row, column)));
}

// --- Text rows

std::vector<std::string> CNewListCtrl2::GetTextLines(const std::string& separator,
                                                     bool quoted) const {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> titles;
  for (int c = 0; c < m_nColumnCount; ++c) titles.push_back(GetColumnTitle(c));
  // The titles form the first line, so even an empty list gives a title row to the line builder.
  rows.push_back(std::move(titles));
  for (int r = 0; r < GetItemCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < m_nColumnCount; ++c) cells.push_back(GetCellText(r, c));
    rows.push_back(std::move(cells));
  }
  return BuildListTextLines(rows, separator, quoted);
}

bool CNewListCtrl2::ExportText(const std::string& path, const std::string& separator,
                               bool quoted) const {
  return ui::WriteExportLines(path, GetTextLines(separator, quoted));
}

// --- Sorting

void CNewListCtrl2::SortByColumn(int column) {
  // The column is remembered even when there are too few rows to sort.
  m_nSortColumn = column;
  const int count = topLevelItemCount();
  if (count < 2) return;
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) cells.push_back(GetCellText(r, column));
  // `order` holds old row numbers in their new sequence: 2, 0, 1 puts the former third row first.
  // Every old row has to occur exactly once, since the items are taken out of the tree below and
  // only those named here return.
  const std::vector<int> order =
      SortListRows(cells, GetSortType(column), m_nColumnCount > 0, m_bIndexTieBreak != 0);

  // Taking items out of the tree loses the current item and the selection, so both are noted first
  // and restored after the rows are back.
  QTreeWidgetItem* current = currentItem();
  std::vector<QTreeWidgetItem*> selected;
  for (QTreeWidgetItem* item : selectedItems()) selected.push_back(item);
  // While this is set, `OnSelectionChanged` reports nothing, so listeners do not see the selection
  // vanish and return during a sort.
  m_bSorting = true;
  std::vector<QTreeWidgetItem*> items(static_cast<size_t>(count));
  // Goes from the last row to the first, so the numbers of the rows still in the tree do not
  // shift.
  for (int r = count - 1; r >= 0; --r) items[static_cast<size_t>(r)] = takeTopLevelItem(r);
  QList<QTreeWidgetItem*> ordered;
  for (int index : order) ordered.append(items[static_cast<size_t>(index)]);
  addTopLevelItems(ordered);
  // `NoUpdate` moves only the current item; the selection is restored separately in the next line.
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  m_bSorting = false;
}

// Gives null without a panel as well as for a window of another type, so each caller has to test
// the result.
CColumnWnd* CNewListCtrl2::Panel() const { return dynamic_cast<CColumnWnd*>(m_pColumnWnd); }

// --- Notifications

void CNewListCtrl2::PostRowStateChanged(int row) {
  // The id is read now but the signal is emitted later from the event loop. The row number is the
  // one at the time of the call, and it may mean another row if rows are added, deleted or sorted
  // before then.
  const int id = ui::GetDlgCtrlID(this);
  QMetaObject::invokeMethod(
      this, [this, row, id] { emit rowStateChanged(row, id); }, Qt::QueuedConnection);
}

void CNewListCtrl2::OnSelectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
  if (m_bSorting) return;
  const int id = ui::GetDlgCtrlID(this);
  auto post = [this, id](int row, bool nowSelected) {
    // A deselected row is reported as -1, and its real number goes out only through
    // `rowStateChanged`. Moving the selection from row 2 to row 5 thus sends -1, state of 2, 5,
    // state of 5, as deselected rows are handled first.
    const int reported = nowSelected ? row : -1;
    QMetaObject::invokeMethod(
        this, [this, reported, id] { emit rowSelectionChanged(reported, id); },
        Qt::QueuedConnection);
    PostRowStateChanged(row);
  };
  for (const QModelIndex& index : deselected.indexes()) {
    // A selected row contributes one index per column; counting column 0 alone gives one report
    // per row.
    if (index.column() == 0) post(index.row(), false);
  }
  for (const QModelIndex& index : selected.indexes()) {
    if (index.column() == 0) post(index.row(), true);
  }
}

// --- Events

void CNewListCtrl2::resizeEvent(QResizeEvent* event) {
  ui::CNewListCtrl::resizeEvent(event);
  // Nothing is fitted again when neither size nor position differs from the last event.
  if (geometry() == m_rcWindow) return;
  m_rcWindow = geometry();
  // Re-fit after the size change has been handled.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!m_aColumnWidths.empty()) ApplyColumnWidths(-1, -1);
      },
      Qt::QueuedConnection);
}

void CNewListCtrl2::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Key code 0 stands for a key outside the table above and is not looked up, so such keys go to
  // the tree's own handling.
  const unsigned command = key ? m_keys.CommandForKey(key, ctrl, shift) : 0;
  if (command == 0) {
    ui::CNewListCtrl::keyPressEvent(event);
    return;
  }
  // A key with a command is used up here; the tree does not see it and so does not move the
  // current row.
  ui::PostCommandToParent(this, command);
  event->accept();
}

void CNewListCtrl2::wheelEvent(QWheelEvent* event) {
  const QPoint at = viewport()->mapFromGlobal(event->globalPosition().toPoint());
  // Wheel turns with the pointer outside the rows are accepted without scrolling, so they do not
  // travel on to the parent either.
  if (!viewport()->rect().contains(at)) {
    event->accept();
    return;
  }
  ui::CNewListCtrl::wheelEvent(event);
}

void CNewListCtrl2::contextMenuEvent(QContextMenuEvent* event) {
  if (m_nContextMenuId == 0) return;
  const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
  // A right click makes the row below the pointer current but leaves the selection as it is, so a
  // menu command can still work on several selected rows.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  QWidget* target = m_pCommandTarget ? m_pCommandTarget : parentWidget();
  ui::TrackListMenuResource(m_nContextMenuId, target, event->globalPos().x(),
                            event->globalPos().y());
}

void CNewListCtrl2::scrollContentsBy(int dx, int dy) {
  ui::CNewListCtrl::scrollContentsBy(dx, dy);
  if (dx != 0) {
    if (CColumnWnd* panel = Panel()) {
      // Read after the base class has scrolled, so the panel gets the new offset and stays in line
      // with the columns.
      panel->m_nOffset = horizontalScrollBar()->value();
      panel->repaint();
    }
  }
  if (dy != 0 && m_bDragRepaint && (QApplication::mouseButtons() & Qt::LeftButton)) {
    // Paints at once instead of waiting for the event loop, so the rows follow while the left
    // button is held.
    viewport()->repaint();
  }
}

bool CNewListCtrl2::HitsDivider(int x) const {
  for (int c = 0; c < columnCount(); ++c) {
    const int edge = header()->sectionViewportPosition(c) + header()->sectionSize(c);
    // Three pixels to either side of a column's right edge count as its divider: an edge at 100
    // answers to 97 through 103.
    if (std::abs(x - edge) <= 3) return true;
  }
  return false;
}

bool CNewListCtrl2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && HitsDivider(mouse->position().toPoint().x())) {
        // The press alone counts as a resize by the user, even if no movement follows. From then
        // on `ApplyColumnWidths` leaves the columns alone and `GetColumnResizeRatios` can give
        // ratios.
        m_bUserResized = 1;
        m_bTracking = true;
      }
    } else if (event->type() == QEvent::MouseButtonRelease && m_bTracking) {
      m_bTracking = false;
      // Runs for releases that follow a press on a divider; an ordinary title click does not set
      // `m_bTracking`.
      OnEndColumnTrack();
    }
  }
  // The event is passed on in all cases, because the header itself still has to do the resizing
  // and the click for sorting.
  return ui::CNewListCtrl::eventFilter(watched, event);
}

void PutListInPlace(QWidget* page, int listId, CNewListCtrl2* list, unsigned menuId) {
  if (QWidget* standIn = ui::GetDlgItem(page, listId); standIn && standIn != list) {
    if (auto* skinned = dynamic_cast<ui::CNewListCtrl*>(standIn)) {
      list->m_pColumnWnd = skinned->m_pColumnWnd;
      list->m_bPage = skinned->m_bPage;
    }
    ui::CopyTemplateState(standIn, list);
    list->stackUnder(standIn);
    ui::SetDlgCtrlID(standIn, 0);
    standIn->hide();
    standIn->setParent(nullptr);  // gone from the page at once, deleted later
    standIn->deleteLater();
  } else if (!standIn) {
    // With no control to replace, the list just gets the id, and its geometry remains the caller's
    // task.
    ui::SetDlgCtrlID(list, listId);
  }
  list->EnableFullRowSelect();
  ui::SetFlatBorder(list, true);
  list->m_bFrameMenu = 1;
  list->m_nContextMenuId = menuId;
  // Menu commands go to the page even if the list's direct parent is another widget.
  list->m_pCommandTarget = page;
  list->show();
}

}  // namespace controls
