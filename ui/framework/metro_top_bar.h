#pragma once
// The main window's Metro top bar (`CMetroBar`): the main Metro bar
// (control 49353) that the child frame fills with the page's buttons, as
// wide as the window and one pixel lower than the bar, and the window-button
// bar (control 49354, 16 x 16 images) with the buttons 53327, 53325 and
// 53329, kept 10 pixels from the right edge and hidden unless its show flag
// is set. The bar is one pixel higher than the main control's ideal height;
// that bottom row shows a line under the main control, over a gradient of
// the main control's colour.

#include <QWidget>

#include "ui/framework/cmd_ui.h"

namespace ui {

class CMetroBarCtrl;

inline constexpr int kIdMetroTopBar = 59392;

class CMetroTopBar : public QWidget {
  Q_OBJECT
 public:
  explicit CMetroTopBar(QWidget* parent = nullptr);

  // Shows or hides the window-button bar (hidden from the start).
  void ShowWindowButtons(bool show);
  int m_nRightWidth = 0;
  int m_nRightHeight = 0;
  int m_bShowRight = 0;

  CMetroBarCtrl* MainBar() const { return m_pMain; }
  CMetroBarCtrl* RightBar() const { return m_pRight; }
  // The idle update of both bars against `target`.
  void UpdateCmdUI(ICommandUpdater* target);
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Arrange();

  CMetroBarCtrl* m_pMain = nullptr;
  CMetroBarCtrl* m_pRight = nullptr;
};

using CMetroBar = CMetroTopBar;

}  // namespace ui
