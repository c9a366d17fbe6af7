/*
 * Holds the rows of a list as parallel arrays indexed by data row, with m_order mapping each
 * visible row to its data row. Sorting rearranges m_order and not the arrays, adding appends to
 * the arrays, and deleting closes the gap and renumbers m_order. Methods that take a visible row
 * translate it through GetDataRow, while ColumnTexts and the sorting work on data rows. A column
 * can also draw its texts from a cell source: its first `whole` texts sit in m_columns, and later
 * ones are made on first read and cached in `made`.
 */
#include "ui/controls/core/owner_data_table.h"

#include <algorithm>
#include <new>

#include "foundation/column_sort_keys.h"

#include "platform/codepage.h"
#include "platform/unicase.h"

namespace ui {

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

const foundation::CStringArray& EmptyColumn() {
  static const foundation::CStringArray empty;
  return empty;
}

template <typename T>
void EraseAt(Uni::ArrayT<T>& array, int index) {
  array.RemoveAt(index);
}

}  // namespace

void CListDataTable::DeleteAllColumns() {
  m_columns.clear();
  m_sourceColumns.clear();
  m_source.reset();
  DeleteAllRows();
}

// Columns stay, and source columns stay switched on; their cached texts go because they are keyed
// by data row.
void CListDataTable::DeleteAllRows() {
  for (auto& column : m_columns) column.clear();
  for (auto& column : m_sourceColumns) {
    column.whole = 0;
    column.made.clear();
  }
  m_sourceRow.RemoveAll();
  m_rowImage.RemoveAll();
  m_secondImage.RemoveAll();
  m_rowColor.RemoveAll();
  m_itemData.RemoveAll();
  m_sortValue.RemoveAll();
  m_rowFlags.RemoveAll();
  m_order.clear();
}

