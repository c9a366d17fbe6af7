#pragma once
// The program's clock: the current moment in seconds since 1 January 1970
// (UTC), the trusted-time offset that corrects it, and the conversions
// between clock values and local or UTC calendar fields. Tests fix the clock
// through ScopedFixedClock so that "today" is the same on every run.

#include <cstdint>
#include <ctime>

namespace foundation {

// Seconds since 1 January 1970 UTC: the fixed test clock when one is set,
// else the system clock. Safe on every thread.
int64_t ClockNow();

// Seconds of a monotonic clock that also counts the time the computer was
// suspended and that setting the system clock does not move (CLOCK_BOOTTIME).
// Only differences between two readings mean anything.
int64_t SteadyClockNow();

// The clock corrected by the trusted-time offset while the trusted time is
// active (the moment "today" and "now" are read from).
int64_t TrustedClockNow();

// The trusted-time state: inactive with offset 0 at start. Only the trusted
// time service changes it; every thread may read it.
bool IsTrustedTimeActive();
int64_t GetTrustedTimeOffset();
void SetTrustedTimeState(bool active, int64_t offsetSeconds);

// True while a test has fixed the clock (ScopedFixedClock).
bool IsClockFixed();

// Fixes the clock at `seconds` (since 1970, UTC) until the object is
// destroyed; the previous clock comes back then. For tests.
class ScopedFixedClock {
 public:
  explicit ScopedFixedClock(int64_t seconds);
  // Fixes the clock at 12:00 local time of the given day (day, month and
  // four-digit year), so that the local date is that day.
  ScopedFixedClock(int day, int month, int year);
  ~ScopedFixedClock();
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

 private:
  bool m_previousFixed;
  int64_t m_previousSeconds;
};

// Converts a clock value to local calendar fields (localtime_r). Returns
// false when the system cannot convert it.
bool ClockToLocal(int64_t seconds, std::tm& out);

// Converts a clock value to UTC calendar fields (gmtime_r). Returns false
// when the system cannot convert it.
bool ClockToUtc(int64_t seconds, std::tm& out);

// Converts local calendar fields (tm_isdst ignored: the system decides on
// daylight saving time) to a clock value (mktime). Returns false on failure.
bool LocalToClock(const std::tm& local, int64_t& seconds);

// Converts UTC calendar fields to a clock value (timegm). Returns false on
// failure.
bool UtcToClock(const std::tm& utc, int64_t& seconds);

}  // namespace foundation
