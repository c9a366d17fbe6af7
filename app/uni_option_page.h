#pragma once
// `CUniOptionDlg`: the framework's options page (page 100), the program-wide
// settings that do not belong to a book: language, list font size, internet
// update and the program information. Reached from the "Ansicht" menu with
// command 33100; "Zurück" returns to the page it was opened from.

#include <string>
#include <vector>

#include "ui/framework/main_child_dlg.h"

namespace app {

inline constexpr unsigned kUniOptionPage = 24604;
inline constexpr unsigned kUniOptionPageMenu = 24580;
inline constexpr int kIdUniOptionHeading = 49170;
inline constexpr int kIdUniOptionControl = 49182;
// Command that shows the options page.
inline constexpr unsigned kCmdShowProgramOptions = 33100;

class CUniOptionDlg : public ui::CMainChildDlg {
  Q_OBJECT
 public:
  explicit CUniOptionDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  // The program's options are no part of the book.
  bool RefreshFromBook() override { return true; }
  bool OnCommand(unsigned id) override;

  // The id of the option control: the last "<optionctrl>" button of the
  // template.
  int m_nOptionCtrlId = kIdUniOptionControl;
};

// The page object for page 100.
ui::CMainChildDlg* CreateUniOptionPage();

}  // namespace app
