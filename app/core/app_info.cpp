/*
 * Holds the program's identity in one shared CAppInfo and derives version, product number, file
 * paths and web addresses from it, the settings and the translated texts. FillProgramAppInfo must
 * have filled the shared object before the version and product functions can look up their string
 * ids.
 */
#include "app/core/app_info.h"

#include <cstdio>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"

namespace app {
namespace {

// This host lacks its ending, which the address functions add; the cloud host below is complete. A
// configured host must follow the same pattern.
constexpr char kDefaultMakerHost[] = "www.morvane";
constexpr char kDefaultCloudHost[] = "cloud.morvane.de";

// An empty setting counts as not set and gives the default.
std::string Setting(const char* key, const char* def) {
  const std::string value = foundation::CUniStammdaten().GetGlobal(key, "");
  return value.empty() ? std::string(def) : value;
}

int StringNumber(unsigned id) {
  return foundation::ParseLeadingInt(foundation::ConstructTranslatedString(id));
}

}  // namespace

CAppInfo& GetAppInfo() {
  static CAppInfo info;
  return info;
}

// Overwrites the shared object in place, so references from GetAppInfo remain valid but see the
// default values.
void ResetAppInfo() { GetAppInfo() = CAppInfo(); }

void FillProgramAppInfo(CAppInfo& info) {
  info.aboutBitmap = 226;
  info.versionStringId = 100;
  info.productStringId = 101;
  info.languageFileName = "lang_pelmo9_de.ini";
  info.dialogStyle = 1;
  info.autoUpdateAllowed = 1;
  info.executableName = "Taldor9.exe";
}

std::string FormatVersionNumber(int version) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%03d", version);
  std::string text = digits;
  // Padding to three digits guarantees a digit before the point: 5 becomes "005" and then "0.05",
  // while 1234 becomes "12.34".
  text.insert(text.size() - 2, ".");
  return text;
}

int GetVersionNumber() { return StringNumber(GetAppInfo().versionStringId); }

unsigned GetProductNumber() {
  const int number = StringNumber(GetAppInfo().productStringId);
  // Zero and negative numbers both give 0, so a negative value never turns into a huge unsigned
  // one.
  return number > 0 ? static_cast<unsigned>(number) : 0;
}

std::string GetVersionFilePath() {
  const std::string setting = foundation::CUniStammdaten().GetGlobal("VersionFile", "");
  return setting.empty() ? GetRootFilePath("version.htm") : setting;
}

// Replaces the file's content with the version text as it stands in the string table, not the
// formatted number.
bool WriteVersionFile() {
  std::ofstream file(GetVersionFilePath(), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << foundation::ConstructTranslatedString(GetAppInfo().versionStringId);
  // Flushing before the check makes a failed write show up in the result.
  return static_cast<bool>(file.flush());
}

std::string GetRootFilePath(const std::string& fileName) {
  // No separator is inserted, so the root directory has to end with one.
  return foundation::GetRootDirectory() + fileName;
}

std::string BuildRegistryKeyPath(const std::string& productName) {
  return foundation::GetProductRegistryPath(productName);
}

std::string GetMakerWebAddress() {
  return "https://" + Setting("MakerWebHost", kDefaultMakerHost) + "." +
         foundation::GetLanguageCode(foundation::g_nLanguage) + "/";
}

std::string GetHomeWebAddress() {
  return "https://" + Setting("MakerWebHost", kDefaultMakerHost) + ".de/";
}

std::string GetCloudLoginAddress() {
  return "https://" + Setting("CloudWebHost", kDefaultCloudHost) + "/sqlphp/sqlphplogin.php";
}

}  // namespace app
