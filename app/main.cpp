// Taldor's entry point: the process's QApplication, the user interface for
// the core, the program's parts (program_parts.h) and the application's
// whole run.
#include <QApplication>

#include "app/core/command_line.h"
#include "app/pelmo2_app.h"
#include "app/program_parts.h"
#include "ui/framework/qt_user_interface.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  ui::InstallQtUserInterface();
  app::InstallProgramParts();
  app::Cpelmo2App application(app::JoinArguments(argc, argv));
  return application.Run();
}
