/*
 * Builds a main window from a status bar, a central child frame and two tool bars, and refreshes
 * command states from a timer. Commands enter through OnCommand and go to the child frame's router
 * once that frame exists; HandleCommand is the window's own stage and often posts a follow-up
 * command instead of acting at once. Page changes end in SwitchToPage, which touches the history
 * only after the child frame has accepted the page. Create must run before pages can be shown, and
 * OnDestroy does its teardown once, whether reached by closing or by destruction.
 */
#include "ui/framework/new_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "foundation/clock.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/trusted_time.h"
#include "foundation/user_interface.h"
#include "ui/framework/dialog_bar.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/frame_menus.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_top_bar.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/trusted_time_sync.h"

namespace ui {
namespace {

bool g_bRestartRequested = false;
unsigned g_nManualCommand = kCmdManual;
CNewFrame* g_pMainFrame = nullptr;
constexpr int kIdleIntervalMs = 250;

// Indicator panes of the status bar, in order after the message pane.
constexpr unsigned kIndicators[] = {kCmdOnlinePane, 59137, 59138, 59139};

// The bits are tested in the order bottom, left, right, so the first match wins if several are
// set. The default style 0x2000 matches none of them and falls through to the top area.
Qt::ToolBarArea AreaOfBarStyle(unsigned style) {
  if (style & 0x8000) return Qt::BottomToolBarArea;
  if (style & 0x1000) return Qt::LeftToolBarArea;
  if (style & 0x4000) return Qt::RightToolBarArea;
  return Qt::TopToolBarArea;
}

// Without a line break find returns npos, and substr then yields the whole text. "Open\nOpens a
// file" gives "Open".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

void IFrameApplication::ShowAboutDialog(QWidget* parent) {
  CNewDialog dialog(kDlgAbout, parent);
  dialog.DoModal();
}

bool IsRestartRequested() { return g_bRestartRequested; }
void SetRestartRequested(bool on) { g_bRestartRequested = on; }
unsigned GetFrameworkManualCommand() { return g_nManualCommand; }
void SetFrameworkManualCommand(unsigned id) { g_nManualCommand = id; }
CNewFrame* GetMainFrame() { return g_pMainFrame; }

// A second frame does not replace the first, and it is not promoted when the first one is
// destroyed.
CNewFrame::CNewFrame(IFrameApplication* app) : m_pApp(app) {
  if (!g_pMainFrame) g_pMainFrame = this;
}

// Inside the destructor the virtual call reaches this class's OnDestroy, not an override in a
// derived class. It has to run here, while m_history and the other members still exist, because Qt
// deletes the child widgets only later in the base destructor. After an accepted close it does
// nothing.
CNewFrame::~CNewFrame() {
  OnDestroy();
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
  if (GetOverlayMainWindow() == this) SetOverlayMainWindow(nullptr);
}

// The public bar switches and the alignment are read here, so they must be set before the call. If
// the navigation bar fails, the status bar and child frame stay, but the top bar and the idle
// timer are not made.
bool CNewFrame::Create() {
  m_pStatusBar = new QStatusBar(this);
  m_pStatusBar->setObjectName(QStringLiteral("statusBar"));
  SetDlgCtrlID(m_pStatusBar, kIdStatusBar);
  m_aPanes[0] = new QLabel(m_pStatusBar);
  m_pStatusBar->addWidget(m_aPanes[0], 1);
  for (int i = 0; i < 4; ++i) {
    const std::string text = foundation::ConstructTranslatedString(kIndicators[i]);
    // Pane 0 is the stretching message pane, so indicator i lands in pane i + 1; kCmdOnlinePane is
    // therefore pane 1, the one OnIdle updates.
    m_aPanes[i + 1] = new QLabel(QString::fromStdString(text), m_pStatusBar);
    m_pStatusBar->addPermanentWidget(m_aPanes[i + 1]);
  }
  setStatusBar(m_pStatusBar);
  SetOverlayMainWindow(this);

  m_pChildFrame = new CMainChildFrame(this);
  m_pChildFrame->Create(this);
  m_pChildFrame->Router().SetMainFrame(this);
  m_pChildFrame->Router().SetApplication(m_pApp);
  setCentralWidget(m_pChildFrame);

  if (m_nLeftBarSwitch == 1) {
    m_pNavigationHolder = new QToolBar(this);
    m_pNavigationHolder->setMovable(false);
    m_pNavigationHolder->setFloatable(false);
    m_pNavigationBar = new CNewDialogBar(m_pNavigationHolder);
    if (!m_pNavigationBar->Create(m_pNavigationHolder, kDlgNavigationBar, kIdNavigationBar)) {
      // Both pointers are cleared with the holder, so that later null checks, such as the one
      // after a language change, skip the bar.
      delete m_pNavigationHolder;
      m_pNavigationHolder = nullptr;
      m_pNavigationBar = nullptr;
      return false;
    }
    m_pNavigationHolder->addWidget(m_pNavigationBar);
    addToolBar(Qt::LeftToolBarArea, m_pNavigationHolder);
    m_pChildFrame->SetNavigationBar(m_pNavigationBar);
  }

  if (m_nMetroBarSwitch == 1) {
    m_pTopBarHolder = new QToolBar(this);
    m_pTopBarHolder->setMovable(false);
    m_pTopBarHolder->setFloatable(false);
    m_pTopBarHolder->setContentsMargins(0, 0, 0, 0);
    m_pTopBarHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_pTopBar = new CMetroTopBar(m_pTopBarHolder);
    m_pTopBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pTopBarHolder->addWidget(m_pTopBar);
    addToolBar(AreaOfBarStyle(m_nMetroBarAlignment), m_pTopBarHolder);
  }
  // The program works without a visible status bar; 53304 shows it.
  m_pStatusBar->hide();
  // Command states follow at idle time; the application may drive OnIdle
  // itself as well.
  auto* idle = new QTimer(this);
  // Passing the frame as context ends the connection when the frame is destroyed.
  connect(idle, &QTimer::timeout, this, [this] { OnIdle(); });
  idle->start(kIdleIntervalMs);
  return true;
}

void CNewFrame::OnDestroy() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  CDarkWndStack::Clear();
  // The idle timer keeps running after a close, so OnIdle relies on these pointers being null once
  // the bar is gone.
  if (m_pTopBarHolder) {
    delete m_pTopBarHolder;
    m_pTopBarHolder = nullptr;
    m_pTopBar = nullptr;
  }
  if (m_pChildFrame) m_pChildFrame->RemovePage();
  m_history.ResetCurrent();
}

void CNewFrame::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // A close that was refused must leave the page and the bars in place.
  if (event->isAccepted()) OnDestroy();
}

