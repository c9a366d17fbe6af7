#pragma once
// `CNewListCtrl2`: the base of the program's report lists. It adds to the
// plain tree-view list what every list shares: columns with sort types and
// computed ("laid-out") widths, fitting of the columns to the window,
// sorting by a click on a column header, a context menu, keys that become
// commands of the parent, selection notifications, and the coupling with a
// totals panel (`CColumnWnd`) below the list.
//
// Subclasses change what a cell means through GetCellText and
// GetCellTextWidth; sorting, measuring, summing and printing go through them.

#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/core/list_key_commands.h"
#include "ui/framework/image_list.h"
#include "ui/framework/skin_controls.h"

namespace controls {

class CColumnWnd;

// Column formats.
inline constexpr int kLvcfmtLeftFormat = 0;
inline constexpr int kLvcfmtRightFormat = 1;
inline constexpr int kLvcfmtCenterFormat = 2;

class CNewListCtrl2 : public ui::CNewListCtrl {
  Q_OBJECT
 public:
  explicit CNewListCtrl2(QWidget* parent);
  ~CNewListCtrl2() override;

  // --- Columns
  // Sets the number of columns: the panel's count follows and its first
  // `count` texts are cleared; sort types and laid-out widths start at 0;
  // surplus columns go, missing ones are appended empty and left-aligned.
  virtual void SetColumnCount(int count);
  // Title, format (kLvcfmt*) and sort type of `column`; the panel's
  // alignment follows. False for a column that does not exist.
  bool SetColumn(int column, const std::string& title, int format, int sortType);
  // Titles from the translated strings firstId + i; a missing string keeps
  // the column as it is.
  void SetColumnTitlesFromStrings(unsigned firstId);
  int GetColumnCount() const { return m_nColumnCount; }
  std::string GetColumnTitle(int column) const;
  int GetColumnFormat(int column) const;
  int GetSortType(int column) const;
  int GetColumnWidth(int column) const;
  // Laid-out widths from the widest of title + 20, every cell + 20 and the
  // panel's text followed by "XX"; `fill` is the column that takes spare
  // width (-1: spread in proportion). Then the columns are fitted.
  void AutoSizeColumns(int fill);
  // Laid-out widths from character counts (one per column); null counts
  // means AutoSizeColumns.
  void SetColumnCharWidths(int fill, const int* counts);
  // The same from a vector; an empty vector does nothing.
  void SetColumnCharWidthsFromArray(int fill, const std::vector<int>& counts);
  // Laid-out widths from the sample texts "a" and "0000000.00 EUR".
  void SetColumnWidthsFromSamples();
  // Turns the user's column widths back into character counts (see
  // list_column_fit.h). Returns whether any width departed; an empty
  // `counts` gives false.
  bool ScaleCharWidthsByUserResize(int unused, std::vector<int>& counts);
  // The ratios of the user's widths to the fitted ones; false without
  // columns, widths or a resize by the user.
  bool GetColumnResizeRatios(std::vector<int>& ratios) const;
  // Fits the laid-out widths to an area cx wide (negative: the client
  // area); nothing once the user resized a column.
  void ApplyColumnWidths(int cx, int cy);

  // --- Rows and cells
  // Inserts a row at `position` (-1: at the end); returns its index.
  int AddItem(const std::string& text, int image, int position = -1);
  bool SetCellText(int row, int column, const std::string& text);
  // The stored text of a cell (at most 1023 characters); "" outside.
  std::string QueryItemText(int row, int column) const;
  int GetSubItemImage(int row, int column) const;
  int GetItemImage(int row) const;
  bool SetSubItemImage(int row, int column, int image);
  uint64_t GetItemData(int row) const;
  bool SetItemData(int row, uint64_t data);
  // The first row whose item data is `value`; -1 when none.
  int FindItemByData(uint64_t value) const;
  int GetItemCount() const;
  bool DeleteItem(int row);
  void DeleteAllItems();
  bool IsRowSelected(int row) const;
  // The selected rows, top to bottom.
  std::vector<int> GetSelectedRows() const;
  // The first selected row after *position (from row 0 when `position` is
  // null); stored through `position`; -1 when none.
  int GetNextSelected(int* position) const;
  // Makes `row` the only selected and focused row; a negative row clears
  // selection and focus.
  void SelectOnlyItem(int row);
  // Scrolls `row` into view when needed, then SelectOnlyItem.
  void SelectAndShowItem(int row);
  // The list-view check boxes.
  void SetCheckBoxes(bool on) { m_bCheckBoxes = on; }
  bool HasCheckBoxes() const { return m_bCheckBoxes; }
  int GetListCheck(int row) const;
  // Sets the list-view check state (0 or 1) of `row` and reports the change.
  void SetListCheck(int row, int state);

