#pragma once
// The data behind an owner-data list: the cell texts column by column, a
// few attributes per row and the visible order, which maps the rows the user
// sees (visible rows, the list's item indexes) to the rows as they were
// added (data rows, kept dense when rows are deleted). Sorting rewrites the
// visible order only; texts never move.
//
// Long lists hand their texts to a cell source instead: the cells of its
// columns are made the first time they are read (painting reads the rows on
// screen), and a date sort reads the source's dates instead of texts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/column_sort.h"
#include "foundation/containers_dword.h"
#include "foundation/containers_string.h"
#include "foundation/date.h"
#include "foundation/uni_array.h"

namespace ui {

// Row flag bits.
inline constexpr uint32_t kRowBold = 0x1;
inline constexpr uint32_t kRowStrikeOut = 0x2;
inline constexpr uint32_t kRowColorMask = 0x3C;  // colour index 0..15, bits 2-5
inline constexpr int kRowColorShift = 2;
inline constexpr uint32_t kRowCheckMask = 0xC0;  // check state 0..2, bits 6-7
inline constexpr int kRowCheckShift = 6;
inline constexpr uint32_t kRowIndented = 0x100;
// Source row of a row that has none.
inline constexpr uint32_t kNoSourceRow = 0xFFFFFFFFu;

// Where the texts of a table's source columns come from. Each row names its
// row in the source; the source answers for that row whatever the table
// does with it meanwhile (sorting, deleting other rows).
class CListCellSource {
 public:
  virtual ~CListCellSource() = default;
  // The text of `column` for the source's row `sourceRow`.
  virtual std::string CellText(uint32_t sourceRow, int column) const = 0;
  // The date whose Format() is the text of that cell, for a date sort
  // without texts; false when the cell shows no such date text.
  virtual bool CellDate(uint32_t sourceRow, int column, foundation::CDate& date) const {
    (void)sourceRow, (void)column, (void)date;
    return false;
  }
};

class CListDataTable {
 public:
  // Deletes every column, all per-row arrays and the visible order.
  void DeleteAllColumns();
  // Empties every column and per-row array and the visible order; the
  // columns stay.
  void DeleteAllRows();
  // Appends a column with one empty text per row; its index, or -1 (nothing
  // added) when memory runs out.
  int AddColumn();

  // Adds data row k (the current row count) with `text` in column 0, empty
  // texts elsewhere, row image image + 1 and item data {value, 0}. With 0 <=
  // position < row count the row is shown at that position (returned);
  // otherwise it is appended and the former row count is returned. -1
  // without any column or when memory runs out.
  int AddRow(const char* text, int image, uint32_t itemData, uint32_t unused, int position);
  // Like AddRow, but the row's texts in the source columns come from the
  // source's row `sourceRow`, and other columns start empty.
  int AddSourceRow(uint32_t sourceRow, int image, uint32_t itemData, int position);

  // Takes the texts of `columns` from `source` from now on: a cell of those
  // columns shows the text set into it, else (once its row names a source
  // row) the source's text. The rows stay; cells already set keep their
  // texts. A null source turns the columns back into plain ones, empty.
  void SetCellSource(std::shared_ptr<const CListCellSource> source,
                     const std::vector<int>& columns);
  // Points the row at the source's row `sourceRow`; its cells in the source
  // columns show that row's texts. False outside the table.
  bool SetSourceRow(int visibleRow, uint32_t sourceRow);
  uint32_t GetSourceRow(int visibleRow) const;
  const CListCellSource* CellSource() const { return m_source.get(); }
  // Forgets the texts of `column` made from the source (after the source's
  // values changed); rows without a source row keep theirs.
  void InvalidateSourceColumn(int column);
  // Removes the visible row and its data row; later data rows move up by
  // one. False for a row outside the table.
  bool DeleteRow(int visibleRow);

  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetRowCount() const { return m_order.GetCount(); }
  bool IsValidRow(int visibleRow) const { return visibleRow >= 0 && visibleRow < GetRowCount(); }
  bool IsValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
  // The data row shown as `visibleRow`, -1 outside the table.
  int GetDataRow(int visibleRow) const;

