#pragma once
// `CTextWnd`: its caption as one padded line on a coloured band
// ("<textwnd>", "<bluewnd>", "<headwnd>"), bold when asked.

#include "ui/framework/skin_controls.h"

namespace ui {

class CTextWnd : public CTextWndBase {
  Q_OBJECT
 public:
  explicit CTextWnd(QWidget* parent = nullptr);
  void ApplySkin(const SkinSettings& settings) override;

  int m_nTextFormat = 0;  // draw-text flags: 1 centred, 2 right
  int m_nMarginX = 3;
  int m_nMarginY = 1;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
