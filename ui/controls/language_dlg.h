#pragma once
// `CUniSpracheWaehlenDlg` (dialog 24582 "Sprache wählen"): chooses the
// program language (the offered ones, with flags) and the date format (six
// formats shown with today's date) for this workstation.

#include <array>

#include "ui/framework/new_dialog.h"

namespace controls {

inline constexpr unsigned kDlgLanguage = 24582;
inline constexpr int kIdLanguageList = 20483;
inline constexpr int kIdDateFormatList = 20484;

class CUniSpracheWaehlenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniSpracheWaehlenDlg(QWidget* parent);
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnInitDialog() override;

  std::array<int, 7> m_aOffered{1, 1, 1, 1, 1, 1, 1};
  int m_nLanguage = 0;
  int m_nDateFormat = 0;
};

}  // namespace controls
