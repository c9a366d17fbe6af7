#pragma once
// The addresses of the maker's server. Both are GLOBAL settings so that the
// program can be pointed at another server; without a setting the maker's
// own addresses are used.

#include <string>

namespace app {

// GLOBAL keys and defaults.
inline constexpr char kHomeAddressKey[] = "ServerAddress";
inline constexpr char kDefaultHomeAddress[] = "https://www.morvane.de";
inline constexpr char kMakerAddressKey[] = "MakerWebAddress";

// The base of the update and download scripts (no "/" at the end).
std::string GetOnlineHomeAddress();

// The maker's web address for pages, pictures and links: the setting, or
// the maker's host with the current language's code as top-level domain
// (no "/" at the end).
std::string GetOnlineMakerAddress();

}  // namespace app