int CListDataTable::AddColumn() {
  try {
    // The new column starts with one empty text per data row, to stay aligned with the row arrays.
    foundation::CStringArray column(static_cast<size_t>(DataRowCount()));
    m_columns.push_back(std::move(column));
    m_sourceColumns.emplace_back();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return GetColumnCount() - 1;
}

int CListDataTable::AddRow(const char* text, int image, uint32_t itemData, uint32_t /*unused*/,
                           int position) {
  const int row = AddSourceRow(kNoSourceRow, image, itemData, position);
  if (row >= 0 && IsSourceColumn(0)) {
    SetCellText(row, 0, text);
  } else if (row >= 0 && text && *text) {
    // The new row is last in the arrays wherever it shows, so back() is its cell in column 0 even
    // if `position` put it further up.
    m_columns.front().back() = text;
  }
  return row;
}

// Appends the row's data at index k and enters k in m_order: at `position` if that is an existing
// visible row, else at the end. Returns the visible row, or -1 without columns or memory.
int CListDataTable::AddSourceRow(uint32_t sourceRow, int image, uint32_t itemData, int position) {
  if (m_columns.empty()) return -1;
  const int k = DataRowCount();
  const int visible = GetRowCount();
  try {
    // Source columns keep no array entry for rows past their whole part.
    for (size_t c = 0; c < m_columns.size(); ++c) {
      if (!m_sourceColumns[c].on) m_columns[c].emplace_back();
    }
    m_sourceRow.Add(sourceRow);
    // Images are stored plus one, so -1 for no image becomes 0.
    m_rowImage.Add(static_cast<unsigned>(image + 1));
    m_secondImage.Add(0);
    m_rowColor.Add(0);
    m_itemData.Add(itemData);
    m_sortValue.Add(0);
    m_rowFlags.Add(0);
    // m_order comes last, so an earlier failure leaves no visible row pointing at data that is
    // rolled back.
    if (position >= 0 && position < visible) {
      m_order.insert(m_order.begin() + position, static_cast<uint32_t>(k));
      return position;
    }
    m_order.push_back(static_cast<uint32_t>(k));
  } catch (const std::bad_alloc&) {
    // Leave the arrays aligned: drop whatever part of the row got in.
    for (size_t c = 0; c < m_columns.size(); ++c) {
      if (!m_sourceColumns[c].on && static_cast<int>(m_columns[c].size()) > k)
        m_columns[c].resize(static_cast<size_t>(k));
    }
    m_sourceRow.Items().resize(static_cast<size_t>(k));
    for (auto* a : {&m_rowImage, &m_secondImage}) a->Items().resize(static_cast<size_t>(k));
    for (auto* a : {&m_rowColor, &m_rowFlags}) a->Items().resize(static_cast<size_t>(k));
    m_itemData.Items().resize(static_cast<size_t>(k));
    m_sortValue.Items().resize(static_cast<size_t>(k));
    return -1;
  }
  return visible;
}

bool CListDataTable::DeleteRow(int visibleRow) {
  if (!IsValidRow(visibleRow)) return false;
  const uint32_t data = m_order[static_cast<size_t>(visibleRow)];
  m_order.erase(m_order.begin() + visibleRow);
  // Data rows behind the deleted one move down by one. Deleting visible row 1 from the order 2, 0,
  // 1 removes data row 0 and leaves 1, 0.
  for (uint32_t& entry : m_order) {
    if (entry > data) --entry;
  }
  const int k = static_cast<int>(data);
  for (size_t c = 0; c < m_columns.size(); ++c) {
    auto& column = m_columns[c];
    if (k < static_cast<int>(column.size())) column.erase(column.begin() + k);
    SourceColumn& source = m_sourceColumns[c];
    if (!source.on) continue;
    // `whole` must match the length of the column's array, so it shrinks when the erased text was
    // part of it.
    if (static_cast<size_t>(k) < source.whole) --source.whole;
    // The cache is keyed by data row, so it is rebuilt with the deleted row dropped and later keys
    // lowered.
    std::unordered_map<uint32_t, std::string> moved;
    for (auto& [dataRow, text] : source.made) {
      if (dataRow != data) moved.emplace(dataRow > data ? dataRow - 1 : dataRow, std::move(text));
    }
    source.made = std::move(moved);
  }
  EraseAt(m_sourceRow, k);
  EraseAt(m_rowImage, k);
  EraseAt(m_secondImage, k);
  EraseAt(m_rowColor, k);
  EraseAt(m_itemData, k);
  EraseAt(m_sortValue, k);
  EraseAt(m_rowFlags, k);
  return true;
}

int CListDataTable::GetDataRow(int visibleRow) const {
  return IsValidRow(visibleRow) ? static_cast<int>(m_order[static_cast<size_t>(visibleRow)]) : -1;
}

// The reference points into the table's storage or cache, so changes to the rows or the column can
// invalidate it. A bad row or column gives a shared empty text.
const std::string& CListDataTable::CellTextRef(int visibleRow, int column) const {
  if (!IsValidColumn(column)) return EmptyText();
  const int data = GetDataRow(visibleRow);
  if (IsSourceColumn(column))
    return data >= 0 && data < DataRowCount() ? SourceCellText(column, data) : EmptyText();
  const auto& texts = m_columns[static_cast<size_t>(column)];
  if (data < 0 || data >= static_cast<int>(texts.size())) return EmptyText();
  return texts[static_cast<size_t>(data)];
}

std::string CListDataTable::GetCellText(int visibleRow, int column) const {
  return CellTextRef(visibleRow, column);
}

bool CListDataTable::SetCellText(int visibleRow, int column, const char* text) {
  if (!IsValidColumn(column)) return false;
  const int data = GetDataRow(visibleRow);
  if (IsSourceColumn(column) && data >= 0 && data < DataRowCount()) {
    // A text set here hides the source's own until SetSourceRow replaces it, or until
    // InvalidateSourceColumn drops it for a row tied to a source row.
    SourceColumn& source = m_sourceColumns[static_cast<size_t>(column)];
    if (static_cast<size_t>(data) < source.whole) {
      m_columns[static_cast<size_t>(column)][static_cast<size_t>(data)] = text ? text : "";
    } else {
      source.made[static_cast<uint32_t>(data)] = text ? text : "";
    }
    return true;
  }
  auto& texts = m_columns[static_cast<size_t>(column)];
  if (data < 0 || data >= static_cast<int>(texts.size())) return false;
  texts[static_cast<size_t>(data)] = text ? text : "";
  return true;
}

uint32_t CListDataTable::GetRowColor(int visibleRow) const {
  return static_cast<uint32_t>(m_rowColor.GetAt(GetDataRow(visibleRow)));
}
uint64_t CListDataTable::GetItemData64(int visibleRow) const {
  return m_itemData.GetAt(GetDataRow(visibleRow));
}
uint64_t CListDataTable::GetSortValue(int visibleRow) const {
  return m_sortValue.GetAt(GetDataRow(visibleRow));
}
uint32_t CListDataTable::GetRowImage(int visibleRow) const {
  return m_rowImage.GetAt(GetDataRow(visibleRow));
}
uint32_t CListDataTable::GetSecondImage(int visibleRow) const {
  return m_secondImage.GetAt(GetDataRow(visibleRow));
}
uint32_t CListDataTable::GetRowFlags(int visibleRow) const {
  return static_cast<uint32_t>(m_rowFlags.GetAt(GetDataRow(visibleRow)));
}

namespace {
template <typename T, typename V>
bool SetRowValue(Uni::ArrayT<T>& array, int dataRow, V value) {
  // GetDataRow gives -1 for a row that does not exist, and this check turns that into false for
  // the setters.
  if (!array.IsValidIndex(dataRow)) return false;
  array.SetAt(dataRow, static_cast<T>(value));
  return true;
}
}  // namespace

bool CListDataTable::SetRowColor(int visibleRow, uint32_t color) {
  return SetRowValue(m_rowColor, GetDataRow(visibleRow), color);
}
bool CListDataTable::SetItemData64(int visibleRow, uint64_t value) {
  return SetRowValue(m_itemData, GetDataRow(visibleRow), value);
}
bool CListDataTable::SetSortValue(int visibleRow, uint64_t value) {
  return SetRowValue(m_sortValue, GetDataRow(visibleRow), value);
}
bool CListDataTable::SetRowImage(int visibleRow, uint32_t imagePlusOne) {
  return SetRowValue(m_rowImage, GetDataRow(visibleRow), imagePlusOne);
}
bool CListDataTable::SetSecondImage(int visibleRow, uint32_t imagePlusOne) {
  return SetRowValue(m_secondImage, GetDataRow(visibleRow), imagePlusOne);
}
bool CListDataTable::SetRowFlags(int visibleRow, uint32_t flags) {
  return SetRowValue(m_rowFlags, GetDataRow(visibleRow), flags);
}

int CListDataTable::FindRowByItemData(uint32_t value) const {
  // The argument is 32 bits wide, so stored item data above that range is not found. The hit is a
  // data row, which m_order.Find turns into its visible position.
  const int data = m_itemData.Find(static_cast<uint64_t>(value));
  if (data < 0) return -1;
  return m_order.Find(static_cast<uint32_t>(data));
}

bool CListDataTable::SortRows(int column, unsigned sortType, bool tieBreak) {
  if (!IsValidColumn(column)) return false;
  foundation::CDWordArray order;
  // Dates in a source column are sorted by keys taken from the source, which avoids building the
  // whole column of texts that ColumnTexts would need.
  if (IsSourceColumn(column) && tieBreak && (sortType == 2 || sortType == 6)) {
    foundation::SortRowsByDateKeysThenValue(SourceDateKeys(column), order, sortType == 2,
                                            m_itemData);
  } else {
    foundation::SortRowsBySortType(static_cast<int>(sortType), ColumnTexts(column), order,
                                   tieBreak ? &m_itemData : nullptr);
  }
  // A routine that could not place every row (no memory) leaves the order.
  if (order.size() != m_order.size()) return true;
  m_order.assign(order.begin(), order.end());
  return true;
}

void CListDataTable::SortRowsBy(const std::function<bool(int, int)>& before) {
  const int n = m_sortValue.GetCount();
  try {
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
    const auto& values = m_sortValue.Items();
    // Starting from ascending data rows and sorting stably keeps data-row order among equal sort
    // values, whatever the previous visible order was.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)];
    });
    // `before` receives data rows, not visible rows, and must be a strict weak ordering, as
    // std::sort requires.
    if (before) std::sort(rows.begin(), rows.end(), before);
    m_order.assign(rows.begin(), rows.end());
  } catch (const std::bad_alloc&) {
    // The order stays as it was.
  }
}

