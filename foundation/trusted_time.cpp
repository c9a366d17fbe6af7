/*
 * Fetches the current UTC time over HTTP and turns it into an offset between that time and the
 * computer's clock. A sync takes a number from NextTimeServiceRequest, passes it to AskTimeService
 * and hands the answer to ApplyTimeServiceAnswer, which drops it when a newer number has been
 * given out since. SyncTrustedTime and OnTimeChange run these steps in one blocking call, while
 * GetTrustedNow fetches a time for a single use and leaves the offset alone. The addresses are
 * shared under a mutex and the request counter is atomic.
 */
#include "foundation/trusted_time.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

#include "foundation/clock.h"
#include "foundation/text_helpers.h"
#include "platform/http.h"

namespace foundation {
namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr long kTransferTimeoutMs = 10000;
// "yyyy-mm-dd hh:mm:ss"
constexpr size_t kReplyLength = 19;
constexpr int kMinYearForOffset = 2014;
constexpr int kMinYearForSingleFetch = 2016;

struct ServiceAddresses {
  std::mutex mutex;
  std::vector<std::string> urls;  // empty: the program's own
  long transferTimeoutMs = 0;     // 0: kTransferTimeoutMs
};

ServiceAddresses& Addresses() {
  static ServiceAddresses addresses;
  return addresses;
}

std::atomic<uint64_t> g_lastRequest{0};

// The answer of one address: nothing when no answer arrived.
bool Ask(const std::string& url, long transferTimeoutMs, std::string& reply) {
  platform::HttpRequestOptions options;
  // Connecting never gets longer than the whole transfer: a limit of 2000 ms bounds both, while
  // the default 10000 leaves 5000 for the connection.
  options.connectTimeoutMs = std::min(kConnectTimeoutMs, transferTimeoutMs);
  options.transferTimeoutMs = transferTimeoutMs;
  options.maxBodyBytes = 64 * 1024;
  const platform::HttpResponse response = platform::HttpGet(url, options);
  if (!response.transferred) return false;
  const std::string text = platform::KeepPlainAscii(response.body);
  // A body without any text left counts as no answer whatever its status, so the next address gets
  // asked.
  if (text.empty()) return false;
  // An error page is an answer, but not a time.
  reply = response.status == 200 ? text : std::string("HTTP ") + std::to_string(response.status);
  return true;
}

bool HasReplyForm(const std::string& reply) {
  if (reply.size() < kReplyLength) return false;
  for (size_t i = 0; i < kReplyLength; ++i) {
    const char c = reply[i];
    // '0' stands for any digit here, so "2024-05-01 12:30:00" passes; text after the first 19
    // characters is not looked at.
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (expected == '0' ? (c < '0' || c > '9') : c != expected) return false;
  }
  return true;
}

}  // namespace

void SetTimeServiceUrls(std::vector<std::string> urls, long transferTimeoutMs) {
  ServiceAddresses& addresses = Addresses();
  std::lock_guard lock(addresses.mutex);
  addresses.urls = std::move(urls);
  addresses.transferTimeoutMs = addresses.urls.empty() ? 0 : transferTimeoutMs;
}

std::string FetchTimeServiceReply() {
  std::vector<std::string> urls(std::begin(kDefaultTimeServiceUrls),
                                std::end(kDefaultTimeServiceUrls));
  long timeoutMs = kTransferTimeoutMs;
  {
    ServiceAddresses& addresses = Addresses();
    std::lock_guard lock(addresses.mutex);
    // Copied under the lock, so that the lock is not held during requests that can take seconds.
    if (!addresses.urls.empty()) urls = addresses.urls;
    if (addresses.transferTimeoutMs > 0) timeoutMs = addresses.transferTimeoutMs;
  }
  std::string reply;
  for (const std::string& url : urls) {
    if (!url.empty() && Ask(url, timeoutMs, reply)) return reply;
  }
  return {};
}

uint64_t NextTimeServiceRequest() { return ++g_lastRequest; }

TimeServiceAnswer AskTimeService(uint64_t request) {
  TimeServiceAnswer answer;
  answer.request = request;
  answer.clockBefore = ClockNow();
  answer.reply = FetchTimeServiceReply();
  return answer;
}

bool ApplyTimeServiceAnswer(const TimeServiceAnswer& answer, bool keepWhenNone) {
  // When number 4 has been given out, a late answer to request 3 ends here and cannot overwrite
  // newer state.
  if (answer.request != g_lastRequest.load()) return false;
  CDateTime time;
  int64_t trusted = 0;
  if (ParseTimeServiceReply(answer.reply, kMinYearForOffset, time) && time.UtcToLocal() &&
      time.GetLocalClockValue(trusted)) {
    SetTrustedTimeState(true, trusted - answer.clockBefore);
  } else if (!keepWhenNone) {
    SetTrustedTimeState(false, 0);
  }
  return true;
}

// A clock turned back an hour gives a jump of -3600, and an offset of 0 becomes 3600, so clock
// plus offset stays the same. An inactive offset counts as 0.
void HoldTimeAcrossJump(int64_t jumpSeconds) {
  // The program's time before the change, as an offset to the new clock.
  const int64_t held = (IsTrustedTimeActive() ? GetTrustedTimeOffset() : 0) - jumpSeconds;
  SetTrustedTimeState(true, held);
}

bool ParseTimeServiceReply(const std::string& reply, int minYear, CDateTime& utc) {
  // This check comes first because the fixed positions read below need all 19 characters; `utc` is
  // written only after the last check.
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
  ApplyTimeServiceAnswer(AskTimeService(NextTimeServiceRequest()), false);
  return true;
}

void OnTimeChange(int64_t jumpSeconds) {
  // The offset is held before the blocking request, and `keepWhenNone` lets it survive when no
  // time arrives.
  HoldTimeAcrossJump(jumpSeconds);
  ApplyTimeServiceAnswer(AskTimeService(NextTimeServiceRequest()), true);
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
  // The base moves only when a jump is reported, so small steps add up: 6 seconds and later 6 more
  // are returned as 12.
  m_nDifference = difference;
  return jump;
}

bool GetTrustedNow(CDateTime& value) {
  // Set first, so that the caller has a usable value also when the service gives no time.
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
