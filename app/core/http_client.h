#pragma once
// The program's HTTP transport: `MyHttp`, a small stateful client for
// requests with a verb, a content type, extra header lines and a body, and
// the free GET and download helpers for the maker's server, all on
// platform/http.h (TLS verified, time-outs, no redirects). Every call blocks
// its thread until the transfer ends; nothing here shows a message or keeps
// a trace of what was sent.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

// What went wrong in MyHttp since the last Open (never reset by Request).
enum MyHttpErrorState {
  kHttpOk = 0,
  kHttpNotConnected = 2,   // Request without a connection
  kHttpSendFailed = 6,     // the request could not be sent or no answer came
  kHttpReceiveFailed = 8,  // the answer broke off or was refused
};

class MyHttp {
 public:
  MyHttp() = default;
  virtual ~MyHttp() { Close(); }

  // Opens the session: `secure` 1 speaks HTTPS (default port 443), 0 plain
  // HTTP (port 80). With keep-alive and the same flag an open session stays.
  // Resets error state, last error and elapsed. True when a session is open.
  bool Open(int secure);
  // Takes host, port and object path from `url` ("http://" and "https://"
  // are dropped; only the secure flag of Open decides the scheme). "host:n"
  // names port n. With keep-alive and the same host (exact comparison) the
  // connection stays but the path is taken. False without a session or host.
  bool Connect(const std::string& url);
  // One request on the connection with the current verb, content type and
  // extra headers; `response` is emptied first and then holds the answer's
  // body. True when an answer arrived with a status below 400.
  bool Request(const std::string& body, std::string& response);
  // GET of `url` with content type "application/json" and `headerLine` as
  // extra header into m_strResponse.
  bool GetJson(const std::string& url, const std::string& headerLine);
  // Forgets connection and session; host and path become empty.
  void Close();

  // An empty hook for derived clients.
  virtual void OnRequestDone() {}

  bool IsOpen() const { return m_bSession; }
  bool IsConnected() const { return m_bConnection; }
  const std::string& GetHost() const { return m_strHost; }
  const std::string& GetPath() const { return m_strPath; }
  int GetPort() const { return m_nPort; }
  // The URL the next Request goes to.
  std::string RequestUrl() const;

  int m_nErrorState = kHttpOk;
  uint32_t m_nStatusCode = 0;
  std::string m_strLastError;  // the transport's text of the last failure
  uint32_t m_nElapsed = 0;     // milliseconds of the last request
  int m_nSecure = 0;
  int m_nKeepAlive = 0;
  std::string m_strContentType = "text/html; charset=utf-8";
  std::string m_strVerb = "POST";
  std::string m_strExtraHeaders;
  std::string m_strResponse;

 private:
  bool m_bSession = false;
  bool m_bConnection = false;
  std::string m_strHost;
  std::string m_strPath;
  int m_nPort = 0;
};

// Drops every "http://" and "https://" from `url`.
std::string StripUrlSchemes(const std::string& url);

// The URL of `path` on `server`: a server written with "http://" or
// "https://" keeps its scheme; one without any is reached over HTTPS.
std::string MakeServerUrl(const std::string& server, const std::string& path);

// `address` without the "/" characters at its end.
std::string WithoutTrailingSlash(std::string address);

// GET of `path` on `server` (see MakeServerUrl); appends the answer's bytes
// from 10 up to `out` (control bytes below 10, TAB among them, are dropped;
// bytes from 128 stay, so UTF-8 text arrives whole). The status is not
// examined. False when no answer arrived.
bool HttpGetText(const std::string& server, const std::string& path, std::string& out);
// The same, appending every byte except NUL.
bool HttpGetRawText(const std::string& server, const std::string& path, std::string& out);

// Progress of a download: the range (in kilobytes) before the transfer and
// the position (kilobytes received) after every chunk. Called on the
// transferring thread.
struct DownloadProgress {
  std::function<void(int range)> setRange;
  std::function<void(int position)> setPos;
};

// Download of `path` on `server` into `file` (created or truncated first;
// false before any request when that fails). A set `cancel` stops the
// transfer after the current chunk. True when the whole answer arrived,
// nothing cancelled it, its status is 2xx and it is not shorter than its
// announced length; otherwise the file is deleted (a redirect or an error
// page is never taken as the download).
bool HttpDownloadToFile(const std::string& server, const std::string& path, const std::string& file,
                        const DownloadProgress* progress, int range,
                        const std::atomic<bool>* cancel);
// HttpDownloadToFile of a whole URL, without progress.
bool HttpDownloadUrlToFile(const std::string& url, const std::string& file,
                           const std::atomic<bool>* cancel);
// Download of `url` into `file` checked against the announced length: the
// range is the announced length in kilobytes. A cancelled, failed, short or
// redirected download deletes the file and gives false; without an announced length
// whatever arrived counts.
bool HttpDownloadSecureToFile(const std::string& url, const std::string& file,
                              const std::atomic<bool>* cancel, const DownloadProgress* progress);

}  // namespace app
