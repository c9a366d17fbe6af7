#include "ui/framework/main_child_frame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>

#include "ui/framework/frame_menus.h"
#include "ui/framework/metro_bar.h"

namespace ui {

CMainChildFrame::CMainChildFrame(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  m_router.SetChildFrame(this);
}

CMainChildFrame::~CMainChildFrame() { RemovePage(); }

bool CMainChildFrame::Create(IChildFrameHost* host) {
  m_pHost = host;
  setWindowTitle(QStringLiteral("Titel"));
  setContentsMargins(0, 0, 0, 0);
  return true;
}

bool CMainChildFrame::SetPage(IFramePage* page, const std::string& title) {
  if (!page) {
    IFramePage* old = m_pPage;
    m_pPage = nullptr;
    m_router.SetPage(nullptr);
    delete old;
    return true;
  }
  if (page == m_pPage) return true;
  if (m_pPage) m_pPage->OnPageDeactivate();
  if (!page->CreatePageWindow(this)) return false;

  IFramePage* old = m_pPage;
  QWidget* oldWidget = old ? old->PageWidget() : nullptr;
  const bool hadFocus = oldWidget && oldWidget->isAncestorOf(QApplication::focusWidget());
  m_pPage = page;
  m_router.SetPage(page);
  delete old;

  InstallPageMenu(page);
  HandBarButtons(page);
  if (m_pNavigationBar) {
    const unsigned nav = page->NavigationId();
    if (nav != 0 && nav != m_pNavigationBar->SelectedEntry()) m_pNavigationBar->SelectEntry(nav);
  }
  PlacePage();
  if (QWidget* w = page->PageWidget()) {
    w->show();
    w->update();
    if (hadFocus || hasFocus()) w->setFocus();
  }
  setWindowTitle(QString::fromStdString(title));
  return true;
}

void CMainChildFrame::RemovePage() { SetPage(nullptr, std::string()); }

void CMainChildFrame::InstallPageMenu(IFramePage* page) {
  if (!m_pHost) return;
  QMenuBar* menu = nullptr;
  const unsigned id = page->PageMenuId();
  if (id != kNoPageMenu) {
    IChildFrameHost* host = m_pHost;
    menu = LoadFrameMenu(id, nullptr, [host](unsigned command) { host->OnMenuCommand(command); });
  }
  if (menu) {
    MakeMenuOwnerDraw(menu, true);
    page->OnPageMenuLoaded(menu);
    ConnectMenuUpdates(menu, m_pHost->UpdateRoute());
  }
  // The previous page's menu goes in either case, so no menu of a page that
  // is gone stays on the window.
  m_pHost->InstallMenu(menu);
}

void CMainChildFrame::HandBarButtons(IFramePage* page) {
  if (!m_pHost) return;
  const PageBarButtons& bar = page->BarButtons();
  CMetroBarCtrl* control = m_pHost->MetroBarControl();
  if (bar.commands.empty()) {
    m_pHost->ShowMetroBar(false);
    return;
  }
  if (!control) return;
  control->SetButtons(bar.commands, bar.styles, bar.textless);
  for (size_t i = 0; i < bar.menuCommands.size() && i < bar.menuIds.size(); ++i) {
    if (bar.menuIds[i] != 0) control->SetButtonMenu(bar.menuCommands[i], bar.menuIds[i]);
  }
  control->update();
  if (!m_pHost->IsMetroBarShown()) m_pHost->ShowMetroBar(true);
}

void CMainChildFrame::PlacePage() {
  QWidget* w = m_pPage ? m_pPage->PageWidget() : nullptr;
  if (!w) return;
  w->setGeometry(0, 0, width(), height());
}

int CMainChildFrame::OnIdleUpdate() {
  const int result = m_pPage ? m_pPage->UpdateControls() : 0;
  if (m_pNavigationBar && m_pHost && m_pHost->UpdateRoute() &&
      m_pNavigationBar->UpdateCommandStates(*m_pHost->UpdateRoute())) {
    return 0;
  }
  return result;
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

void CMainChildFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (QWidget* w = m_pPage ? m_pPage->PageWidget() : nullptr) w->setFocus();
}

}  // namespace ui
