/*
 * Sends requests with HttpSend to a local HTTPS server and checks how trust, cancelling and
 * timeouts show in the response. A test starts its own LocalHttpsServer with a handler, builds the
 * request with Post, and names the server's CA in HttpRequestOptions where the handshake is meant
 * to succeed. The failure field tells why nothing was transferred.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/http.h"
#include "tests/support/local_https_server.h"
#include "tests/support/test_home.h"

namespace platform {
namespace {

// The tests that use this handler expect no request to reach it; it gives the server something to
// run.
taldor::test::TestHttpResponse Echo(const taldor::test::TestHttpRequest& request) {
  return {200, "text/plain", request.method + " " + request.target + " " + request.body, {}};
}

HttpRequest Post(const std::string& url, const std::string& body) {
  HttpRequest request;
  request.verb = "POST";
  request.url = url;
  request.body = body;
  return request;
}

TEST(Https, ServerIsRefusedWithoutItsCaQuicklyAndAsATlsFailure) {
  taldor::test::LocalHttpsServer server(Echo);
  const auto start = std::chrono::steady_clock::now();
  const HttpResponse response = HttpSend(Post(server.Url("/x"), "a"));
  // The bound keeps a refusal apart from a wait that merely ran out. steady_clock does not jump
  // when the system time is set.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(response.transferred);
  EXPECT_EQ(response.failure, HttpFailure::kTls);
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST(Https, WrongOrUnreadableExtraCaIsRefused) {
  taldor::test::LocalHttpsServer server(Echo);
  const std::string home = taldor::test::MakeFreshHome();
  const std::string wrongCa = home + "/other.pem";
  taldor::test::WriteUnrelatedCaFile(wrongCa);
  // The first file exists but holds an unrelated CA, the second was not written. An unreadable
  // file must end in the same refusal, not in a send without the check.
  for (const std::string& caFile : {wrongCa, home + "/missing.pem"}) {
    HttpRequestOptions options;
    options.extraCaFile = caFile;
    const HttpResponse response = HttpSend(Post(server.Url("/x"), "a"), options);
    EXPECT_FALSE(response.transferred) << caFile;
    EXPECT_EQ(response.failure, HttpFailure::kTls) << caFile;
  }
  EXPECT_EQ(server.RequestCount(), 0);
  taldor::test::RemoveHome(home);
}

TEST(Https, ServerIsAcceptedWithItsCaAndTheHandlerSeesTheRequest) {
  taldor::test::LocalHttpsServer server([](const taldor::test::TestHttpRequest& request) {
    return taldor::test::TestHttpResponse{
        201, "text/plain", request.Header("content-type") + "|" + request.body, {"X-A: b"}};
  });
  HttpRequestOptions options;
  options.extraCaFile = server.CaFile();
  // 100000 bytes exceed the 16384 a TLS record can carry, so the body crosses in several records
  // both ways.
  HttpRequest request = Post(server.Url("/fints"), std::string(100000, 'q'));
  request.headers = {"Content-Type: text/plain"};
  const HttpResponse response = HttpSend(request, options);
  ASSERT_TRUE(response.transferred) << response.error;
  EXPECT_EQ(response.failure, HttpFailure::kNone);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "text/plain|" + std::string(100000, 'q'));
  // The extra CA does not stay trusted for requests that do not name it.
  EXPECT_EQ(HttpSend(Post(server.Url("/x"), "a")).failure, HttpFailure::kTls);
}

TEST(Https, CancelAndTimeOutAreToldApart) {
  taldor::test::LocalHttpsServer server([](const taldor::test::TestHttpRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return taldor::test::TestHttpResponse{200, "text/plain", "late", {}};
  });
  HttpRequestOptions cancelling;
  cancelling.extraCaFile = server.CaFile();
  // Answers yes from the first time it is asked, so the late reply plays no part.
  cancelling.cancelled = [] { return true; };
  EXPECT_EQ(HttpSend(Post(server.Url("/x"), "a"), cancelling).failure, HttpFailure::kCancelled);
  HttpRequestOptions slow;
  slow.extraCaFile = server.CaFile();
  // 400 ms run out well before the handler's 1500 ms sleep ends. The CA is named so that the
  // failure cannot be kTls.
  slow.transferTimeoutMs = 400;
  const HttpResponse response = HttpSend(Post(server.Url("/x"), "a"), slow);
  EXPECT_FALSE(response.transferred);
  EXPECT_EQ(response.failure, HttpFailure::kTimedOut);
}

}  // namespace
}  // namespace platform
