/*
 * Keeps a table-backed list usable: row selection, sorting, column layout, scrolling, export and
 * printing all work on m_table, while the widget itself holds the selection flags, focus and
 * scroll state by visible row. SetColumnCount empties the table, so columns come first, then rows
 * go into the table, and SetItemCountEx makes them count for the list. Requested widths live in
 * m_arWidths; ApplyColumnWidths fits them to the window and writes the result to the header
 * sections, which the scroll range and the attached totals panel follow. The vertical scroll
 * position counts rows, the horizontal one pixels. m_bUpdate holds back Refresh and row repaints
 * during bulk changes.
 */
#include "ui/controls/owner_data_list.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_columns.h"
#include "ui/controls/core/owner_data_export.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/controls/core/owner_data_print.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {

namespace {

constexpr uint32_t kLvsExCheckBoxes = 0x4;

// The size is passed along, so text behind an embedded zero byte is not cut off.
QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

int ListFontSize() { return controls::GetListFontSize(); }

// A format other than right or centre falls through to left.
Qt::Alignment HeaderAlignment(int format) {
  if (format == kLvcfmtRight) return Qt::AlignRight | Qt::AlignVCenter;
  if (format == kLvcfmtCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

CNewListCtrl6::CNewListCtrl6(QWidget* parent) : QAbstractScrollArea(parent) {
  ListFontSize();
  m_nDefaultBitmapId = static_cast<unsigned>(GetUiResourceId(3));
  m_nPreferredBitmapId = static_cast<unsigned>(GetUiResourceId(8));
  m_pHeader = new QHeaderView(Qt::Horizontal, this);
  m_pHeader->setModel(&m_headerModel);
  m_pHeader->setSectionsClickable(true);
  m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
  m_pHeader->setStretchLastSection(false);
  // A zero minimum lets a column shrink to width 0; otherwise the header would force its style's
  // minimum on it.
  m_pHeader->setMinimumSectionSize(0);
  m_pHeader->setHighlightSections(false);
  connect(m_pHeader, &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
  connect(m_pHeader, &QHeaderView::sectionResized, this, &CNewListCtrl6::OnSectionResized);
  // Mouse events of a header view arrive at its viewport, so the filter for divider presses has to
  // sit there and not on the header itself.
  m_pHeader->viewport()->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Qt no longer clears the background before painting, so the painting code has to cover the
  // whole exposed area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_nRowHeight = GetRowHeight();
  const TextMetric tm = GetFontTextMetrics(ListFontSize(), GetDialogFontName());
  m_nCheckSize = CheckBoxSizeFor(tm.height);
  m_nIconSize = IconSizeFor(ListFontSize(), tm.height);
  LayoutHeader();
}

CNewListCtrl6::~CNewListCtrl6() = default;

void CNewListCtrl6::ApplySkin(const SkinSettings& settings) {
  m_bMenusThroughFrame = settings.page;
}

// The row height is measured again here because the list font size may differ from the one at
// construction; Refresh then recomputes the scroll range from it.
void CNewListCtrl6::InitList(bool checkBoxes) {
  m_bOwnerData = true;
  m_bCheckBoxes = checkBoxes;
  m_font.CreatePointFontForLanguage(ListFontSize(), GetDialogFontName());
  setFont(m_font);
  m_nRowHeight = GetRowHeight();
  Refresh();
}

// Either takes over another widget's place or, when the id already belongs to this list, just sets
// the styles and initialises. The replaced item lives on until the event loop deletes it, so it is
// hidden and loses its id first; a lookup by id then finds this list.
bool CNewListCtrl6::SubclassDlgItem(int id, QWidget* parent) {
  QWidget* item = GetDlgItem(parent, id);
  if (!item) return false;
  if (item != this) {
    setParent(parent);
    CopyTemplateState(item, this);
    SetDlgCtrlID(item, 0);
    item->hide();
    item->deleteLater();
  }
  SetDlgCtrlID(this, id);
  SetWindowStyle(this, (GetWindowStyle(this) & ~win::kWsBorder) | 0x1008);
  const uint32_t exStyle = GetWindowExStyle(this);
  // 0x23 does not contain the check-box bit 0x4, so the check boxes depend only on the style read
  // before this line.
  SetWindowExStyle(this, exStyle | 0x23);
  InitList((exStyle & kLvsExCheckBoxes) != 0);
  return true;
}

// Drops all rows and resets sort types, colours and widths of every column, even when the count
// stays the same. Columns that survive keep their header title and format; only the added ones
// start blank and left-aligned. Call it before SetColumn, which refuses columns beyond this count.
void CNewListCtrl6::SetColumnCount(int count) {
  count = std::max(count, 0);
  m_table.DeleteAllRows();
  SetItemCountEx(0);
  const bool update = m_bUpdate;
  // Holds back Refresh and row repaints while table, header and per-column arrays disagree on the
  // count; the caller's setting is put back below.
  m_bUpdate = false;
  if (controls::CColumnWnd* panel = Panel()) {
    panel->m_nCount = std::min(count, controls::kColumnWndCells);
    for (int c = 0; c < panel->m_nCount; ++c) panel->SetText(c, "");
  }
  while (m_table.GetColumnCount() > count) {
    // Columns leave from the end; the table has no single-column removal,
    // so it is rebuilt with the surviving column count (it holds no rows).
    const int keep = m_table.GetColumnCount() - 1;
    m_table.DeleteAllColumns();
    for (int c = 0; c < keep; ++c) m_table.AddColumn();
  }
  while (m_table.GetColumnCount() < count) {
    // A refused column ends the loop, which would otherwise never finish. The table's real count
    // is used from here on, so the list may end up with fewer columns than asked for.
    if (m_table.AddColumn() < 0) break;
  }
  m_headerModel.setColumnCount(m_table.GetColumnCount());
  for (int c = 0; c < m_table.GetColumnCount(); ++c) {
    // m_nColumnCount still holds the old count here, which is how added columns are told from kept
    // ones. It must not be updated before this loop.
    if (c >= m_nColumnCount) {
      m_headerModel.setHeaderData(c, Qt::Horizontal, QString());
      m_headerModel.setHeaderData(c, Qt::Horizontal, QVariant::fromValue(HeaderAlignment(0)),
                                  Qt::TextAlignmentRole);
      m_headerModel.setHeaderData(c, Qt::Horizontal, kLvcfmtLeft, Qt::UserRole);
    }
  }
  m_nColumnCount = m_table.GetColumnCount();
  const size_t n = static_cast<size_t>(m_nColumnCount);
  m_arSortTypes.assign(n, 0);
  m_arColumnBack.assign(n, m_crDefaultBack);
  m_arColumnText.assign(n, m_crDefaultText);
  // With all widths at 0, ApplyColumnWidths returns early, so a resize changes nothing until new
  // widths have been laid out.
  m_arWidths.assign(n, 0);
  m_nStretchColumn = -1;
  if (m_nSortColumn < 0 || m_nSortColumn >= m_nColumnCount) m_nSortColumn = 0;
  m_bUpdate = update;
  LayoutHeader();
  viewport()->update();
}

// Returns false for a column outside the range set by SetColumnCount. The raw format goes under
// Qt::UserRole next to the Qt alignment, so that GetColumnFormat can hand it back unchanged for
// printing.
bool CNewListCtrl6::SetColumn(int column, const char* title, int format, unsigned sortType) {
  if (column < 0 || column >= static_cast<int>(m_arSortTypes.size())) return false;
  m_arSortTypes[static_cast<size_t>(column)] = sortType;
  m_headerModel.setHeaderData(column, Qt::Horizontal, ToQt(title ? title : ""));
  m_headerModel.setHeaderData(column, Qt::Horizontal, QVariant::fromValue(HeaderAlignment(format)),
                              Qt::TextAlignmentRole);
  m_headerModel.setHeaderData(column, Qt::Horizontal, format, Qt::UserRole);
  if (controls::CColumnWnd* panel = Panel(); panel && column < controls::kColumnWndCells) {
    // The panel numbers its alignments differently: right is 1 as a list format but 2 here, centre
    // is 2 there but 1 here. Copying the format directly would swap the two.
    panel->m_anAlign[static_cast<size_t>(column)] =
        format == kLvcfmtRight ? 2 : (format == kLvcfmtCenter ? 1 : 0);
  }
  viewport()->update();
  return true;
}

controls::CColumnWnd* CNewListCtrl6::Panel() const {
  return dynamic_cast<controls::CColumnWnd*>(m_pColumnWnd);
}

std::vector<std::string> CNewListCtrl6::PanelTexts() const {
  std::vector<std::string> texts;
  if (controls::CColumnWnd* panel = Panel()) {
    for (int c = 0; c < m_nColumnCount; ++c) texts.push_back(panel->GetText(c));
  }
  return texts;
}

// Pushes the header's current section sizes into the panel, up to the number of cells it has. The
// repaint is immediate, not queued, so the panel keeps up while a divider is dragged.
void CNewListCtrl6::CopyWidthsToPanel(bool repaint) {
  controls::CColumnWnd* panel = Panel();
  if (!panel) return;
  for (int c = 0; c < m_nColumnCount && c < controls::kColumnWndCells; ++c) {
    panel->m_anWidths[static_cast<size_t>(c)] = GetColumnWidth(c);
  }
  if (repaint) panel->repaint();
}

bool CNewListCtrl6::SetColumnById(int column, unsigned stringId, int format, unsigned sortType) {
  std::string title;
  foundation::LoadTranslatedString(title, stringId);
  return SetColumn(column, title.c_str(), format, sortType);
}

std::string CNewListCtrl6::GetColumnTitle(int column) const {
  return m_headerModel.headerData(column, Qt::Horizontal).toString().toStdString();
}

int CNewListCtrl6::GetColumnFormat(int column) const {
  // A column without a stored format yields 0, which is kLvcfmtLeft.
  return m_headerModel.headerData(column, Qt::Horizontal, Qt::UserRole).toInt();
}

int CNewListCtrl6::GetColumnWidth(int column) const {
  if (column < 0 || column >= m_nColumnCount) return 0;
  return m_pHeader->sectionSize(column);
}

// Changes the header section only. m_arWidths keeps the laid-out width, so the next
// ApplyColumnWidths that gets past its early returns replaces this one.
void CNewListCtrl6::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= m_nColumnCount) return;
  m_pHeader->resizeSection(column, std::max(width, 0));
  UpdateScrollBars();
}

// Call this after adding rows to the table. The count is held to what the table has: asking for 50
// with 30 rows gives 30. Existing selection flags stay, new rows start unselected, and focus,
// anchor and mark fall back to -1 when their row is gone.
void CNewListCtrl6::SetItemCountEx(int count) {
  m_nItemCount = std::clamp(count, 0, m_table.GetRowCount());
  m_selected.resize(static_cast<size_t>(m_nItemCount), 0);
  if (m_nFocus >= m_nItemCount) m_nFocus = -1;
  if (m_nAnchor >= m_nItemCount) m_nAnchor = -1;
  if (m_nSelectionMark >= m_nItemCount) m_nSelectionMark = -1;
  UpdateScrollBars();
  viewport()->update();
}

// Does nothing while m_bUpdate is off, so after a bulk change the caller has to turn it on again
// and set the count itself.
void CNewListCtrl6::Refresh() {
  if (!m_bUpdate) return;
  SetItemCountEx(m_table.GetRowCount());
}

void CNewListCtrl6::RepaintRow(int row) {
  if (!m_bUpdate || !isVisible()) return;
  const int top = RowTop(row);
  viewport()->update(QRect(0, top, viewport()->width(), m_nRowHeight));
}

bool CNewListCtrl6::DeleteRow(int row) {
  if (row < 0 || row >= m_nItemCount || !m_table.IsValidRow(row)) return false;
  // The flag goes out together with the table row, so the flags of the rows below move up with
  // their rows.
  if (row < static_cast<int>(m_selected.size())) m_selected.erase(m_selected.begin() + row);
  m_table.DeleteRow(row);
  // Focus stays on the same data: with focus on row 5, deleting row 3 moves it to 4, and deleting
  // row 5 itself clears it.
  if (m_nFocus > row)
    --m_nFocus;
  else if (m_nFocus == row)
    m_nFocus = -1;
  SetItemCountEx(m_table.GetRowCount());
  return true;
}

std::string CNewListCtrl6::GetRawCellText(int row, int column) const {
  return m_table.GetCellText(row, column);
}

std::string CNewListCtrl6::GetCellText(int row, int column) const {
  const std::string& text = m_table.CellTextRef(row, column);
  return m_bColorTags ? StripColorTags(text) : text;
}

// Returns the low 32 bits of the table's 64-bit value; the upper half is dropped.
uint32_t CNewListCtrl6::GetItemData(int row) const {
  return static_cast<uint32_t>(m_table.GetItemData64(row) & 0xFFFFFFFFu);
}

// The table stores image + 1, so image -1 becomes 0 and image 0 becomes 1. The row is repainted
// only when the table reports success.
void CNewListCtrl6::SetItemTag(int row, int image) {
  if (m_table.SetRowImage(row, static_cast<uint32_t>(image + 1))) RepaintRow(row);
}

void CNewListCtrl6::SetSecondImage(int row, int image) {
  if (m_table.SetSecondImage(row, static_cast<uint32_t>(image + 1))) RepaintRow(row);
}

void CNewListCtrl6::SetRowFlags(int row, uint32_t flags) {
  if (m_table.SetRowFlags(row, flags)) RepaintRow(row);
}

// Replaces only the check bits and keeps the other row flags. States outside 0 to 2 are clamped.
// No signal is sent from here; ToggleCheck adds that.
void CNewListCtrl6::SetCheckState(int row, int state) {
  state = std::clamp(state, 0, 2);
  const uint32_t flags = (m_table.GetRowFlags(row) & ~kRowCheckMask) |
                         (static_cast<uint32_t>(state) << kRowCheckShift);
  SetRowFlags(row, flags);
}

int CNewListCtrl6::GetCheckState(int row) const {
  return static_cast<int>((m_table.GetRowFlags(row) & kRowCheckMask) >> kRowCheckShift);
}

bool CNewListCtrl6::IsRowIndented(int row) const {
  return (m_table.GetRowFlags(row) & kRowIndented) != 0;
}

void CNewListCtrl6::ToggleCheck(int row) {
  if (row < 0 || row >= m_nItemCount) return;
  SetCheckState(row, NextCheckState(GetCheckState(row), m_bThreeState));
  emit RowStateChanged(row, GetDlgCtrlID(this));
}

// Covers the rows announced through SetItemCountEx, not rows added to the table since. Reading
// through GetCellText strips colour tags first when m_bColorTags is on, so their characters do not
// get into the number.
int64_t CNewListCtrl6::SumColumn(int column, bool selectedOnly) const {
  int64_t sum = 0;
  for (int row = 0; row < m_nItemCount; ++row) {
    if (selectedOnly && !IsRowSelected(row)) continue;
    sum += CellSumValue(GetCellText(row, column));
  }
  return sum;
}

bool CNewListCtrl6::IsRowSelected(int row) const {
  return row >= 0 && row < static_cast<int>(m_selected.size()) &&
         m_selected[static_cast<size_t>(row)] != 0;
}

void CNewListCtrl6::SetSelection(int row, bool selected) {
  if (row < 0 || row >= static_cast<int>(m_selected.size())) return;
  // An unchanged state ends here, so the signals below report real changes only.
  if ((m_selected[static_cast<size_t>(row)] != 0) == selected) return;
  m_selected[static_cast<size_t>(row)] = selected ? 1 : 0;
  const int id = GetDlgCtrlID(this);
  // The flag is already written at this point, so a directly connected slot that asks
  // IsRowSelected sees the new state. Repainting is left to the caller.
  emit RowSelectionChanged(selected ? row : -1, id);
  emit RowStateChanged(selected ? row : -1, id);
}

void CNewListCtrl6::SetRowSelected(int row, bool selected) {
  SetSelection(row, selected);
  RepaintRow(row);
}

// Goes through SetSelection so that each row losing its selection sends its own pair of signals
// with -1.
void CNewListCtrl6::ClearSelection() {
  for (int row = 0; row < static_cast<int>(m_selected.size()); ++row) {
    if (m_selected[static_cast<size_t>(row)]) SetSelection(row, false);
  }
}

// Makes `row` the only selected row; a negative row just clears, and a row past the end changes
// nothing. With row 2 selected, SelectRow(4) signals -1 and then 4. Focus is set after the
// signals, so a directly connected slot still finds it at -1.
void CNewListCtrl6::SelectRow(int row) {
  if (row >= m_nItemCount) return;
  ClearSelection();
  m_nFocus = -1;
  if (row >= 0) {
    SetSelection(row, true);
    m_nFocus = row;
    m_nAnchor = row;
  }
  if (m_bUpdate) viewport()->update();
}

int CNewListCtrl6::GetTopIndex() const { return verticalScrollBar()->value(); }

int CNewListCtrl6::GetCountPerPage() const {
  // Counts whole rows: 205 pixels at height 20 give 10. The result is at least 1, so a tiny window
  // still scrolls by one row.
  return std::max(1, viewport()->height() / std::max(1, m_nRowHeight));
}

// Scrolls no further than needed. With top row 0 and 10 rows per page, row 12 sets the top to 3,
// so rows 3 to 12 are in view.
void CNewListCtrl6::EnsureRowVisible(int row, bool select) {
  if (row < 0 || row >= m_nItemCount) return;
  const int top = GetTopIndex();
  if (row < top) {
    verticalScrollBar()->setValue(row);
  } else if (row >= top + GetCountPerPage()) {
    verticalScrollBar()->setValue(row - GetCountPerPage() + 1);
  }
  if (select) SelectRow(row);
  viewport()->update();
}

int CNewListCtrl6::GetNextSelected(int* position) const {
  std::vector<bool> flags(m_selected.begin(), m_selected.end());
  return NextSelectedRow(flags, position);
}

void CNewListCtrl6::SortByFirstColumn() {
  // Set here as well because SortByColumn leaves the sort column alone when there are no columns,
  // and type-ahead reads it.
  m_nSortColumn = 0;
  if (m_nColumnCount > 0) SortByColumn(0);
}

// Sorting changes which data row each visible row shows. The selection flags are rewritten to
// match without any signal, because the same data stays selected.
void CNewListCtrl6::SortByColumn(int column) {
  if (column < 0 || column >= m_nColumnCount) return;
  m_nSortColumn = column;
  // Selection, focus and anchor belong to rows, not to places: remember the
  // data rows behind them and find them again after the sort.
  const int rows = m_table.GetRowCount();
  auto dataRowOf = [&](int visible) {
    return visible >= 0 && visible < rows ? m_table.GetDataRow(visible) : -1;
  };
  std::vector<int> selectedData;
  for (int row = 0; row < rows && row < static_cast<int>(m_selected.size()); ++row) {
    if (m_selected[static_cast<size_t>(row)]) selectedData.push_back(m_table.GetDataRow(row));
  }
  const int focusData = dataRowOf(m_nFocus);
  const int anchorData = dataRowOf(m_nAnchor);
  const int markData = dataRowOf(m_nSelectionMark);
  // The data rows behind selection, focus, anchor and mark must be collected before this call, as
  // the visible order they were read from is gone afterwards.
  m_table.SortRows(column, m_arSortTypes[static_cast<size_t>(column)], m_bTieBreak);
  if (!selectedData.empty() || focusData >= 0 || anchorData >= 0 || markData >= 0) {
    // The data rows were collected in visible order, but binary_search needs them ascending.
    std::sort(selectedData.begin(), selectedData.end());
    for (int row = 0; row < rows && row < static_cast<int>(m_selected.size()); ++row) {
      const int data = m_table.GetDataRow(row);
      m_selected[static_cast<size_t>(row)] =
          std::binary_search(selectedData.begin(), selectedData.end(), data) ? 1 : 0;
      if (data == focusData) m_nFocus = row;
      if (data == anchorData) m_nAnchor = row;
      if (data == markData) m_nSelectionMark = row;
    }
  }
  if (m_bUpdate) SetItemCountEx(m_table.GetRowCount());
}

int CNewListCtrl6::FindTypedText(const std::string& text, int start) const {
  // Searches the column last sorted by, so changing the sort column also changes what typing
  // finds.
  return m_table.FindPrefix(text.c_str(), m_nSortColumn, start);
}

// Column widths.

void CNewListCtrl6::SetColumnCharWidths(int stretchColumn, const int* widths) {
  // `widths` must point to at least m_nColumnCount character counts; null measures the content
  // instead. Either way the titles may widen the result before it is fitted to the window.
  m_nStretchColumn = stretchColumn;
  // A negative average means the font has not been measured yet; GetRowHeight is called for its
  // side effect of filling in that value.
  if (GetListStyle().averageCharWidth < 0) GetRowHeight();
  const int average = GetListStyle().averageCharWidth;
  if (widths) {
    std::vector<int> counts(widths, widths + m_nColumnCount);
    m_arWidths = WidthsFromCharCounts(counts, average, m_bCheckBoxes);
  } else {
    FitColumnsToContent();
    // The content measurement is told nothing about check boxes, so their room in the first column
    // is added here. The branch above passes m_bCheckBoxes along instead.
    if (m_bCheckBoxes && !m_arWidths.empty()) m_arWidths[0] += 20;
  }
  WidenToTitles();
  ApplyColumnWidths(-1, -1);
  viewport()->update();
}

void CNewListCtrl6::SetColumnCharWidthsFromArray(int stretchColumn,
                                                 const std::vector<uint32_t>* counts) {
  // Without counts the present layout stays as it is, rather than being laid out with zeros.
  if (!counts || counts->empty()) return;
  // Gives the raw pointer call below one entry per column. Counts 10 and 20 for three columns
  // become 10, 20, 0; surplus counts are ignored.
  std::vector<int> widths(static_cast<size_t>(m_nColumnCount), 0);
  for (size_t c = 0; c < widths.size() && c < counts->size(); ++c) {
    widths[c] = static_cast<int>((*counts)[c]);
  }
  SetColumnCharWidths(stretchColumn, widths.data());
}

// Only computes m_arWidths, with the panel's totals measured too so that they fit their columns.
// The header does not change until ApplyColumnWidths runs.
void CNewListCtrl6::FitColumnsToContent() {
  if (GetListStyle().averageCharWidth < 0) GetRowHeight();
  const std::vector<std::string> totals = PanelTexts();
  m_arWidths = WidthsFromContent(Titles(), m_table, Panel() ? &totals : nullptr,
                                 GetListStyle().averageCharWidth, false);
}

void CNewListCtrl6::WidenToTitles() {
  // Widths in characters are made for the German titles; a translated title
  // may need more room, and a cut title no longer says what the column holds.
  for (int c = 0; c < m_nColumnCount && c < static_cast<int>(m_arWidths.size()); ++c) {
    // The header's size hint is above 0 even for an empty title, so without this check an untitled
    // column of width 0 would become visible.
    if (GetColumnTitle(c).empty()) continue;
    int& width = m_arWidths[static_cast<size_t>(c)];
    width = std::max(width, m_pHeader->sectionSizeHint(c));
  }
}

int CNewListCtrl6::StretchMinimum() const {
  // A narrow window cuts the stretch column's texts short, never its title.
  if (m_nStretchColumn < 0 || m_nStretchColumn >= m_nColumnCount) return 0;
  return GetColumnTitle(m_nStretchColumn).empty() ? 0
                                                  : m_pHeader->sectionSizeHint(m_nStretchColumn);
}

// Adds a visible scroll bar back before reserving room for one, so the result does not depend on
// whether the bar is showing. A viewport of 483 beside a 17 pixel bar and one of 500 without it
// both give 483 with the reserve.
int CNewListCtrl6::AvailableWidth(int cx, bool reserveScrollBar) const {
  int width = cx < 0 ? viewport()->width() +
                           (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0)
                     : cx;
  if (reserveScrollBar) width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return width;
}

// A negative cx or cy means the current size; cy has no other use. Nothing happens before widths
// are laid out, after the user has pressed on a divider, or at width 0.
void CNewListCtrl6::ApplyColumnWidths(int cx, int cy) {
  int64_t sum = 0;
  for (int w : m_arWidths) sum += w;
  if (m_nColumnCount == 0 || sum == 0 || m_bUserResized) return;
  if ((cx < 0 || cy < 0) && width() == 0) return;
  if (cx == 0) return;
  const int available = AvailableWidth(cx < 0 || cy < 0 ? -1 : cx, true);
  // The fitted widths go to the header while m_arWidths stays the starting point, so a window made
  // narrow and then wide again gets its columns back.
  const std::vector<int> widths =
      FitColumnWidths(m_arWidths, m_nStretchColumn, available, StretchMinimum());
  horizontalScrollBar()->setValue(0);
  if (controls::CColumnWnd* panel = Panel()) panel->m_nOffset = 0;
  for (int c = 0; c < m_nColumnCount && c < static_cast<int>(widths.size()); ++c) {
    // Each real resize runs OnSectionResized, which repaints the panel at once, so columns that
    // already fit are left out.
    if (m_pHeader->sectionSize(c) != widths[static_cast<size_t>(c)]) {
      m_pHeader->resizeSection(c, widths[static_cast<size_t>(c)]);
    }
  }
  CopyWidthsToPanel(sum < available);
  UpdateScrollBars();
  viewport()->update();
}

// `out` needs room for one value per column. It is filled even when the result is false because
// every column is still at 100 percent.
bool CNewListCtrl6::GetUserResizePercents(int* out) {
  if (!m_bUserResized || !out || m_nColumnCount == 0) return false;
  const std::vector<int> percents = UserResizePercents(
      m_arWidths, CurrentWidths(), m_nStretchColumn, AvailableWidth(-1, false), StretchMinimum());
  // The laid-out widths are compared with the current ones without reserving a scroll bar, unlike
  // in ApplyColumnWidths.
  bool any = false;
  for (size_t c = 0; c < percents.size(); ++c) {
    out[c] = percents[c];
    any = any || percents[c] != 100;
  }
  return any;
}

bool CNewListCtrl6::ScaleCharWidthsByUserResize(int /*unused*/, std::vector<uint32_t>* counts) {
  if (!counts || m_nColumnCount == 0) return false;
  std::vector<int> percents(static_cast<size_t>(m_nColumnCount), 100);
  if (!GetUserResizePercents(percents.data())) return false;
  std::vector<int> values(counts->begin(), counts->end());
  // The percentages cover every column, so the values are brought to the same length. Only entries
  // that `counts` already had are written back: two counts with three columns stay two.
  values.resize(percents.size(), 0);
  const bool scaled = ScaleCharCounts(values, percents);
  for (size_t c = 0; c < counts->size() && c < values.size(); ++c) {
    (*counts)[c] = static_cast<uint32_t>(values[c]);
  }
  return scaled;
}

bool CNewListCtrl6::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pHeader->viewport() && event->type() == QEvent::MouseButtonPress) {
    const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
    const int grip = std::max(2, m_pHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin));
    for (int c = 0; c < m_nColumnCount; ++c) {
      const int edge = m_pHeader->sectionViewportPosition(c) + m_pHeader->sectionSize(c);
      // A press near a divider counts, even if no drag follows. With an edge at 120 and a grip of
      // 4, x from 116 to 124 sets the flag, and ApplyColumnWidths then leaves the widths to the
      // user.
      if (std::abs(x - edge) <= grip) m_bUserResized = true;
    }
  }
  // The event is passed on, so the header still does its own dragging and click handling.
  return QAbstractScrollArea::eventFilter(watched, event);
}

