#pragma once
// Trusted time: the current UTC time from the maker's time service, so the
// daily lock of the cash book cannot be dodged by setting the computer's
// clock back. The service answers one GET with "yyyy-mm-dd hh:mm:ss" (UTC)
// at the start of its body. The two service addresses are the program's own
// (kDefaultTimeServiceUrls), not a setting: a line in a user-writable file
// must not be able to point the lock at a clock of the user's choosing. The
// second is asked only when the first gives no answer at all.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date_time.h"

namespace foundation {

// The main and the second service address.
inline constexpr const char* kDefaultTimeServiceUrls[2] = {
    "https://time.morvane.de/getutctime.php", "https://time2.morvane.de/getutctime.php"};

// Replaces the service addresses and the time-out of one request (a test's
// own servers); an empty list restores kDefaultTimeServiceUrls and the
// program's time-out. Safe from any thread.
void SetTimeServiceUrls(std::vector<std::string> urls, long transferTimeoutMs = 0);

// The reply of the time service: the main address's answer, or the second's
// when the main one gave none. "" when neither answered. An answer with an
// HTTP status other than 200 counts as an answer that is not a time. Safe
// from any thread; blocks for up to two requests.
std::string FetchTimeServiceReply();

// The two halves of SyncTrustedTime and OnTimeChange, for a caller that asks
// the service on a worker thread so that its own thread never waits:
// NextTimeServiceRequest and ApplyTimeServiceAnswer on the thread that owns
// the trusted-time state, AskTimeService on any thread.
struct TimeServiceAnswer {
  uint64_t request = 0;     // the number NextTimeServiceRequest gave
  int64_t clockBefore = 0;  // the clock, read before the request
  std::string reply;        // FetchTimeServiceReply
};
// A new request number; answers of earlier requests no longer apply.
uint64_t NextTimeServiceRequest();
TimeServiceAnswer AskTimeService(uint64_t request);
// Applies `answer` as SyncTrustedTime does; when it gives no time and
// `keepWhenNone` is set the state stays as it is. False (nothing changed)
// for an answer of an earlier request than the latest.
bool ApplyTimeServiceAnswer(const TimeServiceAnswer& answer, bool keepWhenNone);
// The first half of OnTimeChange: at once the offset takes up the jump and
// the trusted time is active, so the program's time goes on as the
// monotonic clock counts until the service answers.
void HoldTimeAcrossJump(int64_t jumpSeconds);

// Reads a reply: true when it starts with "yyyy-mm-dd hh:mm:ss" of a valid
// date and time whose year is at least `minYear`; `utc` then holds it.
bool ParseTimeServiceReply(const std::string& reply, int minYear, CDateTime& utc);

// Asks the time service. When the reply holds a time from 2014 on, the
// offset between that time and the clock (read before the request) becomes
// the trusted-time offset and the trusted time is active. Otherwise the
// trusted time is inactive (offset 0): the plain clock counts. Always true.
bool SyncTrustedTime();

// The system clock was changed by `jumpSeconds` (the wall clock moved that
// much against the monotonic clock; see CClockJumpWatch). The program's time
// must not move with it, or the cash lock could be dodged by turning the
// clock back: the time service is asked (SyncTrustedTime); when it gives no
// time, the offset takes up the jump, so the program's time goes on as the
// monotonic clock counts. Either way the trusted time is active afterwards.
void OnTimeChange(int64_t jumpSeconds);

// Notices changes of the system clock: the wall clock (seconds since 1970)
// moving against a monotonic clock that counts suspended time too and that
// nobody can set (SteadyClockNow). Changes up to kClockJumpTolerance seconds
// are ignored (time synchronisation steps).
class CClockJumpWatch {
 public:
  // The jump since the previous call: how much further the wall clock moved
  // than the monotonic clock (negative when it was turned back); 0 when it
  // stayed within the tolerance and on the first call.
  int64_t Check(int64_t wallSeconds, int64_t steadySeconds);

 private:
  bool m_bStarted = false;
  int64_t m_nDifference = 0;  // wall minus monotonic at the last call
};

inline constexpr int64_t kClockJumpTolerance = 10;

// `value` = the current local date and time: from the time service when it
// answers with a time from 2016 on (true), else from the clock corrected by
// the active offset (false).
bool GetTrustedNow(CDateTime& value);

}  // namespace foundation
