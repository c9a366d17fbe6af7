#pragma once
// CValueRowSource: the cell source of a list whose rows are kept as values
// (one struct per row): a cell's text is made by the list's formatter from
// the column's type and the row, and the column whose text is the row's
// date in the long form serves the date sort directly. Rows are only
// appended, so a row's index stays its own while the list lives.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/date.h"
#include "ui/controls/core/owner_data_table.h"

namespace ui {

template <typename Row>
class CValueRowSource : public CListCellSource {
 public:
  using Formatter = std::function<std::string(int type, const Row& row)>;

  // `shownColumns` maps the table's columns to column types; the cells of
  // `dateType` (-1: none) show `Row::*date` as date.Format().
  CValueRowSource(std::vector<int> shownColumns, Formatter format, int dateType,
                  foundation::CDate Row::*date)
      : m_shownColumns(std::move(shownColumns)),
        m_format(std::move(format)),
        m_nDateType(dateType),
        m_date(date) {}

  uint32_t Add(Row row) {
    uint32_t index = 0;
    Append(index) = std::move(row);
    return index;
  }
  // A new row at the end, its index in `index`, for the caller to fill in
  // whole: after Clear the rows of before are handed out again with their
  // old values, so their memory (strings too) serves once more.
  Row& Append(uint32_t& index) {
    const size_t chunk = m_size / kChunkRows;
    const size_t slot = m_size % kChunkRows;
    if (chunk == m_chunks.size()) {
      m_chunks.emplace_back();
      m_chunks.back().reserve(kChunkRows);
    }
    std::vector<Row>& rows = m_chunks[chunk];
    if (slot == rows.size()) rows.emplace_back();
    index = static_cast<uint32_t>(m_size++);
    return rows[slot];
  }
  // Empties the list; the rows' memory stays for the next Append calls.
  void Clear() { m_size = 0; }
  bool Holds(uint32_t index) const { return index < m_size; }
  Row& At(uint32_t index) { return m_chunks[index / kChunkRows][index % kChunkRows]; }
  const Row& At(uint32_t index) const { return m_chunks[index / kChunkRows][index % kChunkRows]; }
  const std::vector<int>& ShownColumns() const { return m_shownColumns; }

  std::string CellText(uint32_t sourceRow, int column) const override {
    const int type = TypeOf(column);
    return sourceRow < m_size && type >= 0 ? m_format(type, At(sourceRow)) : std::string();
  }
  bool CellDate(uint32_t sourceRow, int column, foundation::CDate& date) const override {
    if (sourceRow >= m_size || m_nDateType < 0 || TypeOf(column) != m_nDateType) return false;
    date = At(sourceRow).*m_date;
    return true;
  }

 private:
  int TypeOf(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_shownColumns.size()
               ? m_shownColumns[static_cast<size_t>(column)]
               : -1;
  }

  std::vector<int> m_shownColumns;
  Formatter m_format;
  int m_nDateType;
  foundation::CDate Row::*m_date;
  // Rows in chunks of a fixed size, each reserved whole: appending moves no
  // row and costs one allocation per chunk rather than per few rows.
  static constexpr size_t kChunkRows = 4096;
  std::vector<std::vector<Row>> m_chunks;
  size_t m_size = 0;
};

// Makes `source` the cell source of every column of `table` unless it is
// already.
inline void AttachCellSource(CListDataTable& table, std::shared_ptr<const CListCellSource> source) {
  if (table.CellSource() == source.get()) return;
  std::vector<int> columns(static_cast<size_t>(table.GetColumnCount()));
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
  table.SetCellSource(std::move(source), columns);
}

}  // namespace ui
