/*
 * Fetches texts and files over HTTP in two ways: free functions that do a whole request in one
 * call, and MyHttp, which keeps host, port, path and the last result between requests. MyHttp
 * needs Open, then Connect, then Request; GetJson does the last two, so it fails without an Open
 * before it. The file downloads share one set of limits and one test of success, which also
 * removes the file of a failed transfer.
 */
#include "app/core/http_client.h"

#include <chrono>
#include <cstdio>

#include "platform/http.h"

namespace app {
namespace {

constexpr size_t kMaxDownloadBytes = size_t{1} << 30;
// 3,600,000 ms, one hour.
constexpr long kDownloadTimeoutMs = 60L * 60L * 1000L;

// `part` must not be empty: it would be found at the same place for ever.
void RemoveAll(std::string& text, const std::string& part) {
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos)) {
    text.erase(pos, part.size());
  }
}

bool HasScheme(const std::string& server) {
  return server.rfind("http://", 0) == 0 || server.rfind("https://", 0) == 0;
}

platform::HttpRequestOptions DownloadOptions(const std::atomic<bool>* cancel) {
  platform::HttpRequestOptions options;
  options.maxBodyBytes = kMaxDownloadBytes;
  options.transferTimeoutMs = kDownloadTimeoutMs;
  // The callback keeps the bare pointer, so the flag must live until the transfer has ended.
  if (cancel) options.cancelled = [cancel] { return cancel->load(); };
  return options;
}

// A download counts only when the whole file arrived with a success status:
// a redirect (3xx, not followed) or an answer shorter than its announced
// length is a failure, and its file is removed.
bool DownloadSucceeded(const platform::HttpDownloadResult& result, const std::atomic<bool>* cancel,
                       const std::string& file) {
  // The flag is read once more because it may be set after the transfer last looked at it; even a
  // complete file then counts as cancelled.
  const bool cancelled = result.cancelled || (cancel && cancel->load());
  // A negative contentLength skips this test, as there is no length to compare with.
  const bool shortFile = result.contentLength >= 0 && result.bytes < result.contentLength;
  const bool success = result.status >= 200 && result.status < 300;
  if (result.transferred && !cancelled && !shortFile && success) return true;
  std::remove(file.c_str());
  return false;
}

int Kilobytes(int64_t bytes) {
  const int64_t kb = bytes / 1024;
  // Held at the int limit, since the progress callbacks take an int; 2047 bytes count as 1 KB.
  return kb > INT32_MAX ? INT32_MAX : static_cast<int>(kb);
}

bool GetFiltered(const std::string& server, const std::string& path, std::string& out,
                 bool plainOnly) {
  const platform::HttpResponse response = platform::HttpGet(MakeServerUrl(server, path));
  if (!response.transferred) return false;
  for (const char c : response.body) {
    const auto byte = static_cast<unsigned char>(c);
    // Plain mode drops the bytes 0 to 9, tab included, but keeps LF (10) and CR (13), on which the
    // splitting into lines depends. Raw mode drops zero bytes only. Both append, so text already
    // in `out` stays in front.
    if (plainOnly ? byte >= 10 : byte != 0) out += c;
  }
  return true;
}

}  // namespace

std::string StripUrlSchemes(const std::string& url) {
  std::string text = url;
  RemoveAll(text, "https://");
  RemoveAll(text, "http://");
  return text;
}

std::string WithoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string MakeServerUrl(const std::string& server, const std::string& path) {
  // A server given without a scheme is asked over https. The slashes at the joint are then
  // stripped from both sides, so "host/" and "/x" meet with a single one.
  std::string base = HasScheme(server) ? server : "https://" + server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string tail = path;
  while (!tail.empty() && tail.front() == '/') tail.erase(0, 1);
  return base + "/" + tail;
}

bool MyHttp::Open(int secure) {
  // A kept-alive session of the same security stays as it is, with its connection and last error.
  // Otherwise the old one is closed, and Connect is needed again.
  if (m_nKeepAlive == 1 && m_bSession && secure == m_nSecure) return true;
  m_nSecure = secure;
  m_nErrorState = kHttpOk;
  m_strLastError.clear();
  m_nElapsed = 0;
  if (m_bSession) Close();
  // Set after Close, which clears it.
  m_bSession = true;
  return true;
}

bool MyHttp::Connect(const std::string& url) {
  if (!m_bSession) return false;
  // A scheme in `url` has no say: protocol and default port follow the value given to Open.
  const std::string text = StripUrlSchemes(url);
  const size_t slash = text.find('/');
  std::string host = text.substr(0, slash);
  m_strPath = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  int port = m_nSecure == 1 ? 443 : 80;
  const size_t colon = host.find(':');
  if (colon != std::string::npos) {
    // Only the low 16 bits count, so 65616 becomes 80. Text that is no number gives 0, which the
    // check below refuses.
    port = std::atoi(host.c_str() + colon + 1) & 0xFFFF;
    host.erase(colon);
  }
  // The path was already replaced above, so a kept connection still asks for the new one.
  if (m_nKeepAlive == 1 && m_bConnection && host == m_strHost && port == m_nPort) return true;
  m_strHost = host;
  m_nPort = port;
  m_bConnection = !host.empty() && port != 0;
  return m_bConnection;
}

