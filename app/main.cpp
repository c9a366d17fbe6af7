// Taldor's entry point: the process's QApplication, the user interface for
// the core, the control library, the online services and the application's
// whole run.
#include <QApplication>

#include "app/core/command_line.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "app/update_startup.h"
#include "printing/print_page.h"
#include "printing/print_services.h"
#include "ui/controls/control_library.h"
#include "ui/framework/page_history.h"
#include "ui/framework/qt_user_interface.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  ui::InstallQtUserInterface();
  controls::InstallControlLibrary();
  printing::InstallPrintServices();
  app::RegisterPageBuilder(ui::kPrintPage, printing::CreatePrintPage);
  app::InstallOnlineServices();
  app::Cpelmo2App application(app::JoinArguments(argc, argv));
  return application.Run();
}