  // The stored text, tags included; empty for a row or column outside.
  std::string GetCellText(int visibleRow, int column) const;
  // A reference to the stored text (the empty text outside the table), for
  // painting without copies.
  const std::string& CellTextRef(int visibleRow, int column) const;
  // Replaces the text (null stores the empty text); false outside the table.
  bool SetCellText(int visibleRow, int column, const char* text);

  // Per-row values of a visible row; 0 outside the table.
  uint32_t GetRowColor(int visibleRow) const;
  uint64_t GetItemData64(int visibleRow) const;
  uint64_t GetSortValue(int visibleRow) const;
  uint32_t GetRowImage(int visibleRow) const;     // image + 1, 0 = none
  uint32_t GetSecondImage(int visibleRow) const;  // image + 1, 0 = none
  uint32_t GetRowFlags(int visibleRow) const;
  // Setters of a visible row; false (nothing changed) outside the table.
  bool SetRowColor(int visibleRow, uint32_t color);
  bool SetItemData64(int visibleRow, uint64_t value);
  bool SetSortValue(int visibleRow, uint64_t value);
  bool SetRowImage(int visibleRow, uint32_t imagePlusOne);
  bool SetSecondImage(int visibleRow, uint32_t imagePlusOne);
  bool SetRowFlags(int visibleRow, uint32_t flags);

  // The visible row of the first data row whose item data is {value, 0};
  // -1 when none.
  int FindRowByItemData(uint32_t value) const;

  // Orders the rows by the cells of `column` as sort type `sortType` says;
  // with `tieBreak` equal keys follow the item data and type 5 is
  // descending. False (order unchanged) for a column outside the table.
  bool SortRows(int column, unsigned sortType, bool tieBreak);
  // Orders the data rows, first by sort value, then by `before` (true when
  // the first data row must come before the second; not stable).
  void SortRowsBy(const std::function<bool(int, int)>& before);
  // Shows the data rows in the order `dataRows` (a permutation of all data
  // rows); false, order unchanged, for anything else.
  bool SetVisibleOrder(const std::vector<uint32_t>& dataRows);
  // First visible row at or after `start` whose cell in `column` begins with
  // `text` ignoring case (tags count as text); -1 when none. No wrap-around.
  int FindPrefix(const char* text, int column, int start) const;

  // The texts of one column in data-row order (for measuring and sorting).
  const foundation::CStringArray& ColumnTexts(int column) const;
  const foundation::CMyDWordArray& VisibleOrder() const { return m_order; }

 private:
  // A source column holds the texts of data rows [0, whole) in its array
  // (all of them after ColumnTexts) and those of later rows in `made`.
  struct SourceColumn {
    bool on = false;
    size_t whole = 0;
    std::unordered_map<uint32_t, std::string> made;
  };
  int DataRowCount() const { return m_rowImage.GetCount(); }
  bool IsSourceColumn(int column) const;
  // The text of a source column's cell, made and kept on first use.
  const std::string& SourceCellText(int column, int dataRow) const;
  // Makes every text of a source column, so its array holds all rows.
  void MakeWholeColumn(int column) const;
  // Date keys of a source column for the date sort, as MakeDateSortKeys
  // would read them from the texts.
  std::vector<uint32_t> SourceDateKeys(int column) const;

  mutable std::vector<foundation::CStringArray> m_columns;
  mutable std::vector<SourceColumn> m_sourceColumns;
  std::shared_ptr<const CListCellSource> m_source;
  Uni::ArrayT<uint32_t> m_sourceRow;
  Uni::ArrayT<unsigned int> m_rowImage;
  Uni::ArrayT<unsigned int> m_secondImage;
  Uni::ArrayT<unsigned long> m_rowColor;
  foundation::ItemDataArray m_itemData;
  Uni::ArrayT<uint64_t> m_sortValue;
  Uni::ArrayT<unsigned long> m_rowFlags;
  foundation::CMyDWordArray m_order;
};

}  // namespace ui