std::string MyHttp::RequestUrl() const {
  const bool secure = m_nSecure == 1;
  std::string url = (secure ? "https://" : "http://") + m_strHost;
  // The port is written only when it is not the protocol's default: 8443 appears in a secure URL,
  // 443 does not.
  if (m_nPort != (secure ? 443 : 80)) url += ":" + std::to_string(m_nPort);
  return url + "/" + m_strPath;
}

bool MyHttp::Request(const std::string& body, std::string& response) {
  const auto start = std::chrono::steady_clock::now();
  m_nStatusCode = 0;
  m_strLastError.clear();
  m_nElapsed = 0;
  response.clear();
  if (!m_bConnection) {
    m_nErrorState = kHttpNotConnected;
    return false;
  }
  platform::HttpRequest request;
  request.verb = m_strVerb;
  request.url = RequestUrl();
  request.body = body;
  // A content type describes a body: a request without one sends none.
  if (!body.empty() && !m_strContentType.empty()) {
    request.headers.push_back("Content-type: " + m_strContentType);
  }
  if (!m_strExtraHeaders.empty()) request.headers.push_back(m_strExtraHeaders);
  const platform::HttpResponse answer = platform::HttpSend(request);
  m_nElapsed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
  if (!answer.transferred) {
    // Without a status no answer had begun, which counts as a failed send; with one, the answer
    // broke off while it was received.
    m_nErrorState = answer.status == 0 ? kHttpSendFailed : kHttpReceiveFailed;
    m_nStatusCode = static_cast<uint32_t>(answer.status);
    m_strLastError = answer.error;
    return false;
  }
  m_nStatusCode = static_cast<uint32_t>(answer.status);
  response = answer.body;
  OnRequestDone();
  // From status 400 on the result is false, yet `response` holds the body, so a caller can still
  // read the server's error text.
  return m_nStatusCode < 400;
}

bool MyHttp::GetJson(const std::string& url, const std::string& headerLine) {
  // Cleared here as well as in Request, because a failing Connect returns before Request and would
  // leave the previous answer in place.
  m_strResponse.clear();
  m_strVerb = "GET";
  m_strExtraHeaders = headerLine;
  m_strContentType = "application/json";
  if (!Connect(url)) return false;
  return Request({}, m_strResponse);
}

void MyHttp::Close() {
  // Status code, last error and response are left alone and can still be read after closing.
  m_bConnection = false;
  m_bSession = false;
  m_strHost.clear();
  m_strPath.clear();
  m_nPort = 0;
}

bool HttpGetText(const std::string& server, const std::string& path, std::string& out) {
  return GetFiltered(server, path, out, true);
}

bool HttpGetRawText(const std::string& server, const std::string& path, std::string& out) {
  return GetFiltered(server, path, out, false);
}

bool HttpDownloadToFile(const std::string& server, const std::string& path, const std::string& file,
                        const DownloadProgress* progress, int range,
                        const std::atomic<bool>* cancel) {
  platform::HttpRequestOptions options = DownloadOptions(cancel);
  if (progress && progress->setPos) {
    options.progress = [progress](int64_t received, int64_t) {
      progress->setPos(Kilobytes(received));
    };
  }
  // Opening the target first lets an unwritable path fail before anything is requested; it also
  // empties a file already there.
  std::FILE* probe = std::fopen(file.c_str(), "wb");
  if (!probe) return false;
  std::fclose(probe);
  if (progress && progress->setRange) progress->setRange(range);
  const platform::HttpDownloadResult result =
      platform::HttpDownloadFile(MakeServerUrl(server, path), file, options);
  return DownloadSucceeded(result, cancel, file);
}

bool HttpDownloadUrlToFile(const std::string& url, const std::string& file,
                           const std::atomic<bool>* cancel) {
  std::string server = url;
  std::string path;
  const size_t schemeEnd = url.find("://");
  // The search starts behind "://", so the slashes of the scheme are not taken for the start of
  // the path. Without a further slash the whole URL is the server and the path stays empty.
  const size_t pathStart = url.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
  if (pathStart != std::string::npos) {
    server = url.substr(0, pathStart);
    path = url.substr(pathStart + 1);
  }
  return HttpDownloadToFile(server, path, file, nullptr, 0, cancel);
}

bool HttpDownloadSecureToFile(const std::string& url, const std::string& file,
                              const std::atomic<bool>* cancel, const DownloadProgress* progress) {
  platform::HttpRequestOptions options = DownloadOptions(cancel);
  bool rangeSent = false;
  if (progress) {
    options.progress = [progress, &rangeSent](int64_t received, int64_t total) {
      // The total is known only once the transfer reports, so the range is sent with the first
      // report, ahead of any position; 0 stands for an unknown total.
      if (!rangeSent) {
        rangeSent = true;
        if (progress->setRange) progress->setRange(total > 0 ? Kilobytes(total) : 0);
        if (progress->setPos) progress->setPos(0);
      }
      if (progress->setPos) progress->setPos(Kilobytes(received));
    };
  }
  const std::string target = HasScheme(url) ? url : "https://" + url;
  const platform::HttpDownloadResult result = platform::HttpDownloadFile(target, file, options);
  return DownloadSucceeded(result, cancel, file);
}

}  // namespace app
