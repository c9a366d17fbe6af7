#pragma once
// `CNewButtonCtrl2`: the skinned push button. A rounded face with a thin
// frame, a dark hover face, a pressed look and a caption that may begin
// with "<left>", "<big>" and "<b>" (in that order). The click stays the
// ordinary button click.

#include "ui/framework/skin_controls.h"

namespace ui {

class CNewButtonCtrl2 : public CNewButtonCtrl2Base {
  Q_OBJECT
 public:
  explicit CNewButtonCtrl2(QWidget* parent = nullptr);

  COLORREF m_crFrame;
  COLORREF m_crFace;
  COLORREF m_crHoverFace;
  int m_bHover = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void TrackHover(const QPoint& point);
};

// Gives push button `button` the face colour `face` (a tint such as a
// marker colour): the skinned button paints its face in it, a plain one
// takes it as its palette's button colour.
void SetPushButtonFace(QWidget* button, COLORREF face);

}  // namespace ui
