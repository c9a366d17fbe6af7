#pragma once
// Settings of earlier generations of the program, read once at start-up to
// take over their recent book files. Their install folders are registry
// values; their settings files have the layout of today's "data.ini".
// Nothing here writes to their files or keys.

#include <string>
#include <vector>

#include "foundation/ini_settings.h"

namespace data {

// The install folder of a generation with a trailing separator, or "" when
// it is not installed. A found folder is cached for the program's life; while
// none is found every call reads the registry again.
std::string GetInstallPathOfVersion4();
std::string GetInstallPathOfVersion5();
std::string GetInstallPathOfVersion6();
std::string GetInstallPathOfVersion7();
std::string GetInstallPathOfUnnumberedVersion();

// Forgets the cached install folders (tests).
void ResetOldInstallPaths();

// Settings objects on the files of the earlier generations. When the
// generation is not installed the file name is relative to the current folder
// (callers check the install folder first).
class CStammdaten4 : public foundation::CUniStammdaten {
 public:
  CStammdaten4();
};
class CStammdaten5 : public foundation::CUniStammdaten {
 public:
  CStammdaten5();
};
class CStammdaten6 : public foundation::CUniStammdaten {
 public:
  CStammdaten6();
};
class CStammdaten7 : public foundation::CUniStammdaten {
 public:
  CStammdaten7();
};
// The first generation's program-wide file "daten/global.ini".
class CGlobalStammdaten1 : public foundation::CUniStammdaten {
 public:
  CGlobalStammdaten1();
};

// Empties `files`, then appends the values of "LastFile1".."LastFile5" of the
// settings' computer section in that order, skipping empty values and values
// already in the list.
void ReadRecentFilesFromSettings(const foundation::CUniStammdaten& settings,
                                 std::vector<std::string>& files);

}  // namespace data
