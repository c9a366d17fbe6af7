#pragma once
// `CNewListCtrl3`: the owner-drawn report list. Pages put plain or tagged
// texts into its cells (colours, bold, indent, icon repetition, percentage
// bars) and mark rows as group heading, subgroup heading or separator by a
// tag in the first cell. It paints every row itself and reports cells
// without their tags to sorting, measuring, summing and printing.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/core/print_target.h"
#include "ui/controls/list_ctrl.h"
#include "ui/framework/xfont.h"

namespace controls {

class CNewListCtrl3 : public CNewListCtrl2 {
  Q_OBJECT
 public:
  explicit CNewListCtrl3(QWidget* parent);

  // The cell without its tags (list_cell_markup.h).
  std::string GetCellText(int row, int column) const override;
  // 1 for row-tag cells; otherwise the display text's width (bold for "<b>")
  // plus 1.
  int GetCellTextWidth(int row, int column) const override;
  // Sum of the column's display texts read as amounts in cents; 0 for a
  // column that is not set up.
  int64_t SumColumn(int column) const;
  // Lays the rows out on A4 pages of `document` (portrait or landscape,
  // margins in millimetres) with the book's minimum print font size and
  // rule colour. False (nothing added) for a list without rows.
  bool PrintToDocument(IPrintTarget& document, const std::string& title, int, int, int,
                       bool landscape, int left, int top, int right, int bottom,
                       int minFontSize = 8, COLORREF lineColor = 0xE6E6E6);

  // The row colour of `row` when unselected (white unless the row colour
  // mode is on).
  COLORREF RowColor(int row) const;
  // The rectangle of `row`'s check box in viewport coordinates.
  virtual QRect CheckBoxRect(int row) const;
  int CheckImageSize() const { return m_nImageSize; }

  ui::CXFont m_fontRegular;
  ui::CXFont m_fontBold;
  COLORREF m_crGroupBack;
  COLORREF m_crGroupText;
  COLORREF m_crSelectionBack;
  COLORREF m_crSelectionText;
  COLORREF m_crText = 0x1E1E1E;
  COLORREF m_crDisabledText = 0x808080;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nImageSize = 16;
  std::vector<int> m_anRowColorKeys;
  std::vector<int> m_anRowColorIndices;
  int m_bRowColors = 0;
  int m_bExtendedPalette = 0;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void OnEndColumnTrack() override;
  // Paints one row into `painter`.
  virtual void DrawItem(QPainter& painter, int row, const QRect& rowBounds) const;

  // Geometry of a row in viewport coordinates.
  QRect ColumnBounds(int column, const QRect& rowBounds) const;
  QRect IconRect(const QRect& rowBounds) const;
  QRect LabelRect(int column, const QRect& rowBounds) const;
  QRect RowRect(const QRect& rowBounds) const;
  QRect RowBounds(int row) const;
  void DrawImage(QPainter& painter, int image, int x, int y) const;
  void EnsureFonts() const;
};

// The tagged list of control `listId` of `page`: the one the skinning put in
// the template's place, else a new one in that place. Its context menu
// `menuId` (0: none) is shown as the frame's menu, its commands go to
// `page`.
CNewListCtrl3* SetUpPageTaggedList(QWidget* page, int listId, unsigned menuId);

}  // namespace controls
