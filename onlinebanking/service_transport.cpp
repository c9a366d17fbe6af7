/*
 * Wraps platform::HttpSend as a callable transport and holds the helpers that keep credentials off
 * unencrypted addresses and out of texts.
 */
#include "onlinebanking/service_transport.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace onlinebanking {

HttpTransport MakeHttpTransport(std::function<bool()> cancelled, std::string extraCaFile) {
  // The callback and the CA path are held by the closure, so the transport can outlive the
  // variables it was made from.
  return [cancelled = std::move(cancelled),
          extraCaFile = std::move(extraCaFile)](const platform::HttpRequest& request) {
    platform::HttpRequestOptions options;
    options.cancelled = cancelled;
    options.extraCaFile = extraCaFile;
    return platform::HttpSend(request, options);
  };
}

bool IsEncryptedAddress(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

std::string UnencryptedAddressText(const std::string& service, const std::string& url) {
  return "Die Adresse \"" + url + "\" für " + service +
         " ist nicht verschlüsselt. Die Zugangsdaten werden nur über eine Adresse mit "
         "\"https://\" gesandt; bitte die Einstellung korrigieren.";
}

std::string HideSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  // The search resumes behind the three stars just written; with the secret "*" it would otherwise
  // keep finding its own replacement.
  for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 3)) {
    text.replace(pos, secret.size(), "***");
  }
  return text;
}

}  // namespace onlinebanking
