#pragma once
// `CMainChildFrame`: the one child window of the main frame. It fills the
// main window's client area and hosts exactly one page: when the main frame
// switches pages it creates the new page's window, destroys the old page,
// hands the page's bar buttons to the Metro bar, selects the page's entry in
// the navigation bar and installs the page's menu. Commands reach the page
// first (command_router.h); the idle pass updates the page's controls and
// the navigation bar.

#include <QWidget>
#include <memory>
#include <string>

#include "ui/framework/command_router.h"
#include "ui/framework/command_target.h"

class QMenuBar;

namespace ui {

class CMainChildDlg;
class CMetroBarCtrl;
class CNewDialogBar;

// Commands of the child frame.
inline constexpr unsigned kCmdExecute = 53250;

// What the child frame needs of the main window around it.
class IChildFrameHost {
 public:
  virtual ~IChildFrameHost() = default;
  // The Metro bar control of the top bar (control 49353); null without one.
  virtual CMetroBarCtrl* MetroBarControl() = 0;
  virtual bool IsMetroBarShown() const = 0;
  // Shows or hides the Metro top bar; the window lays itself out again.
  virtual void ShowMetroBar(bool show) = 0;
  // Installs `menu` (ownership passes) as the window's menu; null removes it.
  virtual void InstallMenu(QMenuBar* menu) = 0;
  // Runs a command chosen in the installed menu through the whole routing.
  virtual void OnMenuCommand(unsigned id) = 0;
  // The whole routing, which the menus and the navigation bar ask for
  // command states.
  virtual ICommandUpdater* UpdateRoute() = 0;
};

class CMainChildFrame : public QWidget, public ICommandHandler, public ICommandTarget {
  Q_OBJECT
 public:
  explicit CMainChildFrame(QWidget* parent = nullptr);
  ~CMainChildFrame() override;

  // Binds the frame to `host` (not owned) and sets it up: no border, the
  // title "Titel". Always true.
  bool Create(IChildFrameHost* host);

  // Exchanges the page: creates `page`'s window in this frame, then
  // destroys the old page (its object goes once the event loop runs), and
  // installs the new page's menu, bar buttons and navigation entry. With
  // `page` null the current page is removed. On success the frame owns
  // `page`; on failure (its window cannot be created) everything stays as
  // it was and the caller keeps `page`.
  bool SetPage(CMainChildDlg* page, const std::string& title);
  void RemovePage();
  CMainChildDlg* GetPage() const { return m_pPage; }

  // The navigation bar (not owned); may be null.
  void SetNavigationBar(CNewDialogBar* bar) { m_pNavigationBar = bar; }
  CNewDialogBar* GetNavigationBar() const { return m_pNavigationBar; }

  // The idle pass: the page's UpdateControls, then, when the navigation
  // bar's button group exists, its command states. Returns 0.
  int OnIdleUpdate();

  // The routing of commands that reach this frame; the page is kept current
  // by SetPage, the main frame sets the application and itself.
  CCommandRouter& Router() { return m_router; }

  // Commands posted to the child frame take the whole routing.
  bool OnCommand(unsigned id) override;
  // Its own handlers: the update of 53250 always enables it.
  bool HandleCommand(unsigned id) override;
  bool HandleCommandUpdate(CCmdUI& ui) override;
  bool HasCommandHandler(unsigned id) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The page as a station of the routing.
  class PageStation : public ICommandHandler {
   public:
    bool HandleCommand(unsigned id) override;
    bool HandleCommandUpdate(CCmdUI& ui) override;
    CMainChildDlg* page = nullptr;
  };

  void InstallPageMenu(CMainChildDlg* page);
  void HandBarButtons(CMainChildDlg* page);
  void PlacePage();

  CMainChildDlg* m_pPage = nullptr;
  CNewDialogBar* m_pNavigationBar = nullptr;
  IChildFrameHost* m_pHost = nullptr;
  PageStation m_pageStation;
  CCommandRouter m_router;
};

}  // namespace ui