void CNewListCtrl6::OnSectionResized(int /*column*/, int /*oldSize*/, int /*newSize*/) {
  // The totals band below follows the column edges.
  CopyWidthsToPanel(true);
  // The horizontal range comes from the header's total length, which has just changed. This also
  // runs for resizes made by the program.
  UpdateScrollBars();
  viewport()->update();
}

std::vector<std::string> CNewListCtrl6::Titles() const {
  std::vector<std::string> titles;
  for (int c = 0; c < m_nColumnCount; ++c) titles.push_back(GetColumnTitle(c));
  return titles;
}

std::vector<int> CNewListCtrl6::ColumnFormats() const {
  std::vector<int> formats;
  for (int c = 0; c < m_nColumnCount; ++c) formats.push_back(GetColumnFormat(c));
  return formats;
}

std::vector<int> CNewListCtrl6::CurrentWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < m_nColumnCount; ++c) widths.push_back(GetColumnWidth(c));
  return widths;
}

// Exports and printing.

bool CNewListCtrl6::ExportQuotedText(const char* path, int, const char* separator) {
  if (!path) return false;
  const std::vector<std::string> titles = Titles();
  // The source holds the address of `titles`, so that local has to live until the lines are built.
  const OwnerDataExportSource source{&titles, &m_table, m_bColorTags};
  return WriteExportLines(path, BuildQuotedExportLines(source, separator ? separator : ";"));
}

