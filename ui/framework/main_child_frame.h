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
#include "ui/framework/frame_page.h"

class QMenuBar;

namespace ui {

class CMetroBarCtrl;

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
  // The routing the menus update their items through.
  virtual ICommandUpdateRoute* UpdateRoute() = 0;
};

class CMainChildFrame : public QWidget, public ICommandHandler, public ICommandTarget {
  Q_OBJECT
 public:
  explicit CMainChildFrame(QWidget* parent = nullptr);
  ~CMainChildFrame() override;

  // Binds the frame to `host` (not owned) and sets it up: no border, the
  // title "Titel". Always true.
  bool Create(IChildFrameHost* host);

  // Exchanges the page; with `page` null removes the current one. On
  // success the frame owns `page`; on failure (its window cannot be created)
  // everything stays as it was and the caller keeps `page`.
  bool SetPage(IFramePage* page, const std::string& title);
  void RemovePage();
  IFramePage* GetPage() const { return m_pPage; }

  // The navigation bar (not owned); may be null.
  void SetNavigationBar(INavigationBar* bar) { m_pNavigationBar = bar; }
  INavigationBar* GetNavigationBar() const { return m_pNavigationBar; }

  // The idle pass: the page's UpdateControls, then the navigation bar's
  // command states (result 0); without a bar the page's result (0 without
  // a page).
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
  void InstallPageMenu(IFramePage* page);
  void HandBarButtons(IFramePage* page);
  void PlacePage();

  IFramePage* m_pPage = nullptr;
  INavigationBar* m_pNavigationBar = nullptr;
  IChildFrameHost* m_pHost = nullptr;
  CCommandRouter m_router;
};

}  // namespace ui
