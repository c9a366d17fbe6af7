#include "ui/controls/core/owner_data_table.h"

#include <algorithm>
#include <new>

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
  DeleteAllRows();
}

void CListDataTable::DeleteAllRows() {
  for (auto& column : m_columns) column.clear();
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
    const size_t rows = m_columns.empty() ? 0 : m_columns.front().size();
    foundation::CStringArray column(rows);
    m_columns.push_back(std::move(column));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return GetColumnCount() - 1;
}

int CListDataTable::AddRow(const char* text, int image, uint32_t itemData, uint32_t /*unused*/,
                           int position) {
  if (m_columns.empty()) return -1;
  const int k = static_cast<int>(m_columns.front().size());
  const int visible = GetRowCount();
  try {
    m_columns.front().emplace_back(text ? text : "");
    for (size_t c = 1; c < m_columns.size(); ++c) m_columns[c].emplace_back();
    m_rowImage.Add(static_cast<unsigned>(image + 1));
    m_secondImage.Add(0);
    m_rowColor.Add(0);
    m_itemData.Add(itemData);
    m_sortValue.Add(0);
    m_rowFlags.Add(0);
    if (position >= 0 && position < visible) {
      m_order.insert(m_order.begin() + position, static_cast<uint32_t>(k));
      return position;
    }
    m_order.push_back(static_cast<uint32_t>(k));
  } catch (const std::bad_alloc&) {
    // Leave the arrays aligned: drop whatever part of the row got in.
    for (auto& column : m_columns) {
      if (static_cast<int>(column.size()) > k) column.resize(static_cast<size_t>(k));
    }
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
  for (uint32_t& entry : m_order) {
    if (entry > data) --entry;
  }
  const int k = static_cast<int>(data);
  for (auto& column : m_columns) {
    if (k < static_cast<int>(column.size())) column.erase(column.begin() + k);
  }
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

const std::string& CListDataTable::CellTextRef(int visibleRow, int column) const {
  if (!IsValidColumn(column)) return EmptyText();
  const int data = GetDataRow(visibleRow);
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
  const int data = m_itemData.Find(static_cast<uint64_t>(value));
  if (data < 0) return -1;
  return m_order.Find(static_cast<uint32_t>(data));
}

bool CListDataTable::SortRows(int column, unsigned sortType, bool tieBreak) {
  if (!IsValidColumn(column)) return false;
  foundation::CDWordArray order;
  foundation::SortRowsBySortType(static_cast<int>(sortType), m_columns[static_cast<size_t>(column)],
                                 order, tieBreak ? &m_itemData : nullptr);
  // A routine that could not place every row (no memory) leaves the order.
  if (order.size() != m_order.size()) return true;
  m_order.assign(order.begin(), order.end());
  return true;
}

void CListDataTable::SortRowsBy(const std::function<bool(int, int)>& before) {
  const int n = m_columns.empty() ? m_sortValue.GetCount() : static_cast<int>(m_columns[0].size());
  try {
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
    const auto& values = m_sortValue.Items();
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)];
    });
    if (before) std::sort(rows.begin(), rows.end(), before);
    m_order.assign(rows.begin(), rows.end());
  } catch (const std::bad_alloc&) {
    // The order stays as it was.
  }
}

int CListDataTable::FindPrefix(const char* text, int column, int start) const {
  if (!IsValidColumn(column) || start < 0 || start >= GetRowCount()) return -1;
  const std::string_view wanted = text ? text : "";
  const size_t length = platform::CountCodePoints(wanted);
  for (int row = start; row < GetRowCount(); ++row) {
    const std::string& cell = CellTextRef(row, column);
    const size_t cut = platform::OffsetOfCodePoint(cell, length);
    if (platform::CountCodePoints(std::string_view(cell).substr(0, cut)) < length) continue;
    if (platform::EqualsNoCase(std::string_view(cell).substr(0, cut), wanted)) return row;
  }
  return -1;
}

const foundation::CStringArray& CListDataTable::ColumnTexts(int column) const {
  return IsValidColumn(column) ? m_columns[static_cast<size_t>(column)] : EmptyColumn();
}

}  // namespace ui
