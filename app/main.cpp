// Taldor's entry point. The application shell is still to come; until then
// the program installs its user interface for the core and opens its main
// window.
#include <QApplication>
#include <QMainWindow>

#include "ui/controls/control_library.h"
#include "ui/controls/pickers.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/qt_user_interface.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::InstallQtUserInterface();
  controls::InstallControlLibrary();
  controls::InstallPickerControls();
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Taldor"));
  window.resize(1024, 700);
  ui::SetOverlayMainWindow(&window);
  window.show();
  return app.exec();
}
