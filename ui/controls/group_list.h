#pragma once
// `CNewGroupList`: the scrolling container of "<group>" items in ordinary
// dialogs. No panels are ever added to it, so it shows its background and
// scroll input changes nothing.

#include "ui/framework/skin_controls.h"

namespace ui {

class CNewGroupList : public CNewGroupListBase {
  Q_OBJECT
 public:
  explicit CNewGroupList(QWidget* parent = nullptr);
  void ApplySkin(const SkinSettings&) override {}

  int m_nMargin;
  int m_nGap;
  int m_nChildCount = 0;
  int m_bLayoutNeeded = 1;
  int m_nScrollPos = 0;
  int m_nScrollMax = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Layout();
};

}  // namespace ui
