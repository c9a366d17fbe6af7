#pragma once
// `CGroupButtonCtrl`: the group frame made of a group box: a rounded frame
// below half the caption's height, the caption ("  text  ") on an opaque
// band of the fill colour 10 pixels from the left. Caption tags anywhere:
// "<b>" bold, "<h1>" heading size, "<fill>" fills the frame.

#include "ui/framework/skin_controls.h"

namespace ui {

class CGroupButtonCtrl : public CGroupButtonCtrlBase {
  Q_OBJECT
 public:
  explicit CGroupButtonCtrl(QWidget* parent = nullptr);
  // The skinning's colour (scheme colour 69) becomes the fill.
  void ApplySkin(const SkinSettings& settings) override;

  COLORREF m_crFill;
  COLORREF m_crText;
  COLORREF m_crFrame;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