  // --- Images and style
  // Small 16 x 16 images from bitmap `bitmapId`; 0 removes them.
  bool LoadSmallImageList(unsigned bitmapId);
  // cx x cy images from bitmap `bitmapId` for the icon view; a bitmap of
  // another height is first stretched to height cy, keeping its aspect
  // ratio. False, and no images, when the bitmap cannot be loaded.
  bool LoadNormalImageList(unsigned bitmapId, int cx, int cy);
  void EnableFullRowSelect();

  // --- Cells as subclasses see them
  virtual std::string GetCellText(int row, int column) const;
  virtual int GetCellTextWidth(int row, int column) const;

  // The column titles and then every row (cells as GetCellText gives them,
  // set-up columns only, in the order shown) as text lines: quoted CSV or
  // plain with `separator`.
  std::vector<std::string> GetTextLines(const std::string& separator, bool quoted) const;
  // Writes GetTextLines to `path` (Windows-1252, CR LF); false, with no
  // file left, when it cannot be created.
  bool ExportText(const std::string& path, const std::string& separator, bool quoted) const;

  // Sorts the rows by `column` (a header click).
  void SortByColumn(int column);
  // The totals panel of this library attached to the list, or null.
  CColumnWnd* Panel() const;

  // Members the pages set directly.
  int m_bFrameMenu = 0;
  ui::CNewImageList m_imageList;
  int m_nColumnCount = 0;
  std::vector<int> m_aSortTypes;
  std::vector<int> m_aColumnWidths;  // laid out
  std::vector<int> m_aFormats;
  int m_nFillColumn = -1;
  int m_nSortColumn = 0;
  int m_bFirstColumnIndent = 0;
  unsigned m_nContextMenuId = 0;
  QWidget* m_pCommandTarget = nullptr;
  int m_bIndexTieBreak = 1;
  int m_bDragRepaint = 0;
  ListKeyCommands m_keys;
  int m_bUserResized = 0;
  QRect m_rcWindow;

 signals:
  // A row became selected (the row) or lost the selection (-1).
  void rowSelectionChanged(int row, int controlId);
  // Some state of `row` changed.
  void rowStateChanged(int row, int controlId);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The user finished dragging a column divider.
  virtual void OnEndColumnTrack() {}
  // Copies the widths into the panel; repaints it when `repaintPanel`.
  void CopyWidthsToPanel(const std::vector<int>& widths, bool repaintPanel);
  QTreeWidgetItem* Row(int row) const;
  // Posts the state-change notification of `row`.
  void PostRowStateChanged(int row);

 private:
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void AfterLaidOut();
  bool HitsDivider(int x) const;
  void UpdateRowIcon(QTreeWidgetItem* item, int column);
  void UpdateRowIcons();

  bool m_bCheckBoxes = false;
  bool m_bTracking = false;
  bool m_bSorting = false;
};

// Puts `list` in the place of control `listId` of `page`: the template's
// control (a stand-in list made by the skinning, or any other) goes, and
// `list` takes over its id, geometry, totals panel and page flag; without
// such a control `list` only gets the id. Sends the list's context menu
// `menuId` as the frame's menu and its commands to `page`.
void PutListInPlace(QWidget* page, int listId, CNewListCtrl2* list, unsigned menuId);

}  // namespace controls
