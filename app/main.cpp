// Taldor's entry point: the process's QApplication, the user interface for
// the core, the program's parts (program_parts.h) and the application's
// whole run.
#include <QApplication>

#include "app/core/command_line.h"
#include "app/pelmo2_app.h"
#include "app/program_parts.h"
#include "platform/secure_memory.h"
#include "ui/framework/qt_user_interface.h"

int main(int argc, char** argv) {
  // PINs and the installation's key lie in this process's memory: a crash
  // must not write them to a core file.
  platform::DisableCoreDumps();
  QApplication qt(argc, argv);
  ui::InstallQtUserInterface();
  app::InstallProgramParts();
  app::Cpelmo2App application(app::JoinArguments(argc, argv));
  return application.Run();
}
