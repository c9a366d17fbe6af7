#pragma once
// `CNewCheckBox`: the owner-drawn check box of skinned dialogs, with a
// picture for each state and a little caption markup ("<h1>", "<b>",
// "<blue>"), and `DDX_NewCheckBox`, which exchanges its state.

#include "ui/framework/data_exchange.h"
#include "ui/framework/skin_controls.h"

namespace controls {

using platform::COLORREF;

class CNewCheckBox : public ui::CNewCheckBox {
  Q_OBJECT
 public:
  explicit CNewCheckBox(QWidget* parent = nullptr);
  void ApplySkin(const ui::SkinSettings& settings) override;

  // 0 unchecked, 1 checked, 2 third state.
  int GetState() const;
  // Sets the state and repaints when it changed.
  void SetState(int state);

  COLORREF m_crHighlight;
  int m_nFontSize = 90;
  int m_nHeadingSize;
  bool m_bHeading = false;  // "<h1>" seen: kept for later paints
  bool m_bBold = false;     // "<b>" seen: kept

 protected:
  void nextCheckState() override;
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
};

// With a CNewCheckBox as control `id`: saving copies its state into `value`,
// loading sets it. Any other control is neither read nor written.
void DDX_NewCheckBox(ui::CDataExchange* dx, int id, int& value);

}  // namespace controls
