#pragma once
// CNewListCtrl6: the list of the program's long lists (bookings, journal,
// reports). It keeps every text and row attribute in its CListDataTable and
// paints only the rows in view, so filling means appending to the table and
// sorting means rewriting the visible order, however many rows there are.
// Header clicks sort by the column's sort type, typing finds rows by the
// sort column, keys and right clicks become commands for the page, and the
// column widths follow the window until the user drags a divider.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/containers_small.h"
#include "ui/controls/core/owner_data_table.h"
#include "ui/controls/core/print_target.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/image_list.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/xfont.h"

namespace controls {
class CColumnWnd;
}

namespace ui {

// Column formats.
inline constexpr int kLvcfmtLeft = 0;
inline constexpr int kLvcfmtRight = 1;
inline constexpr int kLvcfmtCenter = 2;
// Menu id that hands a right click to the parent instead of a menu.

class CNewListCtrl6 : public QAbstractScrollArea, public ISkinnable {
  Q_OBJECT
 public:
  explicit CNewListCtrl6(QWidget* parent = nullptr);
  ~CNewListCtrl6() override;

  void ApplySkin(const SkinSettings& settings) override;
  // Takes the place of the dialog item `id` of `parent` (its geometry, id
  // and style; the check-box extended style turns the check boxes on) and
  // sets the list font. False when there is no such item.
  bool SubclassDlgItem(int id, QWidget* parent);
  // Sets up the list on its own widget (no template item): owner-data flag,
  // list font.
  void InitList(bool checkBoxes);

  // Columns.
  void SetColumnCount(int count);
  int GetColumnCount() const { return m_nColumnCount; }
  bool SetColumn(int column, const char* title, int format, unsigned sortType);
  bool SetColumnById(int column, unsigned stringId, int format, unsigned sortType);
  std::string GetColumnTitle(int column) const;
  int GetColumnFormat(int column) const;
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

  // Rows (visible rows). Pages add rows through the table and then call
  // SetItemCountEx with the row count.
  CListDataTable& Table() { return m_table; }
  const CListDataTable& Table() const { return m_table; }
  void SetItemCountEx(int count);
  int GetItemCount() const { return m_nItemCount; }
  bool DeleteRow(int row);
  std::string GetRawCellText(int row, int column) const;
  // The stored text; with the colour-tag flag without the colour tags.
  std::string GetCellText(int row, int column) const;
  uint32_t GetItemData(int row) const;
  void SetItemTag(int row, int image);
  void SetSecondImage(int row, int image);
  void SetRowFlags(int row, uint32_t flags);
  uint32_t GetRowFlags(int row) const { return m_table.GetRowFlags(row); }
  void SetCheckState(int row, int state);
  int GetCheckState(int row) const;
  bool IsRowIndented(int row) const;
  void ToggleCheck(int row);
  // Sum of the column's cells (all rows or the selected ones) read without
  // "," and "." (amounts add up in cents).
  int64_t SumColumn(int column, bool selectedOnly) const;

  // Selection and scrolling.
  void SelectRow(int row);
  bool IsRowSelected(int row) const;
  void SetRowSelected(int row, bool selected);
  int GetFocusedRow() const { return m_nFocus; }
  int GetSelectionMark() const { return m_nSelectionMark; }
  void EnsureRowVisible(int row, bool select);
  int GetNextSelected(int* position) const;
  int GetTopIndex() const;
  int GetCountPerPage() const;

  // Sorting and type-ahead.
  void SortByFirstColumn();
  // What a click on the column's header does.
  void SortByColumn(int column);
  int GetSortColumn() const { return m_nSortColumn; }
  // The row the typed text finds from `start` (the type-ahead's answer).
  int FindTypedText(const std::string& text, int start) const;

  // Column widths.
  void SetColumnCharWidths(int stretchColumn, const int* widths);
  void SetColumnCharWidthsFromArray(int stretchColumn, const std::vector<uint32_t>* counts);
  void FitColumnsToContent();
  // Lays every column out as wide as its title and its widest cell need in the list's fonts
  // (image and margins included) and lets `stretchColumn` take the room left in the window or
  // give up what is missing. Measures every cell: for the short lists of dialogs.
  void FitColumnsToTexts(int stretchColumn);
  // Widens every laid-out column to at least the width its title needs.
  void WidenToTitles();
  void ApplyColumnWidths(int cx, int cy);
  bool ScaleCharWidthsByUserResize(int unused, std::vector<uint32_t>* counts);
  bool GetUserResizePercents(int* out);
  bool IsUserResized() const { return m_bUserResized; }
  const std::vector<int>& LaidOutWidths() const { return m_arWidths; }

  // Exports and printing.
  bool ExportQuotedText(const char* path, int unused, const char* separator);
  bool ExportText(const char* path, int unused, const char* separator);
  void PrintToDocument(controls::IPrintTarget* document, const char* title, int unused1,
                       int unused2, int shrinkColumn, bool landscape, int left, int top, int right,
                       int bottom);
  // True when the last portrait printout had to narrow its text columns.
  bool PrintNarrowedInPortrait() const { return m_bPrintNarrowed; }

