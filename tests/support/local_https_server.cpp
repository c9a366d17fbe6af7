/*
 * Runs a small HTTPS server on a loopback port with a certificate chain made afresh at start. The
 * constructor creates a CA and a server certificate signed by it, writes the CA certificate to a
 * temporary folder, loads the TLS context, listens, and only then starts the thread. That thread
 * takes one connection at a time through handshake, request parsing, the handler and the answer,
 * then closes it. Setup failures end the process through Require, while a client's failures end
 * only its own connection. The stop flag and the two counters are atomic because other threads
 * touch them while the server thread runs.
 */
#include "tests/support/local_https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace taldor::test {
namespace {

// Aborts instead of returning an error, so code after a call can rely on the condition; the
// OpenSSL error queue is printed first because it holds the actual cause.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "test TLS server: %s failed\n", what);
  ERR_print_errors_fp(stderr);
  std::abort();
}

// The caller owns the key and frees it with EVP_PKEY_free.
EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Require(key != nullptr, "key generation");
  return key;
}

// The context names issuer and subject because values such as "hash" and "keyid" are computed from
// those certificates. X509_add_ext stores a copy, so the extension made here is freed.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Require(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key`, valid from an hour ago for a day, signed by
// `issuerKey` in the name of `issuer` (itself when null: a self-signed CA).
X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
  X509* cert = X509_new();
  // Version numbers count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // With the top bit clear, the serial fits 16 bytes as a positive DER integer; a first byte of
  // 0xFF, for example, becomes 0x7F.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Taldor tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509_set_pubkey(cert, key);
  X509* signer = issuer ? issuer : cert;
  // Needs the public key set above, which it hashes. The CA gets this identifier too, since the
  // server certificate's authority key identifier is taken from it.
  AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // before.
  Require(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

void WritePem(X509* cert, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "we");
  Require(file != nullptr, "writing the CA file");
  PEM_write_X509(file, cert);
  std::fclose(file);
}

// Appends what one SSL_read yields; false on a closed connection, an error or a receive timeout
// alike.
bool ReadSome(SSL* ssl, std::string& into) {
  char buffer[8192];
  const int n = SSL_read(ssl, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<size_t>(n));
  return true;
}

// Text of only blanks must return early, since substr from npos would throw.
std::string Trim(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads one request; false when the connection ended before it was whole.
bool ReadRequest(SSL* ssl, TestHttpRequest& request) {
  std::string data;
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // The size is tested before each read, so a head without an end is given up soon after 1 MiB.
    if (data.size() > 1 << 20 || !ReadSome(ssl, data)) return false;
  }
  const std::string head = data.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  request.method = requestLine.substr(0, sp1);
  // For "POST /a?b=1 HTTP/1.1" the spaces are at 4 and 11, so the target is the 6 characters from
  // 5: "/a?b=1".
  request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // The head was cut before its final blank line, so its last header has no line end after it; the
  // search then gives npos, which takes the rest and ends the loop.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos
                                                                           : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
  }
  // A missing header gives "", which converts to 0, so the request then has an empty body.
  const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
  // The reads for the head may already have brought part of the body; bytes past the stated length
  // are dropped below.
  request.body = data.substr(headEnd + 4);
  while (request.body.size() < length) {
    if (!ReadSome(ssl, request.body)) return false;
  }
  request.body.resize(length);
  return true;
}

bool WriteAll(SSL* ssl, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const int n = SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string TestHttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

LocalHttpsServer::LocalHttpsServer(TestHttpHandler handler) : handler_(std::move(handler)) {
  // A client that gives up mid-answer must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  // mkdtemp replaces the X characters in place, so afterwards the string holds the real folder
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "taldor-tls-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "making the certificate folder");
  folder_ = pattern;
  caFile_ = folder_ + "/ca.pem";

  EVP_PKEY* caKey = NewKey();
  X509* ca = NewCertificate(caKey, "Taldor test CA", nullptr, nullptr);
  EVP_PKEY* serverKey = NewKey();
  X509* server = NewCertificate(serverKey, "127.0.0.1", ca, caKey);
  WritePem(ca, caFile_);

  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  Require(context != nullptr, "SSL_CTX_new");
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  Require(SSL_CTX_use_certificate(context, server) == 1, "using the certificate");
  Require(SSL_CTX_use_PrivateKey(context, serverKey) == 1, "using the key");
  context_ = context;
  // The context holds its own references to the certificate and key, so the local ones can go.
  X509_free(server);
  EVP_PKEY_free(serverKey);
  X509_free(ca);
  EVP_PKEY_free(caKey);

  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Require(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  Require(listen(listener_, 16) == 0, "listen");
  socklen_t len = sizeof addr;
  // Binding to port 0 let the kernel choose a free port; this reads back which one.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

// The flag is set before the shutdown so that the accept it wakes sees it and returns. The join
// must precede freeing the context, which a connection still being served uses.
LocalHttpsServer::~LocalHttpsServer() {
  stop_ = true;
  shutdown(listener_, SHUT_RDWR);
  close(listener_);
  thread_.join();
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string LocalHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpsServer::Serve() {
  while (!stop_) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stop_) return;
      continue;
    }
    // A client that stalls cannot hold the server (or the test) for long.
    timeval timeout{5, 0};
    // Set before the handshake, so SSL_accept is under the limits too.
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ServeClient(client);
    close(client);
  }
}

void LocalHttpsServer::ServeClient(int client) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  // The descriptor stays the caller's: SSL_free does not close it, Serve does.
  SSL_set_fd(ssl, client);
  if (SSL_accept(ssl) != 1) {
    ++failedHandshakes_;
    ERR_clear_error();
    SSL_free(ssl);
    return;
  }
  TestHttpRequest request;
  if (ReadRequest(ssl, request)) {
    // Counted before the handler runs, so a client that has its answer finds its request included.
    ++requestCount_;
    const TestHttpResponse response = handler_(request);
    std::string text = "HTTP/1.1 " + std::to_string(response.status) +
                       " X\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + std::to_string(response.body.size()) +
                       "\r\nConnection: close\r\n";
    for (const std::string& line : response.extraHeaders) text += line + "\r\n";
    text += "\r\n" + response.body;
    // Sends the close notice without waiting for the client's; it is skipped after a failed write,
    // when the TLS connection may no longer be usable.
    if (WriteAll(ssl, text)) SSL_shutdown(ssl);
  }
  ERR_clear_error();
  SSL_free(ssl);
}

// Key and name both differ from the server's CA, so its certificate does not verify against this
// file. The private key is discarded.
void WriteUnrelatedCaFile(const std::string& path) {
  EVP_PKEY* key = NewKey();
  X509* ca = NewCertificate(key, "Unrelated test CA", nullptr, nullptr);
  WritePem(ca, path);
  X509_free(ca);
  EVP_PKEY_free(key);
}

}  // namespace taldor::test
