#pragma once
// `CListFontsizeDlg`: chooses the list font size (80, 90, 100 or 110
// percent) with four check boxes that behave as one group.

#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kDlgListFontSize = 204;
inline constexpr int kIdFontSizeBoxes[4] = {1210, 1212, 1214, 1216};
inline constexpr int kIdSmallPreview = 1211;

class CListFontsizeDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CListFontsizeDlg(QWidget* parent = nullptr);

  // Ticks the box of the chosen size, reads the boxes back and takes the
  // last ticked box's size.
  void DoDataExchange(ui::CDataExchange* dx) override;
  // Gives the small size's label an 8-point font as a preview.
  bool OnInitDialog() override;
  // A box chooses its size and the boxes are shown again.
  bool OnCommand(unsigned id) override;

  int m_nSize = 100;
  int m_aChecked[4] = {};
};

}  // namespace app
