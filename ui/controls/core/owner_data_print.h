#pragma once
// The printout of an owner-data list on A4 pages: the largest font size at
// which the columns fit (within the book's minimum), one column shrunk
// first when they do not, a row height between 5/4 and 3/2 of a text line
// chosen for the fewest pages, and on every page the extra header line, the
// title, "Seite %d von %d" and the column titles.

#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/controls/core/owner_data_table.h"
#include "ui/controls/core/print_target.h"

namespace ui {

// What the printout reads of the list.
struct OwnerDataPrintSource {
  std::vector<std::string> titles;
  std::vector<int> formats;  // 0 left, 1 right, 2 centred
  const CListDataTable* table = nullptr;
  bool colorTags = false;
  int iconCountColumn = -1;
  bool hasTotals = false;  // a totals panel is attached
  std::vector<std::string> totals;
  std::string note;
};

// The call's options and the book's print settings.
struct OwnerDataPrintJob {
  std::string title;
  int shrinkColumn = -1;
  bool landscape = false;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // millimetres
  int minFontSize = 8;
  platform::COLORREF lineColor = 0xE6E6E6;
  std::string headerLine;
};

// The layout the printout chose (for callers and tests).
struct OwnerDataPrintLayout {
  int fontSize = 0;
  int rowHeight = 0;
  int pageCount = 0;
  std::vector<int> widths;
  // True when a text column (the flexible one too) had to give way, so its
  // texts are cut and the list reads better in the other orientation.
  bool narrowed = false;
};

// Adds the printout to `target`; a list without rows adds nothing.
OwnerDataPrintLayout PrintOwnerDataList(controls::IPrintTarget& target,
                                        const OwnerDataPrintSource& source,
                                        const OwnerDataPrintJob& job);

// The book's print settings the lists read: the minimum print font size in
// points and the colour of rule lines. Set when a book is loaded and by the
// print options; program-wide, UI thread.
struct ListPrintSettings {
  int minFontSize = 8;
  platform::COLORREF lineColor = 0xE6E6E6;
};
ListPrintSettings& GetListPrintSettings();

// The print line colour of the book's setting index (0..3, else 0xE6E6E6).
platform::COLORREF PrintLineColorForIndex(int index);

}  // namespace ui
