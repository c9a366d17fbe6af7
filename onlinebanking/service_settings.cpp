/*
 * Reads the payment-service addresses and the extra CA file from the global settings, afresh on
 * each call, and words a warning when that CA file can be changed by someone else.
 */
#include "onlinebanking/service_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/ini_settings.h"

namespace onlinebanking {
namespace {

// The default is trimmed like a set value. CStripeApi::Request puts its own "/" behind the base
// address, so one left here would be doubled.
std::string Read(const foundation::CUniStammdaten& settings, const char* key, const char* def) {
  std::string value = settings.GetGlobal(key, "");
  if (value.empty()) value = def;
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

}  // namespace

std::string ExtraCaFileWarning(const std::string& path) {
  struct stat st {};
  // stat follows links, so the owner and mode tested below are those of the link's target.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_uid == ::getuid()) return {};
  return "Die Datei mit zusätzlichen vertrauenswürdigen Zertifikaten \"" + path +
         "\" kann von anderen Benutzern geändert werden. Wer sie ändert, kann sich als Bank "
         "oder Zahlungsdienst ausgeben. Bitte die Datei nur für den eigenen Benutzer "
         "beschreibbar machen.";
}

PaymentServiceEndpoints ReadPaymentServiceEndpoints() {
  const foundation::CUniStammdaten settings;
  return {Read(settings, kPaypalLiveKey, kPaypalLiveDefault),
          Read(settings, kPaypalSandboxKey, kPaypalSandboxDefault),
          Read(settings, kStripeBaseKey, kStripeBaseDefault),
          settings.GetGlobal(kExtraCaFileKey, "")};
}

}  // namespace onlinebanking
