#pragma once
// The registry of this program: string values under key paths such as
// "HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor", kept in the INI file
// "registry.ini" below the writable root. Each key path is one section (root
// name and key names joined by "/", compared without case); the value names
// are its keys, the default value is the key "@". The local-machine root can
// be read but not written.

#include <string>

namespace platform {

// The registry file in use: the override of SetRegistryFilePath, else
// "registry.ini" in the writable root.
std::string RegistryFilePath();

// Points the registry at another file; an empty text restores the default.
void SetRegistryFilePath(const std::string& path);

// The value `valueName` of the key `keyPath` (parts separated by "/"; empty
// parts are skipped; a root other than HKEY_CURRENT_USER means the local
// machine). At most 4095 bytes come back, cut at a character boundary. ""
// when the path has fewer than two parts or the value is missing.
std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName);

// Writes a string value, creating the keys below the second part. Only the
// HKEY_CURRENT_USER root can be written; its first key ("Software") must
// exist, which "Software" always does. False when nothing was written.
bool WriteRegistryString(const std::string& keyPath, const std::string& valueName,
                         const std::string& text);

}  // namespace platform
