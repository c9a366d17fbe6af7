#pragma once
// CValueRowSource: the cell source of a list whose rows are kept as values
// (one struct per row): a cell's text is made by the list's formatter from
// the column's type and the row, and the column whose text is the row's
// date in the long form serves the date sort directly. Rows are only
// appended, so a row's index stays its own while the list lives.

#include <cstdint>
#include <deque>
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
    m_rows.push_back(std::move(row));
    return static_cast<uint32_t>(m_rows.size() - 1);
  }
  bool Holds(uint32_t index) const { return index < m_rows.size(); }
  Row& At(uint32_t index) { return m_rows[index]; }
  const std::vector<int>& ShownColumns() const { return m_shownColumns; }

  std::string CellText(uint32_t sourceRow, int column) const override {
    const int type = TypeOf(column);
    return sourceRow < m_rows.size() && type >= 0 ? m_format(type, m_rows[sourceRow])
                                                  : std::string();
  }
  bool CellDate(uint32_t sourceRow, int column, foundation::CDate& date) const override {
    if (sourceRow >= m_rows.size() || m_nDateType < 0 || TypeOf(column) != m_nDateType)
      return false;
    date = m_rows[sourceRow].*m_date;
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
  std::deque<Row> m_rows;  // appending moves no row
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
