#pragma once
// `CButtonBar`: a row of up to 20 flat text buttons on a dialog button whose
// caption began with "<buttonbar>". A plain button posts its command to the
// owner (the parent window, or the parent frame on pages); a button with a
// menu opens the menu resource below (or above) itself. The owner sets the
// colours, command ids, menu ids and states directly and repaints.

#include <QFont>
#include <string>

#include "ui/framework/bar_layout.h"
#include "ui/framework/hook_button.h"

namespace ui {

class CButtonBar : public HookButton {
  Q_OBJECT
 public:
  explicit CButtonBar(QWidget* parent = nullptr);
  ~CButtonBar() override;

  // The page flag makes the parent frame the owner; delete on destroy.
  void ApplySkin(const SkinSettings& settings) override;
  // Builds the buttons from the window text (when it is not empty) and
  // clears it, so that later layouts keep the parsed buttons.
  void ParseButtons();
  void SetCaptionText(const std::string& text) override;
  void DrawItem(QPainter& painter) override;
  // Lays the buttons out now.
  void LayoutButtons();
  // The button at (x, y); -1 beside every button.
  int HitTest(int x, int y) const;
  // The window that receives the commands and owns the menus.
  QWidget* CommandOwner() const;

  COLORREF m_crBackground = 0xD9E9ED;
  COLORREF m_crSeparator = 0xBBCBCF;
  COLORREF m_crBorder = 0x89999D;
  COLORREF m_crText = 0;
  COLORREF m_crHotFill = 0xE3F3F7;
  COLORREF m_crHotText = 0;
  COLORREF m_crDisabledText = 0x9DADB1;
  BarRect m_aRect[kMaxBarButtons];
  std::string m_aText[kMaxBarButtons];
  int m_aBold[kMaxBarButtons] = {};
  unsigned m_aMenuId[kMaxBarButtons] = {};
  unsigned m_aCommandId[kMaxBarButtons] = {};
  int m_aDisabled[kMaxBarButtons] = {};
  int m_aChecked[kMaxBarButtons] = {};
  int m_nCount = 0;
  int m_nHot = -1;
  int m_nPressed = -1;
  int m_bLayoutNeeded = 1;
  int m_bCaptured = 0;
  int m_bFrameOwner = 0;
  int m_bMenuAbove = 0;
  int m_nAlignment = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont MakeFont(bool bold) const;
  void OpenMenu(int index);
};

}  // namespace ui
