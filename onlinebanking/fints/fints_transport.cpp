#include "onlinebanking/fints/fints_transport.h"

#include <cstdint>
#include <vector>

#include "banking/fints_access.h"
#include "foundation/byte_array.h"
#include "platform/http.h"

namespace onlinebanking {

std::string EncodeFinTsBody(std::string_view bytes) {
  foundation::ByteArray array(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const std::string flat = array.ToBase64();
  std::string out;
  out.reserve(flat.size() + flat.size() / 38 + 2);
  for (size_t pos = 0; pos < flat.size(); pos += 76) {
    out.append(flat, pos, 76);
    if (pos + 76 <= flat.size()) out += "\r\n";
  }
  return out;
}

std::string DecodeFinTsBody(std::string_view text) {
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::vector<uint8_t> bytes;
  foundation::AppendBase64Decoded(text, false, bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string CFinTsTransport::NormalizeUrl(const std::string& address) {
  // The same parse that binds the stored PIN to its host, so the PIN goes
  // only to the host it was stored for.
  const FinTsServerAddress server = ParseFinTsServerAddress(address);
  if (server.host.empty()) return {};
  return "https://" + server.host + "/" + server.path;
}

bool CFinTsTransport::Open() {
  open_ = true;
  url_.clear();
  lastError_.clear();
  return true;
}

bool CFinTsTransport::Connect(const std::string& url) {
  if (!open_) return false;
  url_ = NormalizeUrl(url);
  return !url_.empty();
}

bool CFinTsTransport::Post(std::string_view request, std::string& answer) {
  if (url_.empty()) {
    lastError_ = "not connected";
    return false;
  }
  // A cancelled run sends nothing more, not even the dialog's end.
  if (options_.cancel && options_.cancel->load()) {
    lastError_ = "cancelled";
    return false;
  }
  platform::HttpRequest http;
  http.verb = "POST";
  http.url = url_;
  http.body = EncodeFinTsBody(request);
  platform::HttpRequestOptions options;
  options.extraCaFile = options_.extraCaFile;
  options.connectTimeoutMs = options_.connectTimeoutMs;
  options.transferTimeoutMs = options_.totalTimeoutMs;
  options.lowSpeedBytesPerSecond = 1;
  options.lowSpeedSeconds = 60;
  options.maxBodyBytes = options_.maxAnswerBytes;
  options.userAgent = "RudIdoz/100";
  if (options_.cancel) {
    const std::atomic<bool>* cancel = options_.cancel;
    options.cancelled = [cancel] { return cancel->load(); };
  }
  const platform::HttpResponse response = platform::HttpSend(http, options);
  noServer_ = response.failure == platform::HttpFailure::kNoConnection ||
              response.failure == platform::HttpFailure::kTls;
  if (!response.transferred) {
    lastError_ = response.error;
    return false;
  }
  // The status is not examined: whatever came back is handed to the FinTS
  // layer, which refuses what is not a FinTS message.
  answer = DecodeFinTsBody(response.body);
  return true;
}

}  // namespace onlinebanking
