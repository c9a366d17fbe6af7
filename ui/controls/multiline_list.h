#pragma once
// CMultiListCtrl: the list of the banking page, the bank-accounts page and
// the open-file dialog. It is the tagged list with its columns, keys, menu
// and widths, drawn differently: a cell may hold several lines ("\n"), the
// first in the list font and the others one point smaller; a row may show
// an icon before its first column; rows alternate between two colours
// unless the page gives a row (by its item data) a colour of its own. It
// prints itself line by line and exports itself as CSV.

#include <string>

#include "ui/controls/cell_text_fit.h"
#include "ui/controls/core/multiline_list_layout.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/framework/image_list.h"

namespace controls {
class CColumnWnd;
}

namespace ui {

// The row height of the two-line lists: 12 pixels scaled for the screen
// plus twice the text height and external leading of the dialog font at the
// list font size.
int GetMultiListItemHeight();

// What a CSV export came to; `path` is the file chosen, `error` the
// system's error number of a failed write.
enum class CsvExportResult { kCancelled, kWritten, kFailed };
struct CsvExport {
  CsvExportResult result = CsvExportResult::kCancelled;
  std::string path;
  int error = 0;
};

class CMultiListCtrl : public controls::CNewListCtrl3 {
  Q_OBJECT
 public:
  explicit CMultiListCtrl(QWidget* parent = nullptr);

  // Adds the printout to `document` (portrait or landscape, margins in
  // millimetres).
  void PrintToDocument(controls::IPrintTarget* document, const char* title, bool landscape,
                       int left, int top, int right, int bottom);
  // Asks for a file and writes the CSV file into it, then shows message 138
  // when it was written or the file error when not.
  CsvExport ExportCsv();
  // The CSV lines with `separator` (what ExportCsv writes).
  std::vector<std::string> CsvLines(const std::string& separator) const;

  MultiLineColors m_colors;
  COLORREF m_crSeparator = 0xA0A0A0;
  bool m_bIcons = true;
  // The row icons' side in pixels (known once the first row is drawn).
  int IconSize() const { return m_nIconPixels; }
  // The font and text line `line` of cell (`row`, `column`) is drawn with:
  // an amount (a right-aligned column) is never cut, only drawn smaller.
  controls::FittedLine ShownCellLine(int row, int column, size_t line) const;

 protected:
  void DrawItem(QPainter& painter, int row, const QRect& rowBounds) const override;

 private:
  void BuildRowIcons() const;
  // Where the lines of cell `column` are drawn in a row at `rowBounds`.
  QRect CellTextArea(int column, const QRect& rowBounds) const;
  controls::FittedLine FitCellLine(const MultiLineTextLine& line, int column, int width) const;
  MultiLinePrintSource PrintSource() const;

  mutable CNewImageList m_rowIcons;
  mutable bool m_bIconsBuilt = false;
  mutable int m_nIconPixels = 16;
};

// Puts a multi-line list in the place of list control `listId` of `page`
// (the template's control goes), with the totals band below it (the one the
// template links with the list, else control `bandId`; none for 0), context
// menu `menuId` drawn as the frame's menu, and its commands sent to `page`.
// `band` receives the band when not null. Ctrl+A on the page selects every
// row of the list.
CMultiListCtrl* SetUpPageMultiList(QWidget* page, int listId, int bandId, unsigned menuId,
                                   controls::CColumnWnd** band);

}  // namespace ui
