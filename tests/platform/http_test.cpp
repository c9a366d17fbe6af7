/*
 * Runs the HTTP client's calls against a server object that a test creates for itself, so the
 * checks cover both ends of a transfer. A test first sets the reply with Answer, then makes the
 * call, and then compares the returned result, in places also the request line and head the server
 * recorded. One Answer serves several requests in a row. A failed transfer shows in the result's
 * flags or as empty text, while an HTTP error status still counts as an answer.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/local_http_server.h"

namespace platform {
namespace {

TEST(Http, GetReturnsStatusAndBodyAndSendsTheUserAgent) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, "2016-05-12 07:08:09");
  const HttpResponse response = HttpGet(server.Url("/getutctime.php"));
  EXPECT_TRUE(response.transferred);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "2016-05-12 07:08:09");
  // Comparing the whole list also proves that one call sends exactly one request.
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /getutctime.php HTTP/1.1"});
  EXPECT_NE(server.LastHead().find("User-Agent: morvane/1.0\r\n"), std::string::npos);
}

TEST(Http, UrlTextDropsControlAndNonAsciiBytesButKeepsLineEnds) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, "a\tb\r\nc\xC3\xA4\x01\x7F\n");
  // Tab, 0x01 and both bytes of the UTF-8 character go, while CR, LF and 0x7F stay.
  EXPECT_EQ(HttpGetUrlText(server.Url("/x")), "ab\r\nc\x7F\n");
}

TEST(Http, UrlTextIgnoresTheStatusAndIsEmptyWithoutAnAnswer) {
  taldor::test::LocalHttpServer server;
  server.Answer(404, "<html>Not Found</html>");
  EXPECT_EQ(HttpGetUrlText(server.Url("/x")), "<html>Not Found</html>");
  EXPECT_EQ(HttpGet(server.Url("/x")).status, 404);
  // A port without a listener makes the connection itself fail, unlike the 404 above, which
  // delivers a body.
  const std::string closed = "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort());
  EXPECT_EQ(HttpGetUrlText(closed + "/x"), "");
  EXPECT_FALSE(HttpGet(closed + "/x").transferred);
}

TEST(Http, OnlyHttpAndHttpsAreSpoken) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", ""}) {
    const HttpResponse response = HttpGet(url);
    EXPECT_FALSE(response.transferred) << url;
    EXPECT_TRUE(response.body.empty()) << url;
  }
}

TEST(Http, OversizedAnswersAndCancelledTransfersFail) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, std::string(5000, 'x'));
  HttpRequestOptions small;
  small.maxBodyBytes = 1000;
  EXPECT_FALSE(HttpGet(server.Url("/x"), small).transferred);
  HttpRequestOptions cancelling;
  // Returns true from its first call, so the transfer may not complete even though the size is not
  // capped here.
  cancelling.cancelled = [] { return true; };
  EXPECT_FALSE(HttpGet(server.Url("/x"), cancelling).transferred);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(Http, SendCarriesVerbHeadersAndBodyAndRefusesHeaderInjection) {
  taldor::test::LocalHttpServer server;
  server.Answer(201, "created");
  HttpRequest request;
  request.verb = "POST";
  request.url = server.Url("/v1/items");
  // The second entry holds a line break that would start a header of its own if sent as it stands.
  // The request must still go out, without X-Injected anywhere in its head.
  request.headers = {"Content-type: application/x-www-form-urlencoded",
                     "X-Evil: a\r\nX-Injected: b"};
  request.body = "a=1";
  const HttpResponse response = HttpSend(request);
  EXPECT_TRUE(response.transferred);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "created");
  EXPECT_EQ(server.Requests().back(), "POST /v1/items HTTP/1.1");
  const std::string head = server.LastHead();
  EXPECT_NE(head.find("Content-type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  // The length comes from the three bytes of "a=1"; the caller sets no such header.
  EXPECT_NE(head.find("Content-Length: 3\r\n"), std::string::npos);
  EXPECT_EQ(head.find("X-Injected"), std::string::npos);
}

TEST(Http, DownloadFileWritesTheBodyAndReportsLengthAndProgress) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, std::string(20000, 'd'));
  // TALDOR_HOME must be set, as building a std::string from a null pointer is undefined.
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/download.bin";
  HttpRequestOptions options;
  int64_t lastReceived = 0;
  int64_t lastTotal = 0;
  options.progress = [&](int64_t received, int64_t total) {
    lastReceived = received;
    lastTotal = total;
  };
  const HttpDownloadResult result = HttpDownloadFile(server.Url("/f"), path, options);
  EXPECT_TRUE(result.transferred);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.bytes, 20000);
  EXPECT_EQ(result.contentLength, 20000);
  // Only the values of the last call are kept, so progress has to end on the full size.
  EXPECT_EQ(lastReceived, 20000);
  EXPECT_EQ(lastTotal, 20000);
  HttpRequestOptions small;
  small.maxBodyBytes = 100;
  const HttpDownloadResult capped = HttpDownloadFile(server.Url("/f"), path, small);
  EXPECT_FALSE(capped.transferred);
  const HttpDownloadResult noFolder =
      HttpDownloadFile(server.Url("/f"), path + ".missing/x.bin", options);
  // The missing parent folder is reported through fileFailed, which tells a local file error from
  // a network one.
  EXPECT_TRUE(noFolder.fileFailed);
  EXPECT_FALSE(noFolder.transferred);
}

}  // namespace
}  // namespace platform
