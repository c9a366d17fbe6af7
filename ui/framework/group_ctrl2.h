#pragma once
// `CGroupCtrl2`: the button group of a dialog bar, a column of command
// buttons with images under headings, built from a menu resource. A click on
// a button posts its command to the nearest command target above the bar;
// the idle pass asks a command target for the buttons' states.

#include <QWidget>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/dialog_bar_layout.h"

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

  // Builds the buttons from menu resource `menuId` (see BuildGroupItems);
  // false when the menu does not exist (the group is then empty).
  bool LoadFromMenu(unsigned menuId, int group);
  // The height the buttons need at the current width.
  int GetContentHeight() const;
  // Asks `target` for the state of every button with a command and repaints
  // when one changed; nothing without buttons. Returns whether one changed.
  bool UpdateCmdUI(ICommandUpdater* target);
  // Marks the button of `command` as the selected one (0: none).
  void SetSelectedCommand(unsigned command);
  unsigned GetSelectedCommand() const { return m_nSelected; }
  // The button at (x, y); -1 for a heading or beside every button.
  int HitTest(int x, int y) const;
  const std::vector<GroupItem>& Items() const { return m_aItems; }

  COLORREF m_crBackground;
  COLORREF m_crText;
  COLORREF m_crHeading;
  bool m_bCut = false;  // the bar had to give it less height than it needs

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int HeadingHeight() const;
  int ItemHeight() const;
  std::vector<BarRect> ItemRects() const;

  std::vector<GroupItem> m_aItems;
  unsigned m_nSelected = 0;
  int m_nHot = -1;
  bool m_bCreated = false;
};

}  // namespace ui
