/*
 * Holds the program's one cloud connection, its settings and its usage numbers, each built on the
 * first call of its getter. Settings travel between the object and the settings file through Save
 * and Load, with the user name scrambled and the password sealed on the way. The page link is
 * built from the connection's user and hash, not from the settings, so those two must be filled in
 * before a page is opened.
 */
#include "app/core/cloud_state.h"

#include <strings.h>

#include "app/core/app_info.h"
#include "app/core/cloud_secret.h"
#include "foundation/ini_settings.h"
#include "foundation/text_helpers.h"
#include "foundation/text_scrambler.h"
#include "foundation/user_interface.h"

namespace app {
namespace {

foundation::CUniStammdaten SettingsOn(const std::string& file) {
  return file.empty() ? foundation::CUniStammdaten() : foundation::CUniStammdaten(file);
}

}  // namespace

CloudConnection::CloudConnection() { Reset(); }

// m_strUser and m_nProtocol are left alone, so the user name outlives a reset. The constructor
// runs this too, which keeps a new connection and a reset one alike.
void CloudConnection::Reset() {
  m_strPasswordHash.clear();
  m_strSession.clear();
  m_strServer.clear();
  m_strMessage.clear();
  m_strLastError.clear();
  m_nState = 1;
  m_nActive = 0;
  m_nCacheSuppressed = 0;
  m_nRetries = 0;
  m_nErrors = 0;
  m_http.Close();
  m_http.m_nKeepAlive = 1;
}

bool CloudSettings::Save() const {
  // Without a usable key nothing is stored: neither the clear password nor
  // an empty one in place of the one stored before.
  const std::string sealed = ProtectSecret(m_strPassword);
  // An empty password also seals to "", so only a password that is not empty tells a missing key
  // apart from nothing to store. This test must stay ahead of the first write.
  if (!m_strPassword.empty() && sealed.empty()) return false;
  foundation::CUniStammdaten settings = SettingsOn(m_strSettingsFile);
  bool ok = settings.PutGlobal("clouduser", foundation::ScrambleString(m_strUser, 0));
  // The write stands before "&& ok" so that it runs even when the one before it failed.
  ok = settings.PutGlobal("cloudpw", sealed) && ok;
  ok = settings.PutGlobalInt("usecloud", m_nUseCloud) && ok;
  // Reads the password back from the settings, so success also means that the sealed form is what
  // they now hold.
  return ok && (m_strPassword.empty() || IsProtectedSecret(settings.GetGlobal("cloudpw", "")));
}

void CloudSettings::Load() {
  const foundation::CUniStammdaten settings = SettingsOn(m_strSettingsFile);
  m_strUser.clear();
  foundation::UnscrambleString(settings.GetGlobal("clouduser", ""), m_strUser);
  const std::string stored = settings.GetGlobal("cloudpw", "");
  m_strPassword = UnprotectSecret(stored);
  // An older form is read once and stored again sealed.
  if (!m_strPassword.empty() && !IsProtectedSecret(stored)) {
    foundation::CUniStammdaten writable = SettingsOn(m_strSettingsFile);
    const std::string sealed = ProtectSecret(m_strPassword);
    // Without a key the older form stays stored and is tried again at the next Load; the password
    // in memory is usable either way.
    if (!sealed.empty()) writable.PutGlobal("cloudpw", sealed);
  }
  m_nUseCloud = foundation::ReadLeadingInt(settings.GetGlobal("usecloud", "0")) != 0 ? 1 : 0;
}

bool CloudSettings::WriteTableCaches() const {
  if (m_nUseCloud == 0) return true;
  if (GetCloudConnection().m_nCacheSuppressed != 0 || m_nWriteCaches != 1) return true;
  std::vector<CloudTable*> tables;
  GetCloudTableSet().GetTables(tables);
  for (const CloudTable* table : tables) {
    // Tables other than "files" are passed over, whatever the case of their names.
    if (strcasecmp(table->m_strName.c_str(), "files") != 0) continue;
    if (!table->WriteCache()) return false;
  }
  return true;
}

void CloudUsage::Reset() {
  m_nLimitA = 0;
  m_nLimitB = 0;
  m_nUsedC = 0;
  m_aNames.clear();
  m_aTimeStamps.clear();
  m_tables.RemoveAll();
}

CloudConnection& GetCloudConnection() {
  static CloudConnection connection;
  return connection;
}

CloudSettings& GetCloudSettings() {
  static CloudSettings settings;
  return settings;
}

CloudUsage& GetCloudUsage() {
  static CloudUsage usage;
  return usage;
}

std::string BuildCloudDrivePageUrl(const std::string& makerAddress, const std::string& user,
                                   const std::string& passwordHash, int page) {
  // User and hash are percent-encoded so that a "&" or "=" inside them can't start another
  // parameter.
  return makerAddress + "/myclouddrive.php?clouduser=" + foundation::UrlEncode(user) +
         "&cloudpwh=" + foundation::UrlEncode(passwordHash) + "&cdvpage=" + std::to_string(page);
}

int OpenCloudDrivePage(int page) {
  const CloudConnection& connection = GetCloudConnection();
  foundation::UserInterface().OpenWithDesktop(
      BuildCloudDrivePageUrl(WithoutTrailingSlash(GetMakerWebAddress()), connection.m_strUser,
                             connection.m_strPasswordHash, page));
  return 1;
}

}  // namespace app
