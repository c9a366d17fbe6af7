#pragma once
// Everything the program plugs in at start-up besides the user interface of
// the core: the control library, the print and online services, the dialogs
// behind the core's seams and the builders of every page.

namespace app {

// Installs the program's parts. Call once, after the QApplication exists and
// before the application object starts; the program's tests call it to run
// the whole program with their own user interface.
void InstallProgramParts();

}  // namespace app