bool CNewListCtrl6::ExportText(const char* path, int, const char* separator) {
  if (!path) return false;
  const std::vector<std::string> titles = Titles();
  const OwnerDataExportSource source{&titles, &m_table, m_bColorTags};
  return WriteExportLines(path, BuildPlainExportLines(source, separator ? separator : ";"));
}

void CNewListCtrl6::PrintToDocument(controls::IPrintTarget* document, const char* title, int, int,
                                    int shrinkColumn, bool landscape, int left, int top, int right,
                                    int bottom) {
  // The source takes its titles, formats and totals from the list at this moment, but refers to
  // the table by address, so the table must not change while printing.
  if (!document) return;
  OwnerDataPrintSource source;
  source.titles = Titles();
  source.formats = ColumnFormats();
  source.table = &m_table;
  source.colorTags = m_bColorTags;
  source.iconCountColumn = m_nIconCountColumn;
  source.hasTotals = m_pColumnWnd != nullptr;
  source.totals = PanelTexts();
  source.note = m_strPrintNote;
  OwnerDataPrintJob job;
  job.title = title ? title : "";
  job.shrinkColumn = shrinkColumn;
  job.landscape = landscape;
  job.marginLeft = left;
  job.marginTop = top;
  job.marginRight = right;
  job.marginBottom = bottom;
  job.minFontSize = GetListPrintSettings().minFontSize;
  job.lineColor = GetListPrintSettings().lineColor;
  job.headerLine = GetPrintHeaderLine();
  const OwnerDataPrintLayout layout = PrintOwnerDataList(*document, source, job);
  // A landscape printout leaves the flag alone, so it keeps the answer of the last portrait one.
  if (!landscape) m_bPrintNarrowed = layout.narrowed;
}

