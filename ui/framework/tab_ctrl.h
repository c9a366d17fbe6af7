#pragma once
// `CMyTabCtrl`: a strip of up to 30 owner-drawn tabs on a dialog button whose
// caption began with "<tab>"; the tabs are the window text split at "|". A
// click on a tab selects it and reaches the owner as the button's click; the
// owner reads `m_nSelected`. Also the row height of the program's lists.

#include <QCursor>
#include <QFont>
#include <string>

#include "ui/framework/bar_layout.h"
#include "ui/framework/hook_button.h"
#include "ui/framework/skin_rules.h"

namespace ui {

// The program-wide list font size in tenths of a point (negative = unset,
// 90) and the extra row spacing of the lists (6).
int& ListFontSizeSetting();
int& ListRowSpacingSetting();
// The row height of the program's list style at the list font size.
int GetListRowHeight();

class CMyTabCtrl : public HookButton {
  Q_OBJECT
 public:
  explicit CMyTabCtrl(QWidget* parent = nullptr);
  ~CMyTabCtrl() override;

  // Strip background and selected text colour from the dialog; delete on
  // destroy.
  void ApplySkin(const SkinSettings& settings) override;
  void SetCaptionText(const std::string& text) override;
  void DrawItem(QPainter& painter) override;
  // The tab at (x, y) in client coordinates; -1 while a layout is pending,
  // without tabs, or beside every tab.
  int HitTest(int x, int y) const;
  // Lays the tabs out from the window text now.
  void LayoutTabs();
  // The number of tabs and their texts (after a layout).
  int TabCount() const { return m_nTabCount; }
  const std::string& TabText(int index) const;
  BarRect TabRect(int index) const;

  int m_bFlat = 0;
  int m_bRightAligned = 0;
  int m_bHoverTracking = 0;
  unsigned m_nOptions = kTabOnBottom;
  COLORREF m_crGradient = 0;
  COLORREF m_crSelectedTextOverride = 0;
  COLORREF m_crPlainTab;
  COLORREF m_crText;
  COLORREF m_crBackground;
  COLORREF m_crSelectedText;
  COLORREF m_crSeparator;
  COLORREF m_crOutline;
  int m_nFontSize = 90;
  int m_bLayoutNeeded = 1;
  int m_nSelected = 0;
  int m_nHot = -1;
  std::string m_aTabText[kMaxTabs];
  BarRect m_aTabRect[kMaxTabs];
  COLORREF m_aTabColor[kMaxTabs] = {};
  int m_aTabVisible[kMaxTabs];
  int m_nTabCount = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // Left and Right choose the neighbouring visible tab, as a click does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFont MakeFont(bool bold) const;
  void PaintOutlined(QPainter& painter, const QFont& normal, const QFont& bold);
  void PaintFlat(QPainter& painter, const QFont& normal);
};

// The bars of this file and button_bar.h for the skinning's kinds "<tab>"
// and "<buttonbar>"; null for other kinds, so a factory can chain it.
QWidget* CreateBarSkinControl(SkinKind kind, QWidget* plain, QWidget* parent);

}  // namespace ui
