#pragma once
// `CColoredButton`: a flat coloured button ("<colored>" captions) with a
// line along its top, hover colours and a hand cursor. The click is made on
// release: a release inside posts the control's command to the dialog; a
// release outside (after dragging away) posts nothing.

#include <string>

#include "ui/framework/skin_controls.h"

namespace ui {

class CColoredButton : public CColoredButtonBase {
  Q_OBJECT
 public:
  // Face, hover face and hover text colours live in the base (m_crBack,
  // m_crSecond, m_crThird), where the colour tags put them.
  explicit CColoredButton(QWidget* parent = nullptr);

  COLORREF m_crLine;
  COLORREF m_crText = 0x1E1E1E;
  COLORREF m_crDisabledText = 0xA0A0A0;
  int m_bHover = 0;
  int m_bCapture = 0;
  int m_bPressed = 0;
  int m_bTopLine = 1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void EnterHover();
};

}  // namespace ui