// Metrics.

int CNewListCtrl6::GetRowHeight() {
  const int size = ListFontSize();
  const TextMetric tm = GetFontTextMetrics(size, GetDialogFontName());
  // Writes to the program-wide list style, not to this list; widths given in characters are
  // multiplied out from this value.
  GetListStyle().averageCharWidth = tm.aveCharWidth;
  return RowHeightFor(size, GetListStyle().rowSpacing,
                      {tm.height, tm.externalLeading, tm.aveCharWidth});
}

int CNewListCtrl6::UpdateIconSize() {
  const TextMetric tm = GetFontTextMetrics(ListFontSize(), GetDialogFontName());
  m_nIconSize = IconSizeFor(ListFontSize(), tm.height);
  return m_nIconSize;
}

void CNewListCtrl6::ReloadImageLists() {
  // Both lists are emptied first, so an id of 0 leaves its list without images. The icon size must
  // be updated before loading because the images are loaded at that size.
  m_rowImages.DeleteImageList();
  m_secondImages.DeleteImageList();
  UpdateIconSize();
  const unsigned bitmap = m_nPreferredBitmapId != 0 ? m_nPreferredBitmapId : m_nDefaultBitmapId;
  if (bitmap != 0) LoadThemedImageList(m_rowImages, bitmap, m_crDefaultBack, m_nIconSize);
  if (m_nSecondBitmapId != 0) {
    LoadThemedImageList(m_secondImages, m_nSecondBitmapId, m_crDefaultBack, m_nIconSize);
  }
}

