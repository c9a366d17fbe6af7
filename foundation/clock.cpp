/*
 * Reads the system, boot-time and corrected clocks and converts between seconds and calendar
 * fields. TrustedClockNow builds on ClockNow, so a fixed test clock also drives the corrected
 * time, while SteadyClockNow ignores both. Four atomics hold the shared state in two pairs, a flag
 * and its value, and the value is stored before the flag.
 */
#include "foundation/clock.h"

#include <time.h>

#include <atomic>

namespace foundation {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedSeconds{0};

std::atomic<bool> g_trustedActive{false};
std::atomic<int64_t> g_trustedOffset{0};

// mktime and timegm return -1 both for failure and for 31.12.1969 23:59:59;
// converting -1 back tells the two apart.
bool IsMinusOneSecond(const std::tm& normalised, bool utc) {
  // `normalised` holds the fields after mktime or timegm. In UTC the genuine moment has year 69,
  // day of year 364 and time 23:59:59, which matches converting -1 back.
  std::tm back{};
  const bool converted = utc ? ClockToUtc(-1, back) : ClockToLocal(-1, back);
  return converted && back.tm_year == normalised.tm_year && back.tm_yday == normalised.tm_yday &&
         back.tm_hour == normalised.tm_hour && back.tm_min == normalised.tm_min &&
         back.tm_sec == normalised.tm_sec;
}

}  // namespace

int64_t ClockNow() {
  if (g_fixed.load(std::memory_order_acquire)) {
    return g_fixedSeconds.load(std::memory_order_acquire);
  }
  return static_cast<int64_t>(std::time(nullptr));
}

bool IsClockFixed() { return g_fixed.load(std::memory_order_acquire); }

int64_t SteadyClockNow() {
  timespec now{};
  // Falls back to the plain monotonic clock when the boot-time clock cannot be read; `now` starts
  // zeroed, so the result is 0 if both calls fail.
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec);
}

int64_t TrustedClockNow() {
  const int64_t now = ClockNow();
  return IsTrustedTimeActive() ? now + GetTrustedTimeOffset() : now;
}

bool IsTrustedTimeActive() { return g_trustedActive.load(std::memory_order_acquire); }

int64_t GetTrustedTimeOffset() { return g_trustedOffset.load(std::memory_order_acquire); }

void SetTrustedTimeState(bool active, int64_t offsetSeconds) {
  // Offset first, flag second: a reader that sees the flag set through its acquire load also sees
  // the offset stored before it. Switching off resets the offset to 0.
  g_trustedOffset.store(active ? offsetSeconds : 0, std::memory_order_release);
  g_trustedActive.store(active, std::memory_order_release);
}

// The previous state is saved before it is overwritten, so scopes can nest, provided they end in
// reverse order of creation.
ScopedFixedClock::ScopedFixedClock(int64_t seconds)
    : m_previousFixed(g_fixed.load()), m_previousSeconds(g_fixedSeconds.load()) {
  g_fixedSeconds.store(seconds);
  g_fixed.store(true);
}

ScopedFixedClock::ScopedFixedClock(int day, int month, int year)
    : m_previousFixed(g_fixed.load()), m_previousSeconds(g_fixedSeconds.load()) {
  std::tm local{};
  local.tm_mday = day;
  // std::tm counts months from 0 and years from 1900: March 2024 becomes 2 and 124.
  local.tm_mon = month - 1;
  local.tm_year = year - 1900;
  local.tm_hour = 12;
  int64_t seconds = 0;
  LocalToClock(local, seconds);
  g_fixedSeconds.store(seconds);
  g_fixed.store(true);
}

ScopedFixedClock::~ScopedFixedClock() {
  g_fixedSeconds.store(m_previousSeconds);
  g_fixed.store(m_previousFixed);
}

bool ClockToLocal(int64_t seconds, std::tm& out) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // The cast back detects a std::time_t too narrow for the value, which would otherwise convert to
  // a different moment.
  if (static_cast<int64_t>(t) != seconds) return false;
  return localtime_r(&t, &out) != nullptr;
}

bool ClockToUtc(int64_t seconds, std::tm& out) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  if (static_cast<int64_t>(t) != seconds) return false;
  return gmtime_r(&t, &out) != nullptr;
}

bool LocalToClock(const std::tm& local, int64_t& seconds) {
  std::tm fields = local;
  // A negative tm_isdst makes mktime work out daylight saving time itself; the caller's value
  // could shift the result by an hour.
  fields.tm_isdst = -1;
  const std::time_t t = mktime(&fields);
  if (t == static_cast<std::time_t>(-1) && !IsMinusOneSecond(fields, false)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

bool UtcToClock(const std::tm& utc, int64_t& seconds) {
  std::tm fields = utc;
  const std::time_t t = timegm(&fields);
  if (t == static_cast<std::time_t>(-1) && !IsMinusOneSecond(fields, true)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

}  // namespace foundation
