#include "onlinebanking/service_transport.h"

#include <utility>

namespace onlinebanking {

HttpTransport MakeHttpTransport(std::function<bool()> cancelled, std::string extraCaFile) {
  return [cancelled = std::move(cancelled),
          extraCaFile = std::move(extraCaFile)](const platform::HttpRequest& request) {
    platform::HttpRequestOptions options;
    options.cancelled = cancelled;
    options.extraCaFile = extraCaFile;
    return platform::HttpSend(request, options);
  };
}

std::string HideSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 3)) {
    text.replace(pos, secret.size(), "***");
  }
  return text;
}

}  // namespace onlinebanking
