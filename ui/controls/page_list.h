#pragma once
// What every list page of the main window does with its list the same way:
// setting the list up from the page template, the column widths kept per
// page, the selected rows, the totals band under the list and the CSV
// export. A page keeps only its columns, rows and commands.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace foundation {
class CDate;
}

namespace ui {
class CNewListCtrl6;
}

namespace controls {

class CColumnWnd;
class CNewListCtrl2;

struct PageList {
  ui::CNewListCtrl6* list = nullptr;
  CColumnWnd* band = nullptr;  // nullptr when the page has no band below the list
};

// Finds the list control `listId` of `page` (creating it when the template has none) and the
// band below it (the list's own, else control `bandId` attached below the list; none for
// `bandId` 0), and sends the list's colour tags, context menu `menuId` and commands through the
// frame to `page`.
PageList SetUpPageList(QWidget* page, int listId, int bandId, unsigned menuId);

// The selected rows of `list` in display order; none for a null list.
std::vector<int> SelectedRows(const ui::CNewListCtrl6* list);
// The item data (record ids) of all rows in display order; none for a null list.
std::vector<uint32_t> ListedIds(const ui::CNewListCtrl6* list);
// The item data (record ids) of the selected rows in display order.
std::vector<uint32_t> SelectedIds(const ui::CNewListCtrl6* list);
// The selected row with the smallest display position, -1 when none.
int FirstSelectedRow(const ui::CNewListCtrl6* list);
// Selects exactly `row` and scrolls it into view (nothing for a null list).
void SelectOnly(ui::CNewListCtrl6* list, int row);
// Selects exactly the rows whose item data is in `ids` (a selection kept across a refill or
// a sort) and scrolls the first of them into view; the first such row, -1 when none.
int SelectIds(ui::CNewListCtrl6* list, const std::vector<uint32_t>& ids);
// Deletes every row whose item data is one of `ids` (records deleted).
void DeleteRowsOfIds(ui::CNewListCtrl6* list, const std::vector<int32_t>& ids);

// Moves the shared period to the month of `date` when `date` is set and lies
// outside the period (a booking stored outside the period the page shows);
// true when the period moved.
bool MovePeriodToMonthOf(const foundation::CDate& date);

// Writes `texts` into the cells of the totals band, one per column from the first, and paints
// the band at once; nothing without a band.
void ShowTotals(CColumnWnd* band, const std::vector<std::string>& texts);

// Asks for a CSV file (proposing `fileName`) and writes the rows of `list` into it, separated
// as the program settings say ("Trennzeichen" 1: semicolon, else tab); the end is reported by
// ExportCsvAndReport. False when the user cancelled or the file could not be written.
bool ExportListAsCsv(ui::CNewListCtrl6& list, const std::string& fileName,
                     bool confirmSuccess = false);

// Runs `write`, the export of a list into the file `path`, and tells the user how it ended:
// a failure as the file error of `path` with the system's reason (errno as `write` left it, an
// input/output error when it left none); a written file with message 138 "CSV-Datei wurde
// erfolgreich erstellt" when `confirmSuccess`. True when the file was written.
bool ExportCsvAndReport(const std::string& path, const std::function<bool()>& write,
                        bool confirmSuccess);

// The column widths of one list page, in characters, kept per page under a list number
// ("ListWidth<n>" of the computer's settings). The stored widths are indexed by column type;
// the page shows a subset of the types in its own order.
class PageColumnWidths {
 public:
  // Reads the widths stored under `listNumber` (`defaults` where none is stored) and picks
  // those of the column types in `shown`.
  void Load(int listNumber, const std::vector<int>& defaults, const std::vector<int>& shown);
  // The widths of the shown columns in their order.
  const std::vector<int>& Shown() const { return shown_; }
  // Sets the width of column type `type`, stored and shown.
  void SetWidth(int type, int width);
  // Stores the widths back when the user resized a column of `list`; true when stored.
  bool Keep(ui::CNewListCtrl6& list);
  bool Keep(CNewListCtrl2& list);

 private:
  // Stores `counts`, the new widths of the shown columns.
  bool Store(const std::vector<int>& counts);

  int list_ = 0;
  std::vector<int> stored_;
  std::vector<int> shownTypes_;
  std::vector<int> shown_;
};

}  // namespace controls
