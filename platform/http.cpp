/*
 * Runs blocking HTTP requests on libcurl, collecting the answer in a string or writing it to an
 * open file. HttpSend and HttpDownloadFile each set up a Transfer and hand it to Perform, which
 * configures a fresh handle, runs it and releases it. While it runs, libcurl calls OnBody with
 * received data and OnProgress to ask about cancelling; both record in the Transfer why they
 * stopped, since libcurl's own code does not tell these reasons apart. Perform and the callers
 * then turn those flags and the result code into an error text and result fields.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Callers on several threads may arrive together: call_once makes the later ones wait until the
// global set-up is done.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the received bytes go: a text or an open file.
struct Transfer {
  // Stays first, with `body` second: the callers fill these two by position in braces.
  const HttpRequestOptions* options;
  std::string* body = nullptr;
  // Decides the destination: 0 or above writes to the file, and only -1 uses `body`, which may be
  // null otherwise.
  int fd = -1;
  CURL* curl = nullptr;
  int64_t received = 0;
  int64_t contentLength = -1;
  bool tooLong = false;
  bool writeFailed = false;
  bool cancelled = false;
};

int64_t AnnouncedLength(CURL* curl) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length < 0 ? -1 : static_cast<int64_t>(length);
}

// write may take only part of the data or be interrupted by a signal, so this goes on from where
// the last call stopped until nothing is left.
bool WriteAll(int fd, const char* data, size_t bytes) {
  while (bytes > 0) {
    const ssize_t n = write(fd, data, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

// libcurl's write callback. Returning anything but the number of bytes offered aborts the
// transfer, so each refusal first sets the flag that explains it.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Checked before storing, so the limit is never exceeded. With a limit of 1000 and 900 received,
  // a chunk of 100 still fits, while one of 101 is refused whole.
  if (static_cast<uint64_t>(transfer->received) + bytes > transfer->options->maxBodyBytes) {
    transfer->tooLong = true;
    return 0;  // makes libcurl stop with a write error
  }
  if (transfer->fd >= 0) {
    if (!WriteAll(transfer->fd, data, bytes)) {
      transfer->writeFailed = true;
      return 0;
    }
  } else {
    transfer->body->append(data, bytes);
  }
  transfer->received += static_cast<int64_t>(bytes);
  if (transfer->options->progress) {
    transfer->options->progress(transfer->received, AnnouncedLength(transfer->curl));
  }
  return bytes;
}

// libcurl also calls this while no data arrives, so a stalled transfer can be cancelled too. A
// non-zero return aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->options->cancelled && transfer->options->cancelled()) {
    transfer->cancelled = true;
    return 1;
  }
  return 0;
}

// Adds the certificates of options.extraCaFile to the connection's trust
// store, beside the system's. Any failure to read them fails the handshake.
CURLcode AddExtraCas(CURL*, void* sslContext, void* user) {
  const auto* options = static_cast<const HttpRequestOptions*>(user);
  // The store stays owned by the SSL context and must not be freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  FILE* file = std::fopen(options->extraCaFile.c_str(), "re");
  if (!file || !store) {
    if (file) std::fclose(file);
    return CURLE_SSL_CACERT_BADFILE;
  }
  int added = 0;
  while (X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    // The store holds its own reference to an added certificate, so the one from reading is
    // released whether or not adding worked.
    X509_free(cert);
  }
  std::fclose(file);
  // A file that yields no certificate fails the connection instead of being passed over silently.
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Cancelling is tested before the codes because libcurl reports it as a callback abort, which
// would end up as kOther. A body over the limit or a failed write does end up there; only the
// error text tells them apart.
HttpFailure FailureOf(CURLcode rc, const Transfer& transfer) {
  if (rc == CURLE_OK) return HttpFailure::kNone;
  if (transfer.cancelled) return HttpFailure::kCancelled;
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::kNoConnection;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return HttpFailure::kTls;
    default:
      return HttpFailure::kOther;
  }
}

// Runs one request with the safe defaults; fills status and error.
CURLcode Perform(const HttpRequest& request, const HttpRequestOptions& options, Transfer& transfer,
                 long& status, std::string& errorText) {
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    errorText = "libcurl could not be initialised";
    return CURLE_FAILED_INIT;
  }
  transfer.curl = curl;
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const std::string& line : request.headers) {
    if (line.find_first_of("\r\n") != std::string::npos) continue;  // no header injection
    headers = curl_slist_append(headers, line.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  if (request.verb == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.verb == "POST" || !request.body.empty()) {
      // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer
      // ends. The explicit size lets the body contain zero bytes.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
    }
    // Setting the post fields makes the request a POST; this replaces just the verb. A PUT with a
    // body goes through both steps, a DELETE without one only through this.
    if (request.verb != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // A redirect comes back as an ordinary answer with its 3xx status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.transferTimeoutMs);
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (options.lowSpeedBytesPerSecond > 0 && options.lowSpeedSeconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  }
  if (!options.extraCaFile.empty()) {
    // The trust store a connection is built with must not be shared with
    // other handles, or the extra certificates would leak into them.
    curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AddExtraCas);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &options);
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress reporting is off by default; without this line OnProgress would not be called and
  // cancelling would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(curl);
  // Filled after a failure too: a status line may have arrived before the transfer broke off.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  transfer.contentLength = AnnouncedLength(curl);
  if (rc != CURLE_OK) {
    // The callbacks' own reasons come first, as libcurl would only report a write error for them.
    if (transfer.tooLong) {
      errorText = "answer too long";
    } else if (transfer.writeFailed) {
      errorText = "file could not be written";
    } else {
      errorText = *error ? error : curl_easy_strerror(rc);
    }
  }
  // The handle uses this list without copying it, so it can be freed only once the transfer is
  // over.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  transfer.curl = nullptr;
  return rc;
}

}  // namespace

HttpResponse HttpSend(const HttpRequest& request, const HttpRequestOptions& options) {
  HttpResponse response;
  Transfer transfer{&options, &response.body};
  long status = 0;
  const CURLcode rc = Perform(request, options, transfer, status, response.error);
  response.failure = FailureOf(rc, transfer);
  if (rc == CURLE_OK) {
    response.transferred = true;
    response.status = status;
  } else {
    // Drops a partial body so that it cannot be taken for an answer. An HTTP error such as 404 is
    // a complete transfer and keeps its body.
    response.body.clear();
  }
  return response;
}

HttpResponse HttpGet(const std::string& url, const HttpRequestOptions& options) {
  HttpRequest request;
  request.url = url;
  return HttpSend(request, options);
}

HttpDownloadResult HttpDownloadFile(const std::string& url, const std::string& path,
                                    const HttpRequestOptions& options) {
  HttpDownloadResult result;
  // Truncation happens here, so earlier content is lost even if the request then fails.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // A file that existed already becomes private as well.
  if (fd >= 0) fchmod(fd, 0600);
  if (fd < 0) {
    result.fileFailed = true;
    result.error = std::strerror(errno);
    return result;
  }
  HttpRequest request;
  request.url = url;
  Transfer transfer{&options};
  transfer.fd = fd;
  long status = 0;
  const CURLcode rc = Perform(request, options, transfer, status, result.error);
  // Some file systems report a failed write only at close, so the result is worked out after it.
  if (close(fd) != 0) transfer.writeFailed = true;
  result.transferred = rc == CURLE_OK && !transfer.writeFailed;
  result.fileFailed = transfer.writeFailed;
  result.cancelled = transfer.cancelled;
  result.status = status;
  result.bytes = transfer.received;
  result.contentLength = transfer.contentLength;
  return result;
}

// Works on bytes, not characters: "é" in UTF-8 is 195 and 169, and both go. A tab (9) is dropped
// as well, while line feed (10) and carriage return (13) stay.
std::string KeepPlainAscii(const std::string& body) {
  std::string out;
  out.reserve(body.size());
  for (const char c : body) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 10 && byte <= 127) out += c;
  }
  return out;
}

// Uses the default options. A failed request and an empty body both give "", so callers cannot
// tell them apart.
std::string HttpGetUrlText(const std::string& url) {
  const HttpResponse response = HttpGet(url);
  return response.transferred ? KeepPlainAscii(response.body) : std::string();
}

}  // namespace platform