void CNewListCtrl6::SetDropHighlight(int row) {
  m_nDropRow = row;
  // Repaints everything, since both the old and the new marked row change.
  viewport()->update();
}

void CNewListCtrl6::SetKeyCommand(int virtualKey, unsigned command) {
  m_keyCommands.SetValue(virtualKey, static_cast<int>(command));
}

// Geometry.

void CNewListCtrl6::LayoutHeader() {
  const int h = m_pHeader->sizeHint().height();
  // The top margin makes room for the header above the rows. It is set before the viewport width
  // is read for the header's geometry.
  setViewportMargins(0, h, 0, 0);
  m_pHeader->setGeometry(frameWidth(), frameWidth(), viewport()->width(), h);
  UpdateScrollBars();
}

void CNewListCtrl6::UpdateScrollBars() {
  const int perPage = GetCountPerPage();
  // The range is in rows: 100 rows at 10 per page give 0 to 90, so the last page ends on the last
  // row.
  verticalScrollBar()->setRange(0, std::max(0, m_nItemCount - perPage));
  verticalScrollBar()->setPageStep(perPage);
  verticalScrollBar()->setSingleStep(1);
  const int total = m_pHeader->length();
  horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(20);
  // A smaller range can pull the scroll value back, so the header takes its offset last.
  m_pHeader->setOffset(horizontalScrollBar()->value());
}