CMainChildDlg* CNewFrame::CreatePage(int) { return nullptr; }

CMainChildDlg* CNewFrame::CurrentFramePage() const {
  return m_pChildFrame ? m_pChildFrame->GetPage() : nullptr;
}

// Takes ownership of the page: a refused one is deleted here, so SetPage must leave it alive when
// it returns false. A null page returns before the history or the title is touched.
bool CNewFrame::SwitchToPage(CMainChildDlg* page, int number, bool noHistory) {
  if (!page) return false;
  if (!m_pChildFrame || !m_pChildFrame->SetPage(page, std::string())) {
    delete page;
    return false;
  }
  m_history.CommitSwitch(number, noHistory);
  SetAppTitle();
  return true;
}

// Builds a new page object even when the number is that of the current page; the language change
// uses this to rebuild the page.
bool CNewFrame::ShowPage(int page, bool noHistory) {
  CMainChildDlg* object = nullptr;
  if (page == kOptionsPage) {
    object = m_pApp ? m_pApp->CreateOptionsPage() : nullptr;
  } else if (page == kPrintPage) {
    object = m_pApp ? m_pApp->CreatePrintPage() : nullptr;
  } else {
    object = CreatePage(page);
  }
  return SwitchToPage(object, page, noHistory);
}

// Goes straight to SwitchToPage, so an override of ShowPage is not consulted.
bool CNewFrame::ShowPrintPage() {
  return SwitchToPage(m_pApp ? m_pApp->CreatePrintPage() : nullptr, kPrintPage, false);
}

void CNewFrame::SetAppTitle() {
  setWindowTitle(QString::fromStdString(foundation::ConstructTranslatedString(kIdsAppTitle)));
}

std::string CNewFrame::GetMessageString(unsigned id) const {
  std::string translated;
  if (foundation::g_nLanguage != 0 && foundation::GetLanguageTable().loaded() &&
      foundation::LoadTranslatedString(translated, id)) {
    // A translation that starts with a line break has an empty first line and falls back to the
    // German text as well.
    translated = FirstLine(translated);
    if (!translated.empty()) return translated;
  }
  const std::string* german = foundation::FindStringTableText(id);
  return german ? FirstLine(*german) : std::string();
}

int CNewFrame::OnCloseRequest(unsigned wParam) {
  const unsigned product = m_pApp ? m_pApp->ProductNumber() : 0;
  if (wParam == product) PostCommand(this, kCmdAppExit);
  return 1;
}

