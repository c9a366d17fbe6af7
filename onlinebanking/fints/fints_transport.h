#pragma once
// Transport of FinTS messages: one HTTPS POST per message to the bank's
// PIN/TAN server, the body Base64 in both directions. IFinTsTransport is
// the seam tests fill with an in-process fake bank.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace onlinebanking {

class IFinTsTransport {
 public:
  virtual ~IFinTsTransport() = default;
  // Prepares a session; false when none can be had (10002).
  virtual bool Open() = 0;
  // Takes the server address; false when it cannot be used (10003).
  virtual bool Connect(const std::string& url) = 0;
  // Sends one finished message and puts the bank's decoded answer into
  // `answer`; false when nothing usable came back (10004).
  virtual bool Post(std::string_view request, std::string& answer) = 0;
  virtual void Disconnect() = 0;
  virtual void Close() = 0;
  // True when the last failed Post never reached the server (no route, no
  // connection, TLS refused): the client then reports 10003, not 10004.
  virtual bool LastPostFoundNoServer() const { return false; }
};

// Base64 with CR LF after every 76 characters, as the PIN/TAN servers take it.
std::string EncodeFinTsBody(std::string_view bytes);
// Base64 back to bytes; whitespace and other characters outside the
// alphabet are skipped, a zero byte ends the text.
std::string DecodeFinTsBody(std::string_view text);

struct CFinTsTransportOptions {
  std::string extraCaFile;  // further trusted CAs (PEM); verification stays on
  long connectTimeoutMs = 20000;
  long totalTimeoutMs = 120000;
  size_t maxAnswerBytes = 32u * 1024u * 1024u;
  // Set from another thread to abandon the transfer under way; once set,
  // Post sends nothing more.
  const std::atomic<bool>* cancel = nullptr;
};

// The transport over platform/http: HTTPS only ("http://" is sent over
// HTTPS too), TLS 1.2 or newer with verification, time-outs and cancel.
class CFinTsTransport : public IFinTsTransport {
 public:
  explicit CFinTsTransport(CFinTsTransportOptions options = {}) : options_(std::move(options)) {}
  bool Open() override;
  bool Connect(const std::string& url) override;
  bool Post(std::string_view request, std::string& answer) override;
  void Disconnect() override { url_.clear(); }
  void Close() override {
    url_.clear();
    open_ = false;
  }

  // The HTTPS address Connect derives from a server address: host and path
  // of ParseFinTsServerAddress, the parse that the stored PIN's binding
  // uses too ("" when it gives no host).
  static std::string NormalizeUrl(const std::string& address);
  // The last failure's text (libcurl's), for the protocol.
  const std::string& LastError() const { return lastError_; }
  bool LastPostFoundNoServer() const override { return noServer_; }

 private:
  CFinTsTransportOptions options_;
  bool open_ = false;
  std::string url_;
  std::string lastError_;
  bool noServer_ = false;
};

}  // namespace onlinebanking