  // Row metrics (program-wide list style).
  static int GetRowHeight();
  int RowHeight() const { return m_nRowHeight; }
  int UpdateIconSize();
  void ReloadImageLists();
  int IconSize() const { return m_nIconSize; }
  int CheckBoxSize() const { return m_nCheckSize; }
  // The row drawn with the drop mark along its top (-1 = none).
  void SetDropHighlight(int row);

  // Key commands: a key code (Windows virtual-key numbering) that posts a
  // command to the parent.
  void SetKeyCommand(int virtualKey, unsigned command);

  // Public settings (pages set them after subclassing).
  CXFont m_font;
  bool m_bOwnerData = false;
  bool m_bCheckBoxes = false;
  bool m_bThreeState = false;
  bool m_bColorTags = false;
  bool m_bTieBreak = false;
  bool m_bPrintNarrowed = false;
  CColumnWnd* m_pColumnWnd = nullptr;
  COLORREF m_crDefaultBack = 0xFFFFFF;
  COLORREF m_crDefaultText = 0x141414;
  std::vector<unsigned> m_arSortTypes;
  std::vector<COLORREF> m_arColumnBack;
  std::vector<COLORREF> m_arColumnText;
  int m_nStretchColumn = -1;
  unsigned m_nDefaultBitmapId = 0;
  unsigned m_nPreferredBitmapId = 0;
  unsigned m_nSecondBitmapId = 0;
  unsigned m_nMenuId = 0;
  bool m_bMenusThroughFrame = false;
  QWidget* m_pCommandTarget = nullptr;
  unsigned m_nCopyCommand = 0;
  unsigned m_nPasteCommand = 0;
  bool m_bUpdate = true;
  int m_nStrikeOutColumn = -1;
  int m_nSecondImageColumn = -1;
  int m_nIconCountColumn = -1;
  std::string m_strPrintNote;

 signals:
  // A row's selected state changed: the row when it became selected, -1
  // when it lost the selection; `id` the control id.
  void RowSelectionChanged(int row, int id);
  // Some state of a row changed (selection: as above, else the row).
  void RowStateChanged(int row, int id);
  // A right click with the menu id ui::kPageBuiltMenu, at `globalPos`.
  void ContextMenuAsked(int id, QPoint globalPos);
  // A row was double-clicked.
  void RowDoubleClicked(int row, int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Notes when the user starts to drag a column divider of the header.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class OwnerDataRowPainter;
  void Refresh();
  void RepaintRow(int row);
  void UpdateScrollBars();
  void LayoutHeader();
  int RowAt(int y) const;
  int RowTop(int row) const;
  int ColumnLeft(int column) const;
  void SetSelection(int row, bool selected);
  void ClearSelection();
  void MoveFocus(int row, Qt::KeyboardModifiers modifiers);
  bool HandleCommandKey(QKeyEvent* event);
  void ShowContextMenu(const QPoint& pos);
  void OnSectionResized(int column, int oldSize, int newSize);
  std::vector<std::string> Titles() const;
  // The attached panel when it is the library's totals panel, else null.
  controls::CColumnWnd* Panel() const;
  std::vector<std::string> PanelTexts() const;
  void CopyWidthsToPanel(bool repaint);
  std::vector<int> ColumnFormats() const;
  std::vector<int> CurrentWidths() const;
  int AvailableWidth(int cx, bool reserveScrollBar) const;
  // The narrowest the stretch column gets in a narrow window: its title's width.
  int StretchMinimum() const;

  CListDataTable m_table;
  QHeaderView* m_pHeader = nullptr;
  QStandardItemModel m_headerModel;
  int m_nItemCount = 0;
  int m_nColumnCount = 0;
  int m_nSortColumn = -1;
  bool m_bUserResized = false;
  QRect m_rcLastWindow;
  std::vector<int> m_arWidths;
  std::vector<char> m_selected;
  int m_nFocus = -1;
  int m_nAnchor = -1;
  int m_nSelectionMark = -1;
  int m_nRowHeight = 20;
  int m_nIconSize = 16;
  int m_nCheckSize = 16;
  CNewImageList m_iconCountImages;
  CNewImageList m_secondImages;
  CNewImageList m_rowImages;
  CNewImageList m_checkImages;
  int m_nDropRow = -1;
  foundation::CIdValueMap m_keyCommands;
  std::string m_strTyped;
  QElapsedTimer m_typedTimer;
};

// Puts an owner-data list in place of every skinned stand-in of one among
// `dialog`'s children, taking over its id, geometry, style, totals panel
// and page flag. Returns how many were replaced.
int ReplaceOwnerDataListStandIns(QWidget* dialog);

}  // namespace ui
