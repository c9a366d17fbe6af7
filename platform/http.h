#pragma once
// HTTP(S) requests on libcurl. TLS peer and host verification are always on,
// TLS 1.2 or newer, only the schemes "http" and "https", no redirects, and
// the connection and the whole transfer have time-outs.

#include <functional>
#include <string>

namespace platform {

struct HttpRequestOptions {
  long connectTimeoutMs = 10000;
  long transferTimeoutMs = 30000;
  // The largest body accepted; a longer answer fails the request.
  size_t maxBodyBytes = 16u * 1024u * 1024u;
  std::string userAgent = "morvane/1.0";
  // Asked during the transfer; returning true cancels it.
  std::function<bool()> cancelled;
};

struct HttpResponse {
  bool transferred = false;  // a complete answer arrived (whatever its status)
  long status = 0;           // the HTTP status code, 0 without an answer
  std::string body;
  std::string error;  // libcurl's text when the transfer failed
};

// One GET request of `url`.
HttpResponse HttpGet(const std::string& url, const HttpRequestOptions& options = {});

// The body of a GET of `url` with every byte below 10 and above 127 dropped
// (line ends stay); "" when no answer arrived. The status is not examined:
// an error page comes back as its text.
std::string HttpGetUrlText(const std::string& url);

// `body` with every byte below 10 and above 127 dropped.
std::string KeepPlainAscii(const std::string& body);

}  // namespace platform
