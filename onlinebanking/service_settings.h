#pragma once
// The addresses of the payment services, kept as settings ("GLOBAL" section
// of the settings file) so that no host name is built into the clients.

#include <string>

namespace onlinebanking {

struct PaymentServiceEndpoints {
  std::string paypalLive;     // base address of PayPal's NVP interface
  std::string paypalSandbox;  // the same for PayPal's test system
  std::string stripeBase;     // base address of Stripe's REST interface
  // A PEM file of further trusted CA certificates (empty: the system's
  // only); verification stays on either way.
  std::string extraCaFile;
};

// Setting keys and the values used when a key is missing or empty.
inline constexpr char kPaypalLiveKey[] = "PaypalNvpLive";
inline constexpr char kPaypalSandboxKey[] = "PaypalNvpSandbox";
inline constexpr char kStripeBaseKey[] = "StripeApiBase";
inline constexpr char kExtraCaFileKey[] = "OnlineBankingCaFile";
inline constexpr char kPaypalLiveDefault[] = "https://api-3t.paypal.com";
inline constexpr char kPaypalSandboxDefault[] = "https://api-3t.sandbox.paypal.com";
inline constexpr char kStripeBaseDefault[] = "https://api.stripe.com";

// The endpoints from the settings; a trailing "/" is removed from the
// addresses.
PaymentServiceEndpoints ReadPaymentServiceEndpoints();

// The warning for an extra-CA file that others than its user can change
// (group or world may write it, or another user owns it): whoever changes it
// can pose as any bank or payment service. "" for an empty path, a file that
// is safe, or one that is not there (its transfers fail on their own).
std::string ExtraCaFileWarning(const std::string& path);

}  // namespace onlinebanking
