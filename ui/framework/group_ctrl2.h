#pragma once
// `CGroupCtrl2`: the command column of a dialog bar, built from a menu
// resource: every top-level popup a heading, its commands rows with an icon,
// each heading's rows framed in a rounded box tinted by their group. A press
// on an enabled row posts its command to the nearest command target above
// the bar; the idle pass enables and disables the rows. When the bar gives
// it less height than it needs (the cut flag), it draws compact rows with
// smaller fonts. The row under the cursor is hot until the cursor next
// moves over the control or another page is marked; the row of the shown
// page is drawn marked. The arithmetic lives in group_bar_layout.h.

#include <QWidget>
#include <vector>

#include "platform/colorref.h"
#include "ui/controls/core/group_bar_layout.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/dialog_bar_layout.h"
#include "ui/framework/image_list.h"

namespace ui {

using platform::COLORREF;

class CGroupCtrl2 : public QWidget {
  Q_OBJECT
 public:
  explicit CGroupCtrl2(QWidget* parent = nullptr);
  ~CGroupCtrl2() override;

  // Takes the place of control `id` of `bar` (its id and geometry; the plain
  // control is deleted). False when there is no such control.
  bool Subclass(int id, QWidget* bar);
  // Whether the group has taken its place on a bar.
  bool HasWindow() const { return m_bCreated; }

  // Builds the rows from menu resource `menuId` (see BuildGroupItems; a
  // negative `group` numbers the popups 1..7), clears the hot row, makes the
  // control as high as it needs and repaints. False when the menu does not
  // exist (the group is then empty).
  bool LoadFromMenu(unsigned menuId, int group);
  void RemoveAllItems();
  // 2 + the normal heights of all rows + 5: what the control needs.
  int GetNeededHeight() const;
  int GetContentHeight() const { return GetNeededHeight(); }
  // Asks `target` for the enabled state of every row with a command and
  // repaints when one changed; nothing while the update flag is off.
  // Returns whether one changed.
  bool UpdateCmdUI(ICommandUpdater* target);
  // Marks the row of `command` as the one of the shown page (0: none); a
  // change of mark also ends the hot row.
  void SetSelectedCommand(unsigned command);
  unsigned GetSelectedCommand() const { return m_nSelected; }
  // The command row at (x, y); -1 for a heading or beside every row.
  int HitTest(int x, int y) const;
  int GetHotItem() const { return m_nHot; }
  const std::vector<GroupItem>& Items() const { return m_aItems; }
  // The rows' rectangles at the current size and mode.
  std::vector<GroupBarRect> RowRects() const;
  GroupBarHeights Heights() const { return m_heights; }

  int m_nBaseFontSize = 90;
  int m_bUpdate = 1;
  COLORREF m_crBackground = 0xFFFFFF;
  COLORREF m_crFrame = 0xDCDCDC;
  COLORREF m_crText = 0x141414;
  COLORREF m_crDisabledText = 0xA0A0A0;
  COLORREF m_crHeading;
  COLORREF m_crHotBack = 0xE4C2AB;
  COLORREF m_crHotText = 0x141414;
  int m_nFramePenWidth = 1;
  bool m_bCut = false;  // compact rows: the bar gave less height than needed

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<bool> Headings() const;
  void SetHot(int hit);
  void DrawRow(QPainter& painter, size_t index, const GroupBarRect& row);
  bool IsSelectedRow(const GroupItem& item) const;

  std::vector<GroupItem> m_aItems;
  GroupBarHeights m_heights;
  CNewImageList m_imagesNormal;
  CNewImageList m_imagesCompact;
  unsigned m_nSelected = 0;
  int m_nHot = -1;
  bool m_bCreated = false;
};

}  // namespace ui
