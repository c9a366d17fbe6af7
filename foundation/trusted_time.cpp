#include "foundation/trusted_time.h"

#include "foundation/clock.h"
#include "foundation/ini_settings.h"
#include "foundation/text_helpers.h"
#include "platform/http.h"

namespace foundation {
namespace {

// The request blocks the user-interface thread: keep it short.
constexpr long kConnectTimeoutMs = 5000;
constexpr long kTransferTimeoutMs = 10000;
// "yyyy-mm-dd hh:mm:ss"
constexpr size_t kReplyLength = 19;
constexpr int kMinYearForOffset = 2014;
constexpr int kMinYearForSingleFetch = 2016;

// The answer of one address: nothing when no answer arrived.
bool Ask(const std::string& url, std::string& reply) {
  platform::HttpRequestOptions options;
  options.connectTimeoutMs = kConnectTimeoutMs;
  options.transferTimeoutMs = kTransferTimeoutMs;
  options.maxBodyBytes = 64 * 1024;
  const platform::HttpResponse response = platform::HttpGet(url, options);
  if (!response.transferred) return false;
  const std::string text = platform::KeepPlainAscii(response.body);
  if (text.empty()) return false;
  // An error page is an answer, but not a time.
  reply = response.status == 200 ? text : std::string("HTTP ") + std::to_string(response.status);
  return true;
}

bool HasReplyForm(const std::string& reply) {
  if (reply.size() < kReplyLength) return false;
  for (size_t i = 0; i < kReplyLength; ++i) {
    const char c = reply[i];
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (expected == '0' ? (c < '0' || c > '9') : c != expected) return false;
  }
  return true;
}

}  // namespace

std::string FetchTimeServiceReply() {
  const CUniStammdaten settings;
  std::string reply;
  for (int i = 0; i < 2; ++i) {
    const std::string url = settings.GetGlobal(kTimeServiceKeys[i], kDefaultTimeServiceUrls[i]);
    if (!url.empty() && Ask(url, reply)) return reply;
  }
  return {};
}

bool ParseTimeServiceReply(const std::string& reply, int minYear, CDateTime& utc) {
  if (!HasReplyForm(reply)) return false;
  const int year = ReadLeadingInt(std::string_view(reply).substr(0, 4));
  if (year < minYear) return false;
  CDateTime parsed;
  parsed.ParseIso(std::string_view(reply).substr(0, kReplyLength));
  if (parsed.IsEmpty() || !parsed.IsValid()) return false;
  // A day the month does not have is an odd reply, not a time to correct.
  if (parsed.m_day > DaysInMonth(parsed.m_month, parsed.m_year)) return false;
  utc = parsed;
  return true;
}

bool SyncTrustedTime() {
  const int64_t now = ClockNow();
  const std::string reply = FetchTimeServiceReply();
  CDateTime time;
  int64_t trusted = 0;
  if (ParseTimeServiceReply(reply, kMinYearForOffset, time) && time.UtcToLocal() &&
      time.GetLocalClockValue(trusted)) {
    SetTrustedTimeState(true, trusted - now);
  } else {
    SetTrustedTimeState(false, 0);
  }
  return true;
}

void OnTimeChange(int64_t jumpSeconds) {
  // The program's time before the change, as an offset to the new clock.
  const int64_t held = (IsTrustedTimeActive() ? GetTrustedTimeOffset() : 0) - jumpSeconds;
  SyncTrustedTime();
  if (!IsTrustedTimeActive()) SetTrustedTimeState(true, held);
}

int64_t CClockJumpWatch::Check(int64_t wallSeconds, int64_t steadySeconds) {
  const int64_t difference = wallSeconds - steadySeconds;
  if (!m_bStarted) {
    m_bStarted = true;
    m_nDifference = difference;
    return 0;
  }
  const int64_t jump = difference - m_nDifference;
  if (jump >= -kClockJumpTolerance && jump <= kClockJumpTolerance) return 0;
  m_nDifference = difference;
  return jump;
}

bool GetTrustedNow(CDateTime& value) {
  value.SetFromTime(TrustedClockNow());
  const std::string reply = FetchTimeServiceReply();
  CDateTime time;
  if (!ParseTimeServiceReply(reply, kMinYearForSingleFetch, time) || !time.UtcToLocal()) {
    return false;
  }
  value = time;
  return true;
}

}  // namespace foundation
