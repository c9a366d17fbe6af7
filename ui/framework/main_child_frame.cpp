/*
 * Hosts the current page and rewires everything around it when the page changes. SetPage is the
 * centre: it creates the new page, points the command routing at it, retires the old one and then
 * passes menu, bar buttons and navigation entry to the host. Create must supply the host first,
 * because without one the menu and the bar buttons are skipped.
 */
#include "ui/framework/main_child_frame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>

#include "ui/framework/dialog_bar.h"
#include "ui/framework/frame_menus.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/metro_bar.h"

namespace ui {

// Without a page the command counts as not handled.
bool CMainChildFrame::PageStation::HandleCommand(unsigned id) {
  return page && page->OnCommand(id);
}

bool CMainChildFrame::PageStation::HandleCommandUpdate(CCmdUI& ui) {
  return page && page->OnUpdateCommand(ui);
}

CMainChildFrame::CMainChildFrame(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  m_router.SetChildFrame(this);
}

// Removing the page here clears the router and the station while both members still exist.
CMainChildFrame::~CMainChildFrame() { RemovePage(); }

bool CMainChildFrame::Create(IChildFrameHost* host) {
  m_pHost = host;
  setWindowTitle(QStringLiteral("Titel"));
  setContentsMargins(0, 0, 0, 0);
  return true;
}

bool CMainChildFrame::SetPage(CMainChildDlg* page, const std::string& title) {
  if (!page) {
    CMainChildDlg* old = m_pPage;
    // The pointers are cleared before the page is destroyed, so no command can reach it meanwhile.
    m_pPage = nullptr;
    m_pageStation.page = nullptr;
    m_router.SetPage(nullptr);
    if (old && !old->DestroyPage()) delete old;
    return true;
  }
  if (page == m_pPage) return true;
  if (m_pPage) m_pPage->OnPageDeactivate();
  page->setParent(this, Qt::Widget);
  // The old page is still in place here, so a failure can hand the new one back. It is unparented
  // first, or the frame would delete a page the caller keeps.
  if (!page->Create()) {
    page->setParent(nullptr);
    return false;
  }

  CMainChildDlg* old = m_pPage;
  // Must be read before the old page is destroyed, because hiding it takes the focus away.
  const bool hadFocus = old && old->isAncestorOf(QApplication::focusWidget());
  m_pPage = page;
  m_pageStation.page = page;
  m_router.SetPage(&m_pageStation);
  // The routing already points to the new page. DestroyPage defers the deletion, so the old page
  // may itself have asked for the switch.
  if (old && !old->DestroyPage()) delete old;

  InstallPageMenu(page);
  HandBarButtons(page);
  if (m_pNavigationBar) {
    const unsigned nav = page->m_nNavigationId;
    // Navigation id 0 leaves the bar's selection alone, and an entry already selected is not set
    // again.
    if (nav != 0 && nav != m_pNavigationBar->m_wndGroup.GetSelectedCommand()) {
      m_pNavigationBar->m_wndGroup.SetSelectedCommand(nav);
    }
  }
  // The page is sized before it is shown; its layout was recorded in Create, so it can scale to
  // the frame.
  PlacePage();
  page->show();
  page->update();
  if (hadFocus || hasFocus()) page->setFocus();
  setWindowTitle(QString::fromStdString(title));
  return true;
}

void CMainChildFrame::RemovePage() { SetPage(nullptr, std::string()); }

void CMainChildFrame::InstallPageMenu(CMainChildDlg* page) {
  if (!m_pHost) return;
  QMenuBar* bar = nullptr;
  if (page->m_nPageMenuId != kNoPageMenu) {
    IChildFrameHost* host = m_pHost;
    QMenu* menu = LoadFrameMenu(page->m_nPageMenuId, nullptr,
                                [host](unsigned command) { host->OnMenuCommand(command); });
    if (menu) {
      MakeMenuOwnerDraw(menu, true);
      page->OnPageMenuLoaded(menu);
      bar = MakeFrameMenuBar(menu);
      ConnectMenuUpdates(bar, m_pHost->UpdateRoute());
    }
  }
  // The previous page's menu goes in either case, so no menu of a page that
  // is gone stays on the window.
  m_pHost->InstallMenu(bar);
}

void CMainChildFrame::HandBarButtons(CMainChildDlg* page) {
  if (!m_pHost) return;
  if (page->m_aBarButtonIds.empty()) {
    m_pHost->ShowMetroBar(false);
    return;
  }
  CMetroBarCtrl* control = m_pHost->MetroBarControl();
  if (!control) return;
  control->SetButtons(page->m_aBarButtonIds, page->m_aBarButtonStyles, page->m_aBarButtonTextless);
  for (size_t i = 0; i < page->m_aBarMenuCommands.size() && i < page->m_aBarMenuIds.size(); ++i) {
    // Menu id 0 stands for no drop-down and is skipped.
    if (page->m_aBarMenuIds[i] != 0) {
      control->SetButtonMenu(page->m_aBarMenuCommands[i], page->m_aBarMenuIds[i]);
    }
  }
  control->update();
  // The bar is shown last, when it already carries the new page's buttons.
  if (!m_pHost->IsMetroBarShown()) m_pHost->ShowMetroBar(true);
}

void CMainChildFrame::PlacePage() {
  if (m_pPage) m_pPage->setGeometry(0, 0, width(), height());
}

int CMainChildFrame::OnIdleUpdate() {
  if (m_pPage) m_pPage->UpdateControls();
  // The navigation group is updated through the host's whole route, so its states do not depend on
  // the page alone.
  if (m_pNavigationBar && m_pNavigationBar->m_wndGroup.HasWindow() && m_pHost) {
    m_pNavigationBar->m_wndGroup.UpdateCmdUI(m_pHost->UpdateRoute());
  }
  return 0;
}

bool CMainChildFrame::OnCommand(unsigned id) { return m_router.Route(id); }

bool CMainChildFrame::HandleCommand(unsigned) { return false; }

bool CMainChildFrame::HandleCommandUpdate(CCmdUI& ui) {
  if (ui.m_nID != kCmdExecute) return false;
  ui.Enable(true);
  return true;
}

bool CMainChildFrame::HasCommandHandler(unsigned) const { return false; }

void CMainChildFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlacePage();
}

// The frame passes keyboard focus on to its page; without a page it keeps it, and SetPage then
// gives it to the next one.
void CMainChildFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (m_pPage) m_pPage->setFocus();
}

}  // namespace ui
