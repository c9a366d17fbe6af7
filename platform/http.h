#pragma once
// HTTP(S) requests on libcurl. TLS peer and host verification are always on,
// TLS 1.2 or newer, only the schemes "http" and "https", no redirects, and
// the connection and the whole transfer have time-outs. A proxy is used only
// when the user's environment names one (libcurl reads http_proxy & co.).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct HttpRequestOptions {
  long connectTimeoutMs = 10000;
  long transferTimeoutMs = 30000;
  // The largest body accepted; a longer answer fails the request.
  size_t maxBodyBytes = 16u * 1024u * 1024u;
  std::string userAgent = "morvane/1.0";
  // Asked during the transfer; returning true cancels it.
  std::function<bool()> cancelled;
  // Told after every received chunk: the bytes so far and the announced
  // length (-1 when the server announced none).
  std::function<void(int64_t received, int64_t total)> progress;
  // A PEM file of further trusted certificates (for example a bank behind a
  // private CA, or a test's own CA); they are trusted beside the system's
  // certificates. Verification stays on either way. A file that cannot be
  // read fails the request.
  std::string extraCaFile;
  // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is
  // abandoned (besides the total time-out), so a stalled server cannot hold
  // a transfer for its whole time-out; 0 in either switches the check off.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 30;
};

// Why a request got no complete answer.
enum class HttpFailure {
  kNone,
  kCancelled,     // options.cancelled returned true
  kTimedOut,      // a time-out or the low-speed limit struck
  kNoConnection,  // name not resolved or connection refused
  kTls,           // TLS handshake or certificate verification failed
  kOther,
};

struct HttpResponse {
  bool transferred = false;  // a complete answer arrived (whatever its status)
  long status = 0;           // the HTTP status code, 0 without an answer
  std::string body;
  std::string error;  // libcurl's text when the transfer failed
  HttpFailure failure = HttpFailure::kNone;
};

// One request: a verb ("GET", "POST", ...), extra header lines ("Name:
// value", without line end) and a body sent as it is.
struct HttpRequest {
  std::string verb = "GET";
  std::string url;
  std::vector<std::string> headers;
  std::string body;
};

// One GET request of `url`.
HttpResponse HttpGet(const std::string& url, const HttpRequestOptions& options = {});

// One request of any verb; the answer as with HttpGet.
HttpResponse HttpSend(const HttpRequest& request, const HttpRequestOptions& options = {});

struct HttpDownloadResult {
  bool transferred = false;    // the whole answer arrived (whatever its status)
  bool fileFailed = false;     // the target could not be created or written
  bool cancelled = false;      // options.cancelled stopped the transfer
  long status = 0;             // the HTTP status code, 0 without an answer
  int64_t bytes = 0;           // bytes written to the file
  int64_t contentLength = -1;  // the announced length, -1 when none
  std::string error;
};

// GET of `url` written into `path` (created or truncated; created before
// any network traffic, so a file that cannot be made costs no request).
// options.maxBodyBytes caps the file. A failed or cancelled transfer leaves
// what arrived in the file; callers decide whether to keep it.
HttpDownloadResult HttpDownloadFile(const std::string& url, const std::string& path,
                                    const HttpRequestOptions& options = {});

// The body of a GET of `url` with every byte below 10 and above 127 dropped
// (line ends stay); "" when no answer arrived. The status is not examined:
// an error page comes back as its text.
std::string HttpGetUrlText(const std::string& url);

// `body` with every byte below 10 and above 127 dropped.
std::string KeepPlainAscii(const std::string& body);

}  // namespace platform
