#pragma once
// The files of the manual page: the manual (PDF) and the update
// information (text) in the "manual" folder, chosen by the user-interface
// language with the German files as the fallback, each on its own.

#include <string>

namespace app {

struct ManualFiles {
  std::string strManual;
  std::string strUpdate;
};

// For language `language` (0 German): "manual/manual_<code>.pdf" and
// "manual/update_<code>.txt" in the program's folder (read-only program
// data lies beside the binary) when they exist, else the "_de" files; the
// German manual is "manual/Handbuch.pdf" (the one the build makes) when
// "manual_de.pdf" does not exist but it does. A missing file is still named.
ManualFiles FindManualFiles(int language);

// The manual page's state kept for the program run: the chosen tab (0
// manual, 1 update information) and the reading position.
struct ManualPageState {
  int nTab = 0;
  int nScrollPos = 0;  // the manual's reading position in pixels
};
ManualPageState& GetManualPageState();

}  // namespace app