// Holding the time takes precedence over an active trusted time; when neither applies, the jump is
// ignored.
void CNewFrame::OnTimeChange(int64_t jumpSeconds) {
  // The service is asked in the background; until it answers the program's
  // time goes on across the jump.
  if (HoldsTimeAcrossClockChanges()) {
    HoldTrustedTimeAcrossJump(this, jumpSeconds, true);
  } else if (foundation::IsTrustedTimeActive()) {
    HoldTrustedTimeAcrossJump(this, jumpSeconds, false);
  }
}

// Each call adds another timer on the same watch, so call it once per frame.
void CNewFrame::StartClockWatch() {
  constexpr int kClockWatchIntervalMs = 2000;
  if (!foundation::IsClockFixed()) {
    // The result is dropped because this check only gives the watch its first pair of readings.
    m_clockWatch.Check(foundation::ClockNow(), foundation::SteadyClockNow());
  }
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    // A fixed test clock is not the system clock: watch again once it is gone.
    if (foundation::IsClockFixed()) {
      // Starting afresh keeps readings from before the fixed clock out of the next comparison.
      m_clockWatch = foundation::CClockJumpWatch();
      return;
    }
    const int64_t jump = m_clockWatch.Check(foundation::ClockNow(), foundation::SteadyClockNow());
    if (jump != 0) OnTimeChange(jump);
  });
  timer->start(kClockWatchIntervalMs);
}

void CNewFrame::OnMetroBarDropDown(unsigned command) {
  if (CMetroBarCtrl* bar = MetroBarControl()) bar->DropDown(command, this);
}

void CNewFrame::OnIdle() {
  if (m_pChildFrame) m_pChildFrame->OnIdleUpdate();
  if (m_pTopBar && m_pTopBarHolder && m_pTopBarHolder->isVisibleTo(this)) {
    m_pTopBar->UpdateCmdUI(this);
  }
  if (m_aPanes[1]) {
    CCmdUI ui(kCmdOnlinePane);
    // Only what a handler has set is copied. The frame's own handler just enables or disables, so
    // the text from Create stays unless another handler supplies one.
    if (OnUpdateCommand(ui)) {
      if (ui.m_bEnableSet) m_aPanes[1]->setEnabled(ui.m_bEnabled);
      if (ui.m_bTextSet) m_aPanes[1]->setText(QString::fromStdString(ui.m_strText));
    }
  }
}

QLabel* CNewFrame::StatusPane(int index) const {
  return index >= 0 && index < 5 ? m_aPanes[index] : nullptr;
}

// Before Create there is no router, so only the frame's own handler is asked and the application
// is not.
bool CNewFrame::OnCommand(unsigned id) {
  if (m_pChildFrame) return m_pChildFrame->Router().Route(id);
  return HandleCommand(id);
}

bool CNewFrame::OnUpdateCommand(CCmdUI& ui) {
  if (m_pChildFrame) return m_pChildFrame->Router().RouteUpdate(ui);
  // Unlike OnCommand, the state query still includes the application when there is no child frame,
  // through a temporary router.
  CCommandRouter own;
  own.SetMainFrame(this);
  own.SetApplication(m_pApp);
  return own.RouteUpdate(ui);
}

// Keep this list in step with the cases of HandleCommand. The view command for the tool bar
// depends on the bar's existence in both places.
bool CNewFrame::HasCommandHandler(unsigned id) const {
  switch (id) {
    case kCmdChooseLanguage:
    case kCmdLanguageChanged:
    case ui::kCmdExit:
    case kCmdRestart:
    case ui::kCmdAppAbout:
    case kCmdAbout:
    case ui::kCmdHomePage:
    case kCmdManual:
    case ui::kCmdBack:
    case kCmdToggleToolBar:
    case kCmdToggleStatusBar:
    case kCmdAppExit:
    case kCmdViewStatusBar:
      return true;
    case kCmdViewToolBar:
      return m_pTopBarHolder != nullptr;
    default:
      return false;
  }
}

