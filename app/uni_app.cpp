/*
 * Carries the application object through start, run and exit by handing each step to the
 * foundation, data, platform and ui layers. The object itself holds little more than the main
 * window and the cloud login address. InitInstance has to load the language first, because the Qt
 * translation is picked by the language index that the foundation layer keeps in a global. The
 * language dialog uses the same helper again after a confirmed change. The online parts, such as
 * the drive's state and the caches written at exit, go through the object that OnlineStartup()
 * returns.
 */
#include "app/uni_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QTranslator>

#include "app/about_dialog.h"
#include "app/core/app_info.h"
#include "app/core/startup_sequence.h"
#include "app/look_settings.h"
#include "app/page_registry.h"
#include "data/option_cache.h"
#include "foundation/date.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/language_file.h"
#include "foundation/program_settings.h"
#include "foundation/regional_defaults.h"
#include "foundation/text_lookup.h"
#include "platform/registry.h"
#include "ui/controls/pickers.h"
#include "ui/framework/look.h"

namespace app {
namespace {

// Qt's own dialogs (file dialogs, standard buttons) in the chosen language,
// from Qt's translations ("qtbase_de" for German); English needs none.
void ApplyQtTranslation() {
  // The translator now in use, or null; it is kept between calls so that the next change of
  // language can take it out again.
  static QTranslator* installed = nullptr;
  // Indexed by foundation::g_nLanguage, so the order must match the language numbers there: 0
  // loads "qtbase_de", 4 loads "qtbase_es".
  static constexpr const char* kIsoCodes[foundation::kLanguageCount] = {"de", "nl", "en", "fr",
                                                                         "es", "it", "pl"};
  // This runs before the range check, so an index out of range also drops the old translation and
  // leaves Qt with its built-in texts.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  const int language = foundation::g_nLanguage;
  if (language < 0 || language >= foundation::kLanguageCount || !QCoreApplication::instance()) {
    return;
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  // When no file can be loaded, the new translator is deleted and `installed` stays null, so the
  // next call has nothing to remove.
  if (translator->load(QString("qtbase_") + kIsoCodes[language],
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    installed = translator;
  } else {
    delete translator;
  }
}

}  // namespace

CUniApp::CUniApp() = default;
CUniApp::~CUniApp() = default;

bool CUniApp::InitInstance() {
  const CAppInfo& info = GetAppInfo();
  m_strCloudLogin = GetCloudLoginAddress();
  ui::SetUiStyle(0, info.dialogStyle);
  if (!info.languageFileName.empty()) foundation::LoadLanguageSettings(info.languageFileName);
  ApplyQtTranslation();
  // Books without their own currency or separator follow the locale.
  foundation::CRegionalSettings regional;
  regional.ReadFromLocale();
  data::GetOptionCache().SetRegionalDefaults(regional.currencyCode, regional.decimalSeparator);
  // The profile keeps the program's folder (the folder of its read-only
  // data, which on this system is where the executable lies).
  const std::string key = BuildRegistryKeyPath(foundation::kProductKey);
  // The folder is written just when the value is missing or empty; a path already stored is left
  // as it is.
  if (platform::ReadRegistryString(key, "Path").empty()) {
    platform::WriteRegistryString(key, "Path", foundation::GetProgramDirectory());
  }
  RegisterFrameworkCommandImages();
  return true;
}

bool CUniApp::RunStartupSequence() {
  RegisterMetroCommandImages();
  foundation::CUniStammdaten settings;
  foundation::CDate today;
  today.SetToday();
  const CAppInfo& info = GetAppInfo();
  return RunStartupChecks(settings, today, info.autoUpdateAllowed, info.executableName);
}

int CUniApp::ExitInstance() {
  OnlineStartup().WriteCloudTableCaches();
  // The new process comes last because it runs beside this one from then on; the caches are
  // written by that time.
  if (ui::IsRestartRequested()) RestartProgram();
  return 0;
}

void CUniApp::OnIdle() {
  // The window is null before it is made and after DestroyMainWindow, and a window without a child
  // frame gets no idle pass.
  if (m_pMainWnd && m_pMainWnd->GetChildFrame()) m_pMainWnd->OnIdle();
}

void CUniApp::RestartProgram() {
  const QString program = QCoreApplication::applicationFilePath();
  // The argument list is empty, so the new process does not receive the command line of this run.
  if (!program.isEmpty()) QProcess::startDetached(program, {}, QDir::currentPath());
}

void CUniApp::DestroyMainWindow() { m_pMainWnd.reset(); }

ui::CMainChildDlg* CUniApp::CreateOptionsPage() { return BuildRegisteredPage(ui::kOptionsPage); }
ui::CMainChildDlg* CUniApp::CreatePrintPage() { return BuildRegisteredPage(ui::kPrintPage); }

unsigned CUniApp::ProductNumber() const { return GetProductNumber(); }
bool CUniApp::IsCloudDriveOnline() const { return OnlineStartup().IsCloudConnected(); }
std::string CUniApp::LanguageFileName() const { return GetAppInfo().languageFileName; }

void CUniApp::ShowAboutDialog(QWidget* parent) {
  CUniInfoDlg dialog(parent, GetVersionNumber());
  dialog.DoModal();
}

bool CUniApp::ChooseProgramLanguage(QWidget* parent) {
  // German always; any other language only when its file is there.
  const std::string fileName = LanguageFileName();
  foundation::CLanguageTable& table = foundation::GetLanguageTable();
  for (int i = 0; i < foundation::kLanguageCount; ++i) {
    table.SetLanguageOffered(i, i == 0 || !foundation::FindLanguageFile(fileName, i).empty());
  }
  // A cancelled dialog leaves here, so the installed Qt translation stays as it was.
  if (!controls::ChooseProgramLanguage(fileName, parent)) return false;
  ApplyQtTranslation();
  return true;
}
std::string CUniApp::WebAddress() const { return GetMakerWebAddress(); }

}  // namespace app
