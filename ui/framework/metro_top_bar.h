#pragma once
// The main window's Metro top bar: the main Metro bar (control 49353) that
// the child frame fills with the page's buttons, and a small right-hand bar
// (control 49354, 16 x 16 images) with the buttons 53327, 53325 and 53329,
// placed 10 pixels from the right edge. The bar is as high as the main
// control wants to be.

#include <QWidget>

#include "ui/framework/cmd_ui.h"

namespace ui {

class CMetroBarCtrl;

inline constexpr int kIdMetroTopBar = 59392;

class CMetroTopBar : public QWidget {
  Q_OBJECT
 public:
  explicit CMetroTopBar(QWidget* parent = nullptr);

  CMetroBarCtrl* MainBar() const { return m_pMain; }
  CMetroBarCtrl* RightBar() const { return m_pRight; }
  // The idle update of both bars against `target`.
  void UpdateCmdUI(ICommandUpdater* target);
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();

  CMetroBarCtrl* m_pMain = nullptr;
  CMetroBarCtrl* m_pRight = nullptr;
};

}  // namespace ui
