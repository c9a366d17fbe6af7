/*
 * Looks up the server addresses afresh on each call, so nothing is kept here between calls; an
 * empty setting counts as unset.
 */
#include "app/core/http_server_address.h"

#include "foundation/ini_settings.h"
#include "foundation/text_lookup.h"

namespace app {
namespace {

// Several slashes at the end are cut as well, and an address made only of slashes becomes empty.
std::string WithoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace

std::string GetOnlineHomeAddress() {
  const foundation::CUniStammdaten settings;
  const std::string value = settings.GetGlobal(kHomeAddressKey, "");
  return WithoutTrailingSlash(value.empty() ? kDefaultHomeAddress : value);
}

std::string GetOnlineMakerAddress() {
  const foundation::CUniStammdaten settings;
  const std::string value = settings.GetGlobal(kMakerAddressKey, "");
  if (!value.empty()) return WithoutTrailingSlash(value);
  std::string code = foundation::GetLanguageCode(-1);
  // Without a code the top-level domain becomes "de", which gives the same host as
  // kDefaultHomeAddress.
  if (code.empty()) code = "de";
  return "https://www.morvane." + code;
}

}  // namespace app
