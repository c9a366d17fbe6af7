// The clock seam and the conversions between clock values and calendar
// fields.
#include "foundation/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/date.h"

namespace foundation {
namespace {

TEST(Clock, FixedClocksNestAndRestore) {
  const int64_t outer = 1465993800;
  const ScopedFixedClock first(outer);
  EXPECT_EQ(ClockNow(), outer);
  {
    // When the inner clock ends, the outer fixed value must return, not the real time.
    const ScopedFixedClock second(outer + 5);
    EXPECT_EQ(ClockNow(), outer + 5);
  }
  EXPECT_EQ(ClockNow(), outer);
}

TEST(Clock, FixedDayIsTheLocalDateInAnyZone) {
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Berlin"}) {
    // The zones reach from 14 hours ahead of UTC to 11 behind, so a day fixed in UTC would show a
    // neighbouring date in some of them. tzset makes the C library take over TZ and must run
    // before the clock is built.
    setenv("TZ", zone, 1);
    tzset();
    const ScopedFixedClock clock(31, 12, 2016);
    CDate today;
    today.SetToday();
    EXPECT_EQ(today.FormatGerman(), "31.12.2016") << zone;
  }
  unsetenv("TZ");
  tzset();
}

TEST(Clock, TrustedOffsetOnlyWhileActive) {
  const ScopedFixedClock clock(1000);
  SetTrustedTimeState(true, 3600);
  EXPECT_EQ(TrustedClockNow(), 4600);
  EXPECT_EQ(ClockNow(), 1000);
  // Switching off drops the offset, although 3600 is passed along.
  SetTrustedTimeState(false, 3600);
  EXPECT_FALSE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 0);
  EXPECT_EQ(TrustedClockNow(), 1000);
}

TEST(Clock, ConversionsRoundTripIncludingTheSecondBefore1970) {
  setenv("TZ", "UTC", 1);
  tzset();
  // -1 is a valid time, but also the value mktime returns on error, so success has to be reported
  // separately.
  for (const int64_t seconds : {int64_t{-1}, int64_t{0}, int64_t{1465993800}}) {
    std::tm utc{};
    ASSERT_TRUE(ClockToUtc(seconds, utc)) << seconds;
    int64_t back = 12345;
    EXPECT_TRUE(UtcToClock(utc, back)) << seconds;
    EXPECT_EQ(back, seconds);
    std::tm local{};
    ASSERT_TRUE(ClockToLocal(seconds, local)) << seconds;
    back = 12345;
    EXPECT_TRUE(LocalToClock(local, back)) << seconds;
    EXPECT_EQ(back, seconds);
  }
  std::tm out{};
  // The year would not fit the int field of std::tm.
  EXPECT_FALSE(ClockToLocal(INT64_MAX, out));
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace foundation