bool CNewFrame::HandleCommand(unsigned id) {
  switch (id) {
    case kCmdChooseLanguage:
      // Without a language file no dialog opens, but the command still counts as handled.
      if (m_pApp && !m_pApp->LanguageFileName().empty() && m_pApp->ChooseProgramLanguage(this)) {
        PostCommand(this, kCmdLanguageChanged);
      }
      return true;
    case kCmdLanguageChanged:
      ShowPage(m_history.CurrentPage(), false);
      if (m_pNavigationBar) m_pNavigationBar->OnLanguageChanged();
      // ShowPage sets the title only when it succeeds, so this call covers the case where no page
      // could be shown.
      SetAppTitle();
      return true;
    case ui::kCmdExit:
      PostCommand(this, kCmdAppExit);
      return true;
    case kCmdRestart:
      // Set before the exit is posted, so the exit sees it.
      SetRestartRequested(true);
      PostCommand(this, kCmdAppExit);
      return true;
    case ui::kCmdAppAbout:
      if (m_pApp) {
        m_pApp->ShowAboutDialog(this);
      } else {
        IFrameApplication().ShowAboutDialog(this);
      }
      return true;
    case kCmdAbout:
      PostCommand(this, ui::kCmdAppAbout);
      return true;
    case ui::kCmdHomePage:
      if (m_pApp && !m_pApp->WebAddress().empty()) {
        foundation::UserInterface().OpenWithDesktop(m_pApp->WebAddress());
      }
      return true;
    case kCmdManual:
      // Posting kCmdManual from its own case would repeat forever, so this id means opening the
      // manual directly.
      if (GetFrameworkManualCommand() == kCmdManual) {
        OpenManual();
      } else {
        PostCommand(this, GetFrameworkManualCommand());
      }
      return true;
    case ui::kCmdBack:
      OnBack();
      return true;
    case kCmdToggleToolBar:
      PostCommand(this, kCmdViewToolBar);
      return true;
    case kCmdToggleStatusBar:
      PostCommand(this, kCmdViewStatusBar);
      return true;
    case kCmdViewToolBar:
      if (!m_pTopBarHolder) return false;
      ToggleTopBar();
      return true;
    case kCmdViewStatusBar:
      ToggleStatusBar();
      return true;
    // The zero timer delays close() until control is back in the event loop, so the running
    // command handler finishes before closeEvent removes the page.
    case kCmdAppExit:
      // The application closes the main window; this is its default.
      QTimer::singleShot(0, this, [this] { close(); });
      return true;
    default:
      return false;
  }
}

bool CNewFrame::HandleCommandUpdate(CCmdUI& ui) {
  switch (ui.m_nID) {
    case ui::kCmdBack:
      ui.Enable(!m_history.IsEmpty());
      return true;
    case kCmdToggleToolBar:
    case kCmdViewToolBar:
      if (!m_pTopBarHolder) return false;
      ui.SetCheck(IsMetroBarShown() ? 1 : 0);
      return true;
    case kCmdToggleStatusBar:
    case kCmdViewStatusBar:
      if (!m_pStatusBar) return false;
      ui.SetCheck(m_pStatusBar->isVisibleTo(this) ? 1 : 0);
      return true;
    case kCmdOnlinePane:
      ui.Enable(m_pApp && m_pApp->IsCloudDriveOnline());
      return true;
    default:
      return false;
  }
}

// Passing true keeps the page being left off the history; otherwise the next Back would return to
// it.
void CNewFrame::OnBack() {
  int page = 0;
  if (!m_history.TakeBack(page)) return;
  ShowPage(page, true);
}

// Language 0 uses "handbuch"; with the code "en" the folder becomes "handbuch_en". No separator is
// inserted, so the program directory must end with one.
void CNewFrame::OpenManual() {
  std::string folder = "handbuch";
  if (foundation::g_nLanguage != 0) folder += "_" + foundation::GetLanguageCode(-1);
  foundation::UserInterface().OpenWithDesktop(foundation::GetProgramDirectory() + folder +
                                              "/index.htm");
}

void CNewFrame::ToggleTopBar() { ShowMetroBar(!IsMetroBarShown()); }

void CNewFrame::ToggleStatusBar() {
  if (m_pStatusBar) m_pStatusBar->setVisible(!m_pStatusBar->isVisibleTo(this));
}

CMetroBarCtrl* CNewFrame::MetroBarControl() { return m_pTopBar ? m_pTopBar->MainBar() : nullptr; }

// isVisibleTo ignores whether the frame itself is on screen; isVisible would report a hidden bar
// while the window is not shown, and the toggle would go the wrong way.
bool CNewFrame::IsMetroBarShown() const {
  return m_pTopBarHolder && m_pTopBarHolder->isVisibleTo(this);
}

void CNewFrame::ShowMetroBar(bool show) {
  if (m_pTopBarHolder) m_pTopBarHolder->setVisible(show);
}

// QMainWindow takes ownership of the menu bar given to it. Null empties and hides the present bar
// but keeps the object, and the cast also covers there being no menu bar.
void CNewFrame::InstallMenu(QMenuBar* menu) {
  if (menu) {
    SetMenuStatusTips(menu, [this](unsigned id) { return GetMessageString(id); });
    setMenuBar(menu);
    menu->show();
  } else if (QMenuBar* old = qobject_cast<QMenuBar*>(menuWidget())) {
    old->clear();
    old->hide();
  }
}

void CNewFrame::OnMenuCommand(unsigned id) { OnCommand(id); }

}  // namespace ui
