/*
 * Checks the HTTP client against servers on the loopback address, so that request lines, headers
 * and received bytes can be compared exactly. MyHttp needs Open before Connect and Connect before
 * Request, while GetJson takes a whole URL on an open session. The free functions fetch a text or
 * download into a file without such a session object. With LocalHttpServer a test sets the answer,
 * makes the call and then reads the recorded requests; RawOnceServer sends answers whose length is
 * wrong or not announced. The download tests also look at the disk, since a failed download must
 * leave no file.
 */
#include "app/core/http_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/folders.h"
#include "tests/support/local_http_server.h"

namespace app {
namespace {

using taldor::test::LocalHttpServer;

// Reads in binary mode so that the bytes compare unchanged. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Cuts the fixed scheme and address off the server's URL, which leaves the port, so that a test
// can build an address without a scheme.
std::string Port(const LocalHttpServer& server) {
  return server.Url("").substr(std::string("http://127.0.0.1:").size());
}

// Answers one request with `response` as it stands (head and body), then
// closes the connection: for answers that break off or announce no length.
class RawOnceServer {
 public:
  // The socket listens before the constructor returns, so a client may connect at once: the system
  // queues the connection until the thread accepts it. The thread uses this object through its
  // pointer and is therefore started last, when the response and the listener are set.
  explicit RawOnceServer(std::string response) : response_(std::move(response)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, which lets the system pick a free one; getsockname reads
    // it back for Url.
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      const int client = accept(listener_, nullptr, nullptr);
      // Reached without a client when the destructor shuts the listener down before any request
      // came.
      if (client < 0) return;
      std::string head;
      char buffer[1024];
      // The blank line that ends the request head may be split over two reads, so the search runs
      // over all that has arrived, not over the last piece.
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      // Without MSG_NOSIGNAL a client that has already closed its end would raise SIGPIPE and end
      // the whole test program.
      send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
      // Closing marks the end of the answer: the client sees a break where more bytes were
      // announced, and the regular end of the body where no length was given.
      close(client);
    });
  }
  ~RawOnceServer() {
    // Closing the listener alone need not wake a thread blocked in accept, and join would then
    // wait forever. The join must come before the members go, since the thread reads them and
    // destroying a running std::thread ends the program.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(MyHttp, ConnectTakesHostPortAndPathFromTheUrlAndTheSchemeFromOpen) {
  struct Case {
    int secure;
    const char* url;
    const char* host;
    int port;
    const char* path;
    const char* requestUrl;
  };
  // Open's argument also picks the default port, 443 or 80, but a port in the URL wins: http on
  // 8443 opened as secure becomes https on 8443. The path is kept without its leading slash, which
  // RequestUrl puts back, so an address with and without a final slash gives the same request URL.
  const Case cases[] = {
      {1, "https://api.example.org/v1/charges?x=1", "api.example.org", 443, "v1/charges?x=1",
       "https://api.example.org/v1/charges?x=1"},
      {0, "https://api.example.org/v1/charges", "api.example.org", 80, "v1/charges",
       "http://api.example.org/v1/charges"},
      {1, "http://h.example:8443/a", "h.example", 8443, "a", "https://h.example:8443/a"},
      {0, "h.example", "h.example", 80, "", "http://h.example/"},
      {0, "h.example/", "h.example", 80, "", "http://h.example/"},
  };
  for (const Case& c : cases) {
    MyHttp http;
    ASSERT_TRUE(http.Open(c.secure)) << c.url;
    EXPECT_TRUE(http.Connect(c.url)) << c.url;
    EXPECT_EQ(http.GetHost(), c.host) << c.url;
    EXPECT_EQ(http.GetPort(), c.port) << c.url;
    EXPECT_EQ(http.GetPath(), c.path) << c.url;
    EXPECT_EQ(http.RequestUrl(), c.requestUrl) << c.url;
  }
}

TEST(MyHttp, KeepAliveKeepsTheConnectionForTheSameHostButTakesTheNewPath) {
  MyHttp http;
  http.m_nKeepAlive = 1;
  ASSERT_TRUE(http.Open(1));
  ASSERT_TRUE(http.Connect("https://h.example/a"));
  EXPECT_TRUE(http.Connect("https://h.example/b"));
  EXPECT_EQ(http.GetPath(), "b");
  EXPECT_TRUE(http.Open(1));  // the open session stays
  EXPECT_TRUE(http.IsConnected());
  EXPECT_TRUE(http.Connect("https://H.example/c"));
  // The host is reported as the latest Connect spelled it.
  EXPECT_EQ(http.GetHost(), "H.example");
}

TEST(MyHttp, RequestWithoutConnectionFailsWithErrorState2) {
  MyHttp http;
  // The old text shows that a failed request empties the response, so a caller cannot take an
  // earlier answer for a new one.
  std::string response = "old";
  EXPECT_FALSE(http.Request("", response));
  EXPECT_EQ(http.m_nErrorState, kHttpNotConnected);
  EXPECT_EQ(response, "");
  EXPECT_FALSE(http.Connect("h.example/x"));  // no session
}

TEST(MyHttp, RequestSendsVerbContentTypeExtraHeaderAndBody) {
  LocalHttpServer server;
  server.Answer(200, "{\"ok\":true}");
  MyHttp http;
  http.Open(0);
  http.m_strExtraHeaders = "Authorization: Bearer abc";
  ASSERT_TRUE(http.Connect("127.0.0.1:" + Port(server) + "/v1/items"));
  std::string response;
  EXPECT_TRUE(http.Request("a=1", response));
  EXPECT_EQ(response, "{\"ok\":true}");
  EXPECT_EQ(http.m_nStatusCode, 200u);
  // No verb was set, so Request sends a POST.
  EXPECT_EQ(server.Requests().back(), "POST /v1/items HTTP/1.1");
  const std::string head = server.LastHead();
  EXPECT_NE(head.find("Content-type: text/html; charset=utf-8\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Authorization: Bearer abc\r\n"), std::string::npos) << head;
}

TEST(MyHttp, StatusDecidesTheResultAndTheErrorPageIsKept) {
  LocalHttpServer server;
  MyHttp http;
  http.Open(0);
  // A 302 counts as a success here, unlike in the downloads below, where a redirect's page must
  // not pass for the file.
  for (const auto& [status, ok] : {std::pair{404, false}, {302, true}, {200, true}, {500, false}}) {
    server.Answer(status, "page " + std::to_string(status));
    EXPECT_EQ(http.GetJson(server.Url("/x"), "X-Test: 1"), ok) << status;
    EXPECT_EQ(http.m_nStatusCode, unsigned(status)) << status;
  }
  server.Answer(404, "not here");
  EXPECT_FALSE(http.GetJson(server.Url("/x"), ""));
  EXPECT_EQ(http.m_nStatusCode, 404u);
  EXPECT_EQ(http.m_strResponse, "not here");
  server.Answer(302, "moved");
  EXPECT_TRUE(http.GetJson(server.Url("/x"), ""));
  // A GET has no body, so it names no content type.
  EXPECT_EQ(server.LastHead().find("Content-type"), std::string::npos) << server.LastHead();
  EXPECT_EQ(server.Requests().back(), "GET /x HTTP/1.1");
}

// Regression: bytes from 128 were dropped, so UTF-8 text lost its umlauts.
TEST(HttpGetText, FiltersControlBytesKeepsUtf8AndRawTextKeepsAll) {
  LocalHttpServer server;
  server.Answer(200, "a\tb\r\nM\xC3\xBCller\n");
  std::string text;
  ASSERT_TRUE(HttpGetText(server.Url(""), "scripts/get.php?q=1", text));
  // Only the tab is dropped; both kinds of line end and the two bytes of the umlaut stay.
  EXPECT_EQ(text, "ab\r\nM\xC3\xBCller\n");
  EXPECT_EQ(server.Requests().back(), "GET /scripts/get.php?q=1 HTTP/1.1");
  std::string raw;
  ASSERT_TRUE(HttpGetRawText(server.Url(""), "x", raw));
  EXPECT_EQ(raw, "a\tb\r\nM\xC3\xBCller\n");
  server.Answer(404, "error page");
  std::string page;
  // Unlike GetJson, this succeeds on an error status and hands over the page. It fails below,
  // where nothing listens on the port.
  EXPECT_TRUE(HttpGetText(server.Url(""), "x", page));
  EXPECT_EQ(page, "error page");
  const std::string closed = "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort());
  std::string none;
  EXPECT_FALSE(HttpGetText(closed, "x", none));
}

TEST(HttpGetText, ServerAddressesWithoutSchemeAreReachedOverHttps) {
  // Server and path are joined by exactly one slash, whether both, one or neither brings it, and a
  // scheme already given is kept.
  EXPECT_EQ(MakeServerUrl("www.example.de", "checkupdate.php?q=1"),
            "https://www.example.de/checkupdate.php?q=1");
  EXPECT_EQ(MakeServerUrl("http://127.0.0.1:80/", "/a"), "http://127.0.0.1:80/a");
  EXPECT_EQ(MakeServerUrl("https://h", ""), "https://h/");
}

TEST(HttpDownload, WritesTheFileAndReportsProgressInKilobytes) {
  LocalHttpServer server;
  const std::string body(5000, 'z');
  server.Answer(200, body);
  const std::string file = foundation::GetTmpFilePath("dl1.bin");
  int range = -1;
  int position = -1;
  DownloadProgress progress{[&](int r) { range = r; }, [&](int p) { position = p; }};
  ASSERT_TRUE(HttpDownloadToFile(server.Url(""), "download/a.exe", file, &progress, 77, nullptr));
  EXPECT_EQ(ReadFile(file), body);
  // The plain download reports the range its caller passes, here 77, and does not work it out from
  // the length. The position counts whole kilobytes: 5000 / 1024 gives 4.
  EXPECT_EQ(range, 77);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(server.Requests().back(), "GET /download/a.exe HTTP/1.1");
}

// Regression: a redirect's page (3xx, not followed) was kept as the
// downloaded file and reported as a success.
TEST(HttpDownload, ErrorStatusOrRedirectFailsAndLeavesNoFile) {
  LocalHttpServer server;
  const std::string file = foundation::GetTmpFilePath("dl2.bin");
  for (const int status : {404, 302, 301, 500}) {
    server.Answer(status, "<html>page</html>");
    EXPECT_FALSE(HttpDownloadToFile(server.Url(""), "missing.exe", file, nullptr, 0, nullptr))
        << status;
    EXPECT_FALSE(std::filesystem::exists(file)) << status;
    EXPECT_FALSE(HttpDownloadSecureToFile(server.Url("/missing.exe"), file, nullptr, nullptr))
        << status;
  }
  EXPECT_FALSE(HttpDownloadUrlToFile(server.Url("/missing.exe"), file, nullptr));
  EXPECT_EQ(server.Requests().back(), "GET /missing.exe HTTP/1.1");
}

TEST(HttpDownload, AFileThatCannotBeMadeCostsNoRequest) {
  LocalHttpServer server;
  server.Answer(200, "x");
  // The folder does not exist, so the file cannot be created. That no request arrives shows that
  // the file is opened before the server is asked.
  const std::string file = foundation::GetTmpFilePath("no/such/folder/x.bin");
  EXPECT_FALSE(HttpDownloadToFile(server.Url(""), "a", file, nullptr, 0, nullptr));
  EXPECT_FALSE(HttpDownloadSecureToFile(server.Url("/a"), file, nullptr, nullptr));
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpDownload, CancelStopsTheTransfer) {
  LocalHttpServer server;
  // Large enough that the transfer is still running when the first progress report sets the flag.
  // The range callback is left empty, which the downloads must accept.
  server.Answer(200, std::string(8 * 1024 * 1024, 'c'));
  std::atomic<bool> cancel{false};
  DownloadProgress progress{nullptr, [&](int) { cancel = true; }};
  const std::string plain = foundation::GetTmpFilePath("dl3.bin");
  EXPECT_FALSE(HttpDownloadToFile(server.Url(""), "big", plain, &progress, 0, &cancel));
  EXPECT_FALSE(std::filesystem::exists(plain)) << "no partial file is left";
  // Still set from the first download, the flag would stop the second one for the wrong reason.
  cancel = false;
  const std::string secure = foundation::GetTmpFilePath("dl4.bin");
  EXPECT_FALSE(HttpDownloadSecureToFile(server.Url("/big"), secure, &cancel, &progress));
  EXPECT_FALSE(std::filesystem::exists(secure));
}

TEST(HttpDownload, SecureDownloadSetsTheRangeFromTheAnnouncedLength) {
  LocalHttpServer server;
  server.Answer(200, std::string(10 * 1024, 's'));
  const std::string file = foundation::GetTmpFilePath("dl5.bin");
  int range = -1;
  int position = -1;
  DownloadProgress progress{[&](int r) { range = r; }, [&](int p) { position = p; }};
  ASSERT_TRUE(HttpDownloadSecureToFile(server.Url("/f"), file, nullptr, &progress));
  // This download takes no range from its caller; 10 * 1024 announced bytes give 10.
  EXPECT_EQ(range, 10);
  EXPECT_EQ(position, 10);
  EXPECT_EQ(std::filesystem::file_size(file), 10u * 1024u);
  // The file of the successful download is still there when the 404 arrives, and it must be gone
  // afterwards too.
  server.Answer(404, "gone");
  EXPECT_FALSE(HttpDownloadSecureToFile(server.Url("/f"), file, nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(HttpDownload, SecureDownloadDeletesAFileShorterThanAnnounced) {
  const std::string file = foundation::GetTmpFilePath("short.bin");
  {
    // Announces 1000 bytes but sends 500 and closes. Each block makes its own server because one
    // answers a single request.
    RawOnceServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'h'));
    EXPECT_FALSE(HttpDownloadSecureToFile(server.Url("/f"), file, nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  {
    RawOnceServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'h'));
    EXPECT_FALSE(HttpDownloadToFile(server.Url(""), "f", file, nullptr, 0, nullptr));
    EXPECT_FALSE(std::filesystem::exists(file)) << "a short download leaves nothing";
  }
  {
    RawOnceServer server("HTTP/1.0 200 OK\r\n\r\n" + std::string(700, 'n'));
    EXPECT_TRUE(HttpDownloadSecureToFile(server.Url("/f"), file, nullptr, nullptr))
        << "without an announced length whatever arrived counts";
    EXPECT_EQ(std::filesystem::file_size(file), 700u);
  }
}

}  // namespace
}  // namespace app
