#pragma once
// `CLineCtrl`: a horizontal separator ("<line>", "<grayline>"): one line of
// the line width through the middle row on the background colour. It takes
// no clicks.

#include "ui/framework/skin_controls.h"

namespace ui {

class CLineCtrl : public CLineCtrlBase {
  Q_OBJECT
 public:
  using CLineCtrlBase::CLineCtrlBase;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace ui
