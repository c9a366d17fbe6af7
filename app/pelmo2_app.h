#pragma once
// `Cpelmo2App`: the program's application. InitInstance is the start-up
// road of the whole program: program information, framework, look, the
// command line, the main frame, the once-per-start checks, the current
// period, the takeover of an earlier generation, opening or creating the
// book and the first page. ExitInstance makes the automatic backup of the
// open book. The process's QApplication must exist before it is used.

#include <string>

#include "app/core/command_line.h"
#include "app/uni_app.h"

namespace app {

class CMainFrame;

class Cpelmo2App : public CUniApp {
 public:
  // `commandLine`: the arguments after the program name as one line.
  explicit Cpelmo2App(std::string commandLine);
  ~Cpelmo2App() override;

  // The start-up; true when the event loop is to run, false when the
  // program ends (version mode, a cancelled start, a started installer).
  bool InitInstance();
  // The automatic backup of the open book, then the framework's exit.
  int ExitInstance();
  // The whole run: InitInstance, the event loop when it succeeded, the
  // main window's destruction and ExitInstance. Returns the exit code.
  int Run();

  CMainFrame* MainFrame() const;
  const CommandLine& GetCommandLine() const { return m_commandLine; }

 private:
  CommandLine m_commandLine;
};

}  // namespace app
