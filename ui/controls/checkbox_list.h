#pragma once
// `CNewListCtrl5`: the list the program's dialogs show. It paints its rows
// with fonts that follow the program-wide list font size, a background and
// text colour per column, icons in every column, struck-through text, its
// own colour shades, and check boxes with an optional third state. Sorting,
// measuring, summing and printing are those of `CNewListCtrl3`.

#include <array>
#include <cstdint>
#include <map>

#include "ui/controls/list_tagged_ctrl.h"
#include "ui/framework/image_list.h"

namespace controls {

inline constexpr int kCheckListColumns = 100;

class CNewListCtrl5 : public CNewListCtrl3 {
  Q_OBJECT
 public:
  explicit CNewListCtrl5(QWidget* parent);

  // Three-state mode: the state stored for the row's item data (0 when
  // none); otherwise the list's check box (0 or 1).
  int GetCheckState(int row) const;
  // Three-state mode stores the state for the row's item data and flips the
  // row's check box so the row repaints and reports the change; otherwise
  // sets the check box.
  void SetCheckState(int row, int state);
  // The 14 x 14 box a click toggles.
  QRect CheckBoxRect(int row) const override;
  // Builds the two icon lists when a strip is set and they do not exist yet.
  void BuildIconLists();

  ui::CNewImageList m_iconList;
  ui::CNewImageList m_iconListSelected;
  std::array<COLORREF, kCheckListColumns> m_acrColumnBack;
  std::array<COLORREF, kCheckListColumns> m_acrColumnText;
  int m_nIconSize = 0;
  int m_nSmallStripId;
  int m_nLargeStripId;
  int m_bThreeState = 0;
  std::map<uint64_t, int> m_stateTable;
  COLORREF m_crRed = 0x0000A4;
  COLORREF m_crBlue;
  COLORREF m_crGreen = 0x209000;
  int m_nExtraStripId = 0;

 protected:
  void DrawItem(QPainter& painter, int row, const QRect& rowBounds) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool m_bIconListsBuilt = false;
};

}  // namespace controls
