#pragma once
// The client side of the maker's cloud drive: the program-wide connection
// state with its HTTP client, the cloud settings and how they are stored,
// the usage numbers, and the link to the drive's web page. The exchange
// with the service itself (login, tables) fills these objects; until a
// service client does so the connection stays inactive. All objects are
// program-wide, made on first use and used on the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/cloud_tables.h"
#include "app/core/http_client.h"

namespace app {

class CloudConnection {
 public:
  CloudConnection();

  // Empties the password hash and the session texts (the user stays), makes
  // the connection inactive and closes the client, whose keep-alive is then
  // switched on.
  void Reset();

  MyHttp m_http;
  std::string m_strUser;
  std::string m_strPasswordHash;  // sent as "cloudpwh" in the web page link
  std::string m_strSession;
  std::string m_strServer;
  std::string m_strMessage;
  int m_nState = 1;
  int m_nActive = 0;           // 1 while the cloud drive is in use in this run
  int m_nCacheSuppressed = 0;  // 1: the table caches are not written at exit
  int m_nRetries = 0;
  int m_nErrors = 0;
  std::string m_strLastError;
  int m_nProtocol = 2;
};

// The cloud settings: stored in "GLOBAL" of data.ini (or of the settings
// file when one is named): "clouduser" scrambled, "cloudpw" encrypted with
// the installation's key (cloud_secret.h), "usecloud" as 0/1.
class CloudSettings {
 public:
  // Writes the three settings. False when a value could not be written,
  // and, with nothing written, when the password cannot be sealed (no
  // installation key can be had): the stored settings stay as they were,
  // the password is neither stored in the clear nor dropped, and the
  // caller tells the user why (foundation::ShowSecretNotSealed).
  bool Save() const;
  // Reads them back; a password that cannot be decrypted reads as "".
  void Load();
  // The exit step: writes the "files" table's cache when the cloud is used,
  // caches are wanted and not suppressed. False when a cache write failed.
  bool WriteTableCaches() const;

  std::string m_strSettingsFile;  // "" = data.ini
  std::string m_strUser;
  std::string m_strPassword;
  int m_nUseCloud = 0;
  int m_nWriteCaches = 0;
};

class CloudUsage {
 public:
  CloudUsage() { Reset(); }
  // Sets limit A, limit B and used C to 0 and empties the lists, time
  // stamps and tables (used A, used B and limit C keep their values).
  void Reset();

  uint64_t m_nUsedA = 0, m_nLimitA = 0;
  uint64_t m_nUsedB = 0, m_nLimitB = 0;
  int32_t m_nUsedC = 0, m_nLimitC = 0;
  std::string m_strText;
  std::vector<std::string> m_aNames;
  std::vector<foundation::CDateTime> m_aTimeStamps;
  CloudTableSet m_tables{false};
};

CloudConnection& GetCloudConnection();
CloudSettings& GetCloudSettings();
CloudUsage& GetCloudUsage();

// "<maker>/myclouddrive.php?clouduser=<user, percent-encoded>&cloudpwh=
// <hash>&cdvpage=<page>".
std::string BuildCloudDrivePageUrl(const std::string& makerAddress, const std::string& user,
                                   const std::string& passwordHash, int page);

// Opens the cloud drive's web page `page` (3: change to a bigger drive) with
// the connection's user and hash, through the desktop. Returns 1.
int OpenCloudDrivePage(int page);

}  // namespace app
