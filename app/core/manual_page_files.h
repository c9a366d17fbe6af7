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
// data lies beside the binary) when they exist, else
// the "_de" files (whether they exist or not).
ManualFiles FindManualFiles(int language);

// The manual page's state kept for the program run: the chosen tab (0
// manual, 1 update information).
struct ManualPageState {
  int nTab = 0;
};
ManualPageState& GetManualPageState();

}  // namespace app
