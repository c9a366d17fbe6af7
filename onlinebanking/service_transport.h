#pragma once
// The road of the payment-service clients (PayPal, Stripe) to the network:
// one request in, one answer out. The program sends through libcurl with TLS
// verification on; tests hand in their own transport.

#include <functional>
#include <string>

#include "platform/http.h"

namespace onlinebanking {

using HttpTransport = std::function<platform::HttpResponse(const platform::HttpRequest&)>;

// Requests through platform/http. `cancelled` is asked during transfers and
// ends them early when it returns true (may be empty); `extraCaFile` names
// further trusted CA certificates (empty: none).
HttpTransport MakeHttpTransport(std::function<bool()> cancelled, std::string extraCaFile = {});

// True when `url` starts with "https://" (in any case): the payment services
// are reached only over TLS, since their credentials travel in every request.
bool IsEncryptedAddress(const std::string& url);

// The error text for a payment service `service` whose configured address
// `url` is not "https://".
std::string UnencryptedAddressText(const std::string& service, const std::string& url);

// Every occurrence of `secret` in `text` replaced by "***" (nothing when the
// secret is empty), so that no credential reaches a protocol or error text.
std::string HideSecret(std::string text, const std::string& secret);

}  // namespace onlinebanking
