// Taldor's entry point. The application shell is still to come; until then
// the program opens its main window and nothing more.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Taldor"));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
