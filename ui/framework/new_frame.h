#pragma once
// `CNewFrame`: the framework's main window. It holds the one child frame
// that hosts the current page, creates the bars (status bar, the left
// navigation bar, the Metro top bar), switches pages with a history for
// "Zurück", owns the commands every program of the framework shares
// (language, exit, restart, manual, about, web page, back, bar toggles),
// answers an installer's close request and keeps the trusted time in step
// when the clock changes. The application's own main frame derives from it
// and supplies the page table.

#include <QMainWindow>
#include <functional>
#include <string>

#include "foundation/trusted_time.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_router.h"
#include "ui/framework/command_target.h"
#include "ui/framework/main_child_frame.h"
#include "ui/framework/page_history.h"
#include "ui/framework/page_menus.h"

class QLabel;
class QStatusBar;
class QToolBar;

namespace ui {

class CMainChildDlg;
class CMetroTopBar;
class CNewDialogBar;

// Commands of the frame.
inline constexpr unsigned kCmdChooseLanguage = 53252;
inline constexpr unsigned kCmdLanguageChanged = 53260;
inline constexpr unsigned kCmdRestart = 53333;
inline constexpr unsigned kCmdAbout = 53301;
inline constexpr unsigned kCmdManual = 53258;
inline constexpr unsigned kCmdToggleToolBar = 53302;
inline constexpr unsigned kCmdToggleStatusBar = 53304;
inline constexpr unsigned kCmdOnlinePane = 53318;
inline constexpr unsigned kCmdAppExit = 57665;        // ID_APP_EXIT
inline constexpr unsigned kCmdViewToolBar = 59392;    // ID_VIEW_TOOLBAR
inline constexpr unsigned kCmdViewStatusBar = 59393;  // ID_VIEW_STATUS_BAR
// String of the application title.
inline constexpr unsigned kIdsAppTitle = 57344;
// Ids of the bars.
inline constexpr int kIdStatusBar = 59393;
inline constexpr int kIdNavigationBar = 59397;
inline constexpr unsigned kDlgNavigationBar = 24606;
// Dialog of the about box.
inline constexpr unsigned kDlgAbout = 24612;
// Name of the close request an installer sends to running copies.
inline constexpr const char* kCloseMessageName = "MSG_MORVANE";

// What the frame reads of the application (and the application's command
// handlers, which the routing asks for ids 0x8000 to 0xEFFF before the
// frames). Every value has a neutral default, so the frame runs without one.
class IFrameApplication : public ICommandHandler {
 public:
  bool HandleCommand(unsigned id) override {
    (void)id;
    return false;
  }
  // The options page (100) and the print page (101); null when none.
  virtual CMainChildDlg* CreateOptionsPage() { return nullptr; }
  virtual CMainChildDlg* CreatePrintPage() { return nullptr; }
  // Shows the about dialog modally; the default runs dialog 24612.
  virtual void ShowAboutDialog(QWidget* parent);
  // The product number a close request must carry (0 until set).
  virtual unsigned ProductNumber() const { return 0; }
  // The cloud drive's online flag.
  virtual bool IsCloudDriveOnline() const { return false; }
  // The language-file name; empty = no language choice.
  virtual std::string LanguageFileName() const { return {}; }
  // Asks for language and date format; true when the user confirmed.
  virtual bool ChooseProgramLanguage(QWidget* parent) {
    (void)parent;
    return false;
  }
  // The maker's web address for the current language and edition.
  virtual std::string WebAddress() const { return {}; }
};

// The program-wide restart request: the application restarts the program
// after its exit while it is set.
bool IsRestartRequested();
void SetRestartRequested(bool on);

// The framework's manual command (53258 = the frame opens the manual file;
// anything else is posted to the frame).
unsigned GetFrameworkManualCommand();
void SetFrameworkManualCommand(unsigned id);

class CNewFrame;
// The main frame of the program (the first constructed and not yet
// destroyed); null when there is none.
CNewFrame* GetMainFrame();

class CNewFrame : public QMainWindow,
                  public ICommandTarget,
                  public ICommandHandler,
                  public ICommandUpdater,
                  public IChildFrameHost {
  Q_OBJECT
 public:
  explicit CNewFrame(IFrameApplication* app = nullptr);
  ~CNewFrame() override;

  // Creates the bars and the child frame in their order; false when the
  // status bar or the left navigation bar (dialog 24606, made while the
  // left-bar switch is 1) could not be made.
  virtual bool Create();
  // Removes the page and the top bar (what the window's destruction does
  // first); called by closing and by the destructor.
  virtual void OnDestroy();

  // Shows page `page`; the current page's number goes on the history when
  // it differs and `noHistory` is false. False when no page is shown (the
  // current page and the history stay).
  virtual bool ShowPage(int page, bool noHistory);
  // A new page object for `page` (not yet created as a window); null by
  // default.
  virtual CMainChildDlg* CreatePage(int page);
  // Shows the print page 101; false when it cannot be shown.
  bool ShowPrintPage();

  // The prompt of command `id` for the status bar and tool tips: the
  // translated string up to its first "\n", else the German one.
  virtual std::string GetMessageString(unsigned id) const;

  // The close request of an installer: posts the exit when `wParam`
  // equals the product number. Always 1.
  int OnCloseRequest(unsigned wParam);
  // The system clock was changed by `jumpSeconds`. While
  // HoldsTimeAcrossClockChanges the program's time is held (as
  // foundation::OnTimeChange does); otherwise an active trusted time is
  // fetched again. The service is asked in the background
  // (HoldTrustedTimeAcrossJump): the window never waits for it.
  void OnTimeChange(int64_t jumpSeconds);
  // True when the program's time must not follow changes of the system
  // clock (the open book's locks depend on it); false by default.
  virtual bool HoldsTimeAcrossClockChanges() const { return false; }
  // Starts watching the system clock for changes (every two seconds the
  // wall clock is compared with the monotonic clock); a change runs
  // OnTimeChange.
  void StartClockWatch();
  // A Metro bar of the top bar asks for the drop-down of `command`.
  void OnMetroBarDropDown(unsigned command);

  // The idle pass: page controls, navigation bar, Metro top bar and the
  // status-bar panes.
  void OnIdle();

  int CurrentPage() const { return m_history.CurrentPage(); }
  const CPageHistory& History() const { return m_history; }
  CMainChildFrame* GetChildFrame() const { return m_pChildFrame; }
  CMainChildDlg* CurrentFramePage() const;
  CMetroTopBar* MetroTopBar() const { return m_pTopBar; }
  QStatusBar* StatusBar() const { return m_pStatusBar; }
  CNewDialogBar* NavigationBar() const { return m_pNavigationBar; }
  IFrameApplication* Application() const { return m_pApp; }
  // The text of status pane `index` (0 message, 1 online, 2..4 keys).
  QLabel* StatusPane(int index) const;

  // Full routing of a command (page, application, child frame, frame).
  bool OnCommand(unsigned id) override;
  // The frame's own handlers.
  bool HandleCommand(unsigned id) override;
  bool HandleCommandUpdate(CCmdUI& ui) override;
  bool HasCommandHandler(unsigned id) const override;
  // The state of command `ui.m_nID` through the whole routing; false when
  // nobody answers it.
  bool OnUpdateCommand(CCmdUI& ui) override;

  // IChildFrameHost
  CMetroBarCtrl* MetroBarControl() override;
  bool IsMetroBarShown() const override;
  void ShowMetroBar(bool show) override;
  void InstallMenu(QMenuBar* menu) override;
  void OnMenuCommand(unsigned id) override;
  ICommandUpdater* UpdateRoute() override { return this; }

  int m_nLeftBarSwitch = 1;
  int m_nMetroBarSwitch = 1;
  // Control-bar style of the Metro top bar: CBRS_TOP 0x2000 (default),
  // CBRS_BOTTOM 0x8000, CBRS_LEFT 0x1000 or CBRS_RIGHT 0x4000.
  unsigned m_nMetroBarAlignment = 0x2000;

 protected:
  // Hands `page` (the number `number`) to the child frame and notes the
  // switch; deletes `page` and returns false when it cannot be shown.
  bool SwitchToPage(CMainChildDlg* page, int number, bool noHistory);
  CPageHistory& MutableHistory() { return m_history; }
  // Sets the window title to the translated application title.
  void SetAppTitle();
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  void OnBack();
  void OpenManual();
  void ToggleTopBar();
  void ToggleStatusBar();

  IFrameApplication* m_pApp = nullptr;
  foundation::CClockJumpWatch m_clockWatch;
  CMainChildFrame* m_pChildFrame = nullptr;
  CPageHistory m_history;
  CMetroTopBar* m_pTopBar = nullptr;
  QToolBar* m_pTopBarHolder = nullptr;
  QStatusBar* m_pStatusBar = nullptr;
  QLabel* m_aPanes[5] = {};
  CNewDialogBar* m_pNavigationBar = nullptr;
  QToolBar* m_pNavigationHolder = nullptr;
  bool m_bDestroyed = false;
};

}  // namespace ui
