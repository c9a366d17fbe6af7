#pragma once
// The program information record that the application fills at start-up
// and the framework, the update and the about box read, the version text,
// file paths below the program's folders and the maker's web addresses.
// User-interface thread only.

#include <string>

namespace app {

struct CAppInfo {
  int aboutBitmap = 24589;
  unsigned versionStringId = 29040;  // text "300"
  unsigned productStringId = 29039;  // text "8"
  std::string languageFileName = "lang_mylib.ini";
  std::string companyKey = "morvane";
  int dialogStyle = 0;
  int autoUpdateAllowed = 0;
  std::string executableName;
};

// The program-wide record, built with its defaults on the first call.
CAppInfo& GetAppInfo();
// Puts the record back to its defaults (tests).
void ResetAppInfo();
// Fills the record with this program's values.
void FillProgramAppInfo(CAppInfo& info);

// The version number in hundredths as text: 920 gives "9.20", 5 "0.05".
std::string FormatVersionNumber(int version);
// The version number of the program information (its string's number).
int GetVersionNumber();
// The product number of the program information (its string's number).
unsigned GetProductNumber();

// The file the version mode writes: the setting "VersionFile" (GLOBAL), by
// default "version.htm" in the root folder.
std::string GetVersionFilePath();
// Writes the version string's text as the whole content of the version
// file; false when it cannot be written.
bool WriteVersionFile();

// The root folder followed by `fileName`.
std::string GetRootFilePath(const std::string& fileName);

// "HKEY_CURRENT_USER/Software/Morvane/<product>/<product>".
std::string BuildRegistryKeyPath(const std::string& productName);

// The maker's web address for the current language: "https://" and the
// maker's host (setting "MakerWebHost", default "www.morvane") with the
// language code as top-level domain, then "/".
std::string GetMakerWebAddress();
// The maker's home address with the top-level domain "de".
std::string GetHomeWebAddress();
// The cloud drive's login address: the cloud host (setting "CloudWebHost",
// default "cloud.morvane.de") and "/sqlphp/sqlphplogin.php".
std::string GetCloudLoginAddress();

}  // namespace app
