#pragma once
// `CUniInfoDlg` (dialog 24612): the about box with title, version, maker
// line and the maker's web address as a link.

#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kAboutDialog = 24612;
inline constexpr int kIdAboutText = 49170;
inline constexpr int kIdAboutMore = 49165;
inline constexpr int kIdAboutLink = 49197;
inline constexpr unsigned kTextAppTitle = 57344;

class CUniInfoDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // `version` in hundredths (920 = 9.20).
  CUniInfoDlg(QWidget* parent, int version);

  bool OnInitDialog() override;
  // The link opens the maker's web site.
  bool OnCommand(unsigned id) override;

  int m_nVersion = 0;
};

}  // namespace app
