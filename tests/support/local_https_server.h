#pragma once
// An HTTPS server on 127.0.0.1 for tests of network clients. It makes its
// own CA and a server certificate (for 127.0.0.1 and localhost) at start,
// writes the CA as a PEM file for the client's extra-CA setting, and hands
// every request to a callback that returns the answer. Nothing leaves the
// machine.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace taldor::test {

struct TestHttpRequest {
  std::string method;  // "POST"
  std::string target;  // "/path?query"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header named `name` (compared without case); ""
  // when there is none.
  std::string Header(const std::string& name) const;
};

struct TestHttpResponse {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::vector<std::string> extraHeaders;  // "Name: value"
};

using TestHttpHandler = std::function<TestHttpResponse(const TestHttpRequest&)>;

class LocalHttpsServer {
 public:
  // Starts serving at once; the handler runs on the server's thread, one
  // request at a time.
  explicit LocalHttpsServer(TestHttpHandler handler);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // "https://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  int Port() const { return port_; }
  // The PEM file of the CA that signed the server's certificate.
  const std::string& CaFile() const { return caFile_; }
  // Requests that were read completely.
  int RequestCount() const { return requestCount_; }
  // Connections whose TLS handshake failed (the client refused the server).
  int FailedHandshakes() const { return failedHandshakes_; }

 private:
  void Serve();
  void ServeClient(int client);

  TestHttpHandler handler_;
  void* context_ = nullptr;  // SSL_CTX
  std::string folder_;
  std::string caFile_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requestCount_{0};
  std::atomic<int> failedHandshakes_{0};
  std::thread thread_;
};

// Writes a fresh self-made CA certificate (one the server does not use) to
// `path`, for tests that trust the wrong CA.
void WriteUnrelatedCaFile(const std::string& path);

}  // namespace taldor::test
