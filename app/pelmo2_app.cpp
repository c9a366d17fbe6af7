#include "app/pelmo2_app.h"

#include "foundation/installation_key.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "app/book_change_watch.h"
#include "app/core/app_info.h"
#include "app/core/startup_book.h"
#include "app/core/startup_sequence.h"
#include "app/core/startup_settings.h"
#include "app/look_settings.h"
#include "app/main_frame.h"
#include "data/book_backup.h"
#include "data/booking_lock.h"
#include "data/record_store.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/period.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/ui/banking_run_dlg.h"
#include "ui/framework/look.h"
#include "ui/framework/trusted_time_sync.h"

namespace app {

Cpelmo2App::Cpelmo2App(std::string commandLine) : m_commandLine(ParseCommandLine(commandLine)) {}

Cpelmo2App::~Cpelmo2App() { DestroyMainWindow(); }

CMainFrame* Cpelmo2App::MainFrame() const { return static_cast<CMainFrame*>(MainWindow()); }

bool Cpelmo2App::InitInstance() {
  FillProgramAppInfo(GetAppInfo());
  // The program's folders are fixed by the writable root and the
  // executable's folder, so there is no install folder to change into.
  CUniApp::InitInstance();
  ApplyStartupLook();

  if (m_commandLine.version) {
    const std::string version = foundation::ConstructTranslatedString(GetAppInfo().versionStringId);
    WriteVersionFile();
    std::printf("Version %s\n", version.c_str());
    std::fflush(stdout);
    return false;
  }

  data::GetBookStore().SetFileName(foundation::GetDataFilePath("global.vdt"));

  foundation::CStammdaten settings;
  const StartupSettings startup = ReadStartupSettings(settings);
  ProgramValues& values = GetProgramValues();
  values.homeColor = startup.homeColor;
  values.fullscreen = startup.fullscreen;
  values.listFontSize = startup.fontSize;
  values.helpPanelBorderLine = 0;
  values.listRowSpacing = ListRowSpacingFor(startup.fontSize);
  ApplyListFontSize(startup.fontSize, true);

  m_pMainWnd = std::make_unique<CMainFrame>(this);
  if (!m_pMainWnd->Create()) return false;
  // Without a window manager (or before it acts) "maximised" has no size:
  // start on the screen's available area so the frame is never a sliver.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    m_pMainWnd->setGeometry(screen->availableGeometry());
  }
  m_pMainWnd->showMaximized();
  m_pMainWnd->ShowPage(kPageSettings, false);

  values.showHelp = startup.showHelp;
  ui::SetShowHelpPanel(startup.showHelp);

  if (!RunStartupSequence()) return false;
  // Stored PINs and passwords need the installation's key; a lost key is
  // reported (with what must be entered again) before anything is read.
  if (!foundation::ReportLostInstallationKey()) return false;

  foundation::CDate today;
  today.SetToday();
  SetMonthPeriod(foundation::GetSharedPeriod(), today);

  if (!OpenStartupBook(m_commandLine, settings).opened) return false;
  // The locks of the book must not follow a clock that was turned back:
  // while one is in use the program takes its time from the time service,
  // and from then on holds it across changes of the system clock.
  // The service is asked in the background: the window is usable at once.
  if (data::BookUsesLocks()) {
    ui::AskTrustedTimeInBackground(MainFrame(), ui::TrustedTimeAsk::kSync);
  }
  MainFrame()->StartClockWatch();
  // A second copy of the program may write into the same book.
  new BookChangeWatch(MainFrame());

  const int lastChild = ReadStartupSettings(settings).lastChild;
  MainFrame()->ShowPage(FirstPageFor(lastChild, values.fullscreen), false);
  if (CMyDlgBar* bar = MainFrame()->FileBar()) bar->RefreshBookName();

  if (OnlineStartup().ShowNewsIfPending()) return false;
  return true;
}

int Cpelmo2App::ExitInstance() {
  data::BackupBookOnExit();
  return CUniApp::ExitInstance();
}

int Cpelmo2App::Run() {
  int code = 0;
  if (InitInstance()) code = QApplication::exec();
  DestroyMainWindow();
  // A banking run whose dialog closed with the window may still be inside a
  // transfer: it was cancelled, and the program waits for it to end before
  // anything it may touch is torn down.
  onlinebanking::JoinClosedRunWorkers();
  const int exitCode = ExitInstance();
  return code != 0 ? code : exitCode;
}

}  // namespace app