int CNewListCtrl6::RowTop(int row) const { return (row - GetTopIndex()) * m_nRowHeight; }

int CNewListCtrl6::RowAt(int y) const {
  if (y < 0 || m_nRowHeight <= 0) return -1;
  // With top row 5 and height 20, y = 45 falls into row 7. Space below the last row gives -1.
  const int row = GetTopIndex() + y / m_nRowHeight;
  return row < m_nItemCount ? row : -1;
}

int CNewListCtrl6::ColumnLeft(int column) const {
  return m_pHeader->sectionPosition(column) - horizontalScrollBar()->value();
}

void CNewListCtrl6::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutHeader();
  const QRect window(mapToGlobal(QPoint(0, 0)), size());
  // The rectangle is in screen coordinates, so a list that was moved between two resize events
  // counts as changed too.
  if (window != m_rcLastWindow) {
    m_rcLastWindow = window;
    const int cx = width();
    const int cy = height();
    // The refit is queued and runs after this resize has been handled, since it changes sections
    // and scroll ranges itself. With `this` as context, Qt drops the call if the list is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, cx, cy] {
          if (m_nColumnCount > 0 && !m_arWidths.empty()) ApplyColumnWidths(cx, cy);
        },
        Qt::QueuedConnection);
  }
}

void CNewListCtrl6::scrollContentsBy(int dx, int dy) {
  m_pHeader->setOffset(horizontalScrollBar()->value());
  // The panel scrolls sideways only, so vertical scrolling does not repaint it.
  if (controls::CColumnWnd* panel = Panel(); panel && dx != 0) {
    panel->m_nOffset = horizontalScrollBar()->value();
    panel->repaint();
  }
  (void)dy;
  viewport()->update();
}

int ReplaceOwnerDataListStandIns(QWidget* dialog) {
  if (!dialog) return 0;
  int replaced = 0;
  // findChildren returns its own list, so adding new children to the dialog inside the loop does
  // not disturb the walk.
  const auto children = dialog->findChildren<CNewListCtrl*>(Qt::FindDirectChildrenOnly);
  for (CNewListCtrl* standIn : children) {
    if (standIn->m_nStyle != 6) continue;
    auto* list = new CNewListCtrl6(dialog);
    CopyTemplateState(standIn, list);
    list->m_bAutoDelete = true;
    list->m_bMenusThroughFrame = standIn->m_bPage;
    list->m_pColumnWnd = standIn->m_pColumnWnd;
    list->InitList((GetWindowExStyle(standIn) & kLvsExCheckBoxes) != 0);
    SetWindowStyle(list, (GetWindowStyle(list) & ~win::kWsBorder) | 0x1008);
    SetWindowExStyle(list, GetWindowExStyle(list) | 0x23);
    SetDlgCtrlID(standIn, 0);
    standIn->hide();
    standIn->deleteLater();
    ++replaced;
  }
  return replaced;
}

}  // namespace ui
