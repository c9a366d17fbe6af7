#pragma once
// `CMainFrame`: the program's main window. It adds to the framework's frame
// the file bar on the left, the navigation bar at the bottom, the page
// table (pages 0..15, built through the page registry), the commands that
// switch pages, the commands around the open book, the list font size, the
// switch between split and full-screen mode, the window title, the keys of
// the pages and the saving of the last page and the help-panel state when
// the window closes.

#include <QToolBar>

#include "app/main_bars.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/new_frame.h"

namespace app {

// Commands of the main frame.
inline constexpr unsigned kCmdSettingsPage = 32800;
inline constexpr unsigned kCmdCashPage = 32782;
inline constexpr unsigned kCmdBankPage = 32783;
inline constexpr unsigned kCmdOtherBookingsPage = 32784;
inline constexpr unsigned kCmdReportPage = 32792;
inline constexpr unsigned kCmdTotalsPage = 32791;
inline constexpr unsigned kCmdJournalPage = 32790;
inline constexpr unsigned kCmdListFontSize = 32912;
inline constexpr unsigned kCmdStatisticsPage = 32793;
inline constexpr unsigned kCmdEnterBookings = 33008;
inline constexpr unsigned kCmdSplitMode = 33025;
inline constexpr unsigned kCmdFullScreenMode = 33026;
inline constexpr unsigned kCmdBankAccountsPage = 33047;

inline constexpr unsigned kIdsMainTitle = 128;
inline constexpr unsigned kAccelMainFrame = 128;

// The page a page command shows; -1 for any other command.
int PageOfCommand(unsigned id);
// The command that shows `page`; 0 when none does.
unsigned CommandOfPage(int page);

class CMainFrame : public ui::CNewFrame {
  Q_OBJECT
 public:
  explicit CMainFrame(ui::IFrameApplication* app = nullptr);
  ~CMainFrame() override;

  // The framework's frame without its own left bar, then the file bar, the
  // navigation bar and the keys of accelerator table 128.
  bool Create() override;
  // Stores "ShowHelp" and, for a remembered page, "LastChild".
  void OnDestroy() override;

  // Builds page `page` (after setting the page mode it needs), shows or
  // hides the file bar for it, hides the navigation bar and sets the title.
  // False for a number outside 0..15 or when the page cannot be shown.
  bool ShowPage(int page, bool noHistory) override;
  ui::CMainChildDlg* CreatePage(int page) override;

  bool HandleCommand(unsigned id) override;
  bool HandleCommandUpdate(ui::CCmdUI& ui) override;
  bool HasCommandHandler(unsigned id) const override;
  // While the open book locks bookings, its "today" does not follow the
  // system clock.
  bool HoldsTimeAcrossClockChanges() const override;

  // Shows the current page again (after the book or the look changed).
  void ShowCurrentPageAgain();
  // Opens `path` and, when it opened, shows the page again for it.
  void OpenBookAndRefresh(const std::string& path);

  CMyDlgBar* FileBar() const { return m_pFileBar; }
  NavDlgBar* NavigationBar() const { return m_pNavBar; }
  bool IsFileBarShown() const;
  bool IsNavigationBarShown() const;

 private:
  void SetMode(int fullscreen);
  void RunListFontSizeDialog();
  void InstallAccelerators();
  void UpdateTitle();

  QToolBar* m_pFileBarHolder = nullptr;
  QToolBar* m_pNavBarHolder = nullptr;
  CMyDlgBar* m_pFileBar = nullptr;
  NavDlgBar* m_pNavBar = nullptr;
  bool m_bStateSaved = false;
};

}  // namespace app