bool CListDataTable::SetVisibleOrder(const std::vector<uint32_t>& dataRows) {
  const size_t n = static_cast<size_t>(DataRowCount());
  if (dataRows.size() != n) return false;
  try {
    std::vector<char> seen(n, 0);
    for (const uint32_t row : dataRows) {
      // Matching length, no row out of range and none repeated together prove a permutation: with
      // three rows, 2, 0, 1 is accepted and 0, 0, 1 fails at its second entry.
      if (row >= n || seen[row]) return false;
      seen[row] = 1;
    }
    m_order.assign(dataRows.begin(), dataRows.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int CListDataTable::FindPrefix(const char* text, int column, int start) const {
  if (!IsValidColumn(column) || start < 0 || start >= GetRowCount()) return -1;
  const std::string_view wanted = text ? text : "";
  // The prefix is cut by code points, since the upper and lower case of a letter can differ in
  // UTF-8 length. An empty or null text matches the row at `start`; the search does not wrap
  // around.
  const size_t length = platform::CountCodePoints(wanted);
  for (int row = start; row < GetRowCount(); ++row) {
    const std::string& cell = CellTextRef(row, column);
    const size_t cut = platform::OffsetOfCodePoint(cell, length);
    if (platform::CountCodePoints(std::string_view(cell).substr(0, cut)) < length) continue;
    if (platform::EqualsNoCase(std::string_view(cell).substr(0, cut), wanted)) return row;
  }
  return -1;
}

// The texts come in data-row order, so a visible row has to go through GetDataRow first. For a
// source column this makes the texts still outstanding, and the array can stay shorter than the
// row count when memory runs out.
const foundation::CStringArray& CListDataTable::ColumnTexts(int column) const {
  if (!IsValidColumn(column)) return EmptyColumn();
  if (IsSourceColumn(column)) MakeWholeColumn(column);
  return m_columns[static_cast<size_t>(column)];
}

void CListDataTable::SetCellSource(std::shared_ptr<const CListCellSource> source,
                                   const std::vector<int>& columns) {
  for (const int column : columns) {
    if (!IsValidColumn(column)) continue;
    const size_t c = static_cast<size_t>(column);
    if (source && !m_sourceColumns[c].on) {
      // The texts set so far stay as the whole part.
      m_sourceColumns[c].on = true;
      m_sourceColumns[c].whole = m_columns[c].size();
    } else if (!source && m_sourceColumns[c].on) {
      // Switching the source off drops the column's texts, and it gets one empty text per row
      // again.
      m_sourceColumns[c] = SourceColumn();
      m_columns[c].assign(static_cast<size_t>(DataRowCount()), std::string());
    }
  }
  // Texts already cached stay when one source replaces another; InvalidateSourceColumn is what
  // makes the column read anew.
  m_source = std::move(source);
}

bool CListDataTable::SetSourceRow(int visibleRow, uint32_t sourceRow) {
  const int data = GetDataRow(visibleRow);
  if (!SetRowValue(m_sourceRow, data, sourceRow)) return false;
  for (size_t c = 0; c < m_columns.size(); ++c) {
    SourceColumn& source = m_sourceColumns[c];
    if (!source.on) continue;
    // A text in the whole part is replaced at once, as the array has to hold an entry there; a
    // cached one is dropped and made again on the next read.
    if (static_cast<size_t>(data) < source.whole) {
      m_columns[c][static_cast<size_t>(data)] =
          m_source ? m_source->CellText(sourceRow, static_cast<int>(c)) : std::string();
    } else {
      source.made.erase(static_cast<uint32_t>(data));
    }
  }
  return true;
}

uint32_t CListDataTable::GetSourceRow(int visibleRow) const {
  const int data = GetDataRow(visibleRow);
  return data >= 0 ? m_sourceRow.GetAt(data) : kNoSourceRow;
}

void CListDataTable::InvalidateSourceColumn(int column) {
  if (!IsSourceColumn(column)) return;
  SourceColumn& source = m_sourceColumns[static_cast<size_t>(column)];
  auto& texts = m_columns[static_cast<size_t>(column)];
  // Texts of rows without a source row could not be made again, so they move to the cache before
  // the array is cleared.
  for (size_t data = 0; data < source.whole; ++data) {
    if (m_sourceRow.GetAt(static_cast<int>(data)) == kNoSourceRow && !texts[data].empty())
      source.made[static_cast<uint32_t>(data)] = std::move(texts[data]);
  }
  texts.clear();
  source.whole = 0;
  // Rows tied to a source row lose even a text that SetCellText put there.
  std::erase_if(source.made, [this](const auto& entry) {
    return m_sourceRow.GetAt(static_cast<int>(entry.first)) != kNoSourceRow;
  });
}

bool CListDataTable::IsSourceColumn(int column) const {
  return column >= 0 && static_cast<size_t>(column) < m_sourceColumns.size() &&
         m_sourceColumns[static_cast<size_t>(column)].on;
}

// Looks in the whole part, then in the cache, then asks the source and caches the answer, so even
// this const read changes the cache. If memory runs out while caching, the cell reads as empty and
// nothing is kept, which lets a later read try again.
const std::string& CListDataTable::SourceCellText(int column, int dataRow) const {
  SourceColumn& source = m_sourceColumns[static_cast<size_t>(column)];
  if (static_cast<size_t>(dataRow) < source.whole)
    return m_columns[static_cast<size_t>(column)][static_cast<size_t>(dataRow)];
  const auto found = source.made.find(static_cast<uint32_t>(dataRow));
  if (found != source.made.end()) return found->second;
  const uint32_t sourceRow = m_sourceRow.GetAt(dataRow);
  if (!m_source || sourceRow == kNoSourceRow) return EmptyText();
  try {
    return source.made.emplace(static_cast<uint32_t>(dataRow), m_source->CellText(sourceRow, column))
        .first->second;
  } catch (const std::bad_alloc&) {
    return EmptyText();
  }
}

void CListDataTable::MakeWholeColumn(int column) const {
  SourceColumn& source = m_sourceColumns[static_cast<size_t>(column)];
  auto& texts = m_columns[static_cast<size_t>(column)];
  const size_t rows = static_cast<size_t>(DataRowCount());
  try {
    texts.reserve(rows);
    while (texts.size() < rows) {
      const size_t data = texts.size();
      // Copies the text before its cache entry is erased below, as SourceCellText returns a
      // reference into the cache.
      texts.push_back(SourceCellText(column, static_cast<int>(data)));
      // Raised with every text, so the column stays consistent if memory runs out midway.
      source.whole = texts.size();
      source.made.erase(static_cast<uint32_t>(data));
    }
  } catch (const std::bad_alloc&) {
    // The rest stays to be made cell by cell.
  }
}

std::vector<uint32_t> CListDataTable::SourceDateKeys(int column) const {
  // As MakeDateSortKeys: a text that does not parse takes the key of the
  // nearest row above that did. The key of a date's text depends only on
  // the date, so each date's text is made and read once; texts that do not
  // parse are read in turn like any other text.
  const SourceColumn& source = m_sourceColumns[static_cast<size_t>(column)];
  const int rows = DataRowCount();
  std::vector<uint32_t> keys;
  keys.reserve(static_cast<size_t>(rows));
  std::unordered_map<uint64_t, int64_t> keyOfDate;  // -1: the text does not parse
  foundation::CDate parsed;
  foundation::CDate date;
  for (int data = 0; data < rows; ++data) {
    const uint32_t sourceRow = m_sourceRow.GetAt(data);
    // A text in the array or cache may have been set through SetCellText and then need not match
    // the source's date.
    const bool ownText = static_cast<size_t>(data) < source.whole ||
                         source.made.count(static_cast<uint32_t>(data)) != 0;
    int64_t key = -1;
    if (!ownText && m_source && sourceRow != kNoSourceRow &&
        m_source->CellDate(sourceRow, column, date) && date.GetYear() >= 0 &&
        date.GetYear() < 0x10000 && date.GetMonth() >= 0 && date.GetMonth() < 0x100) {
      // Bit 32 keeps an empty date apart from another date with the same packed value.
      const uint64_t packed = date.GetPacked() | (date.IsEmpty() ? uint64_t{1} << 32 : 0);
      auto found = keyOfDate.find(packed);
      if (found == keyOfDate.end()) {
        foundation::CDate fresh;
        const int64_t fromText =
            fresh.ParseText(date.Format()) ? std::max(fresh.GetYmdValue(), 0) : -1;
        found = keyOfDate.emplace(packed, fromText).first;
      }
      key = found->second;
    }
    if (key >= 0) {
      const uint32_t ymd = static_cast<uint32_t>(key);
      // `parsed` must follow the cached key as well, since a later text that does not parse takes
      // its key from there: 20240105 sets day 5, month 1, year 2024.
      parsed.Set(static_cast<int>(ymd % 100), static_cast<int>(ymd / 100 % 100),
                 static_cast<int>(ymd / 10000));
      keys.push_back(ymd);
      continue;
    }
    parsed.ParseText(SourceCellText(column, data));
    keys.push_back(static_cast<uint32_t>(std::max(parsed.GetYmdValue(), 0)));
  }
  return keys;
}

}  // namespace ui
