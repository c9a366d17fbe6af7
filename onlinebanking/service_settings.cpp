#include "onlinebanking/service_settings.h"

#include "foundation/ini_settings.h"

namespace onlinebanking {
namespace {

std::string Read(const foundation::CUniStammdaten& settings, const char* key, const char* def) {
  std::string value = settings.GetGlobal(key, "");
  if (value.empty()) value = def;
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

}  // namespace

PaymentServiceEndpoints ReadPaymentServiceEndpoints() {
  const foundation::CUniStammdaten settings;
  return {Read(settings, kPaypalLiveKey, kPaypalLiveDefault),
          Read(settings, kPaypalSandboxKey, kPaypalSandboxDefault),
          Read(settings, kStripeBaseKey, kStripeBaseDefault),
          settings.GetGlobal(kExtraCaFileKey, "")};
}

}  // namespace onlinebanking
