#pragma once
// CMultiListCtrl: the list of the banking page, the bank-accounts page and
// the open-file dialog. It is the tagged list with its columns, keys, menu
// and widths, drawn differently: a cell may hold several lines ("\n"), the
// first in the list font and the others one point smaller; a row may show
// an icon before its first column; rows alternate between two colours
// unless the page gives a row (by its item data) a colour of its own. It
// prints itself line by line and exports itself as CSV.

#include <map>
#include <string>

#include "ui/controls/core/multiline_list_layout.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/framework/image_list.h"

namespace ui {

class CMultiListCtrl : public controls::CNewListCtrl3 {
  Q_OBJECT
 public:
  explicit CMultiListCtrl(QWidget* parent = nullptr);

  // Adds the printout to `document` (portrait or landscape, margins in
  // millimetres).
  void PrintToDocument(controls::IPrintTarget* document, const char* title, bool landscape,
                       int left, int top, int right, int bottom);
  // Asks for a file, writes the CSV file and confirms with message 138;
  // false when cancelled or the file cannot be created.
  bool ExportCsv();
  // The CSV lines with `separator` (what ExportCsv writes).
  std::vector<std::string> CsvLines(const std::string& separator) const;

  // The row colour of `itemData`; 1 = none of its own.
  unsigned long RowColorOf(uint64_t itemData) const;
  void SetRowColor(uint64_t itemData, unsigned long color) { m_rowColors[itemData] = color; }
  void ClearRowColors() { m_rowColors.clear(); }

  MultiLineColors m_colors;
  COLORREF m_crSeparator = 0xA0A0A0;
  bool m_bIcons = true;
  // The row icons' side in pixels (known once the first row is drawn).
  int IconSize() const { return m_nIconPixels; }

 protected:
  void DrawItem(QPainter& painter, int row, const QRect& rowBounds) const override;

 private:
  void BuildRowIcons() const;
  MultiLinePrintSource PrintSource() const;

  mutable CNewImageList m_rowIcons;
  mutable bool m_bIconsBuilt = false;
  mutable int m_nIconPixels = 16;
  std::map<uint64_t, unsigned long> m_rowColors;
};

}  // namespace ui
