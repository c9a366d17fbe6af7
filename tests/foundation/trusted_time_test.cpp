/*
 * Checks the trusted time, which is the local clock plus an offset taken from a time service.
 * Local HTTP servers play the service and ScopedFixedClock holds the clock still, so offsets can
 * be checked to the second. SyncTrustedTime asks the main server, turns to the second if nothing
 * comes back, and sets or clears the offset. CClockJumpWatch finds changes of the system clock,
 * and OnTimeChange keeps the trusted time steady across them. The state and the addresses are
 * global, so the fixture resets both around each test.
 */
#include "foundation/trusted_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "foundation/clock.h"
#include "foundation/date.h"
#include "foundation/ini_settings.h"
#include "tests/support/local_http_server.h"

namespace foundation {
namespace {

// timegm reads the fields as UTC, so the result does not depend on the time zone of the machine.
// std::tm counts years from 1900 and months from 0.
int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  return static_cast<int64_t>(timegm(&utc));
}

// The reverse of UtcSeconds, in the 19-character form the time service replies with.
std::string UtcText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

class TrustedTime : public testing::Test {
 protected:
  void SetUp() override {
    SetTrustedTimeState(false, 0);
    SetTimeServiceUrls({main.Url("/getutctime.php"), second.Url("/getutctime.php")});
    // A date far from the other clocks used here, so an offset taken from the second server by
    // mistake would stand out.
    second.Answer(200, "2020-01-01 00:00:00");
  }
  // The servers end with the fixture, so their addresses must not stay set for later tests.
  void TearDown() override {
    SetTrustedTimeState(false, 0);
    SetTimeServiceUrls({});
  }

  taldor::test::LocalHttpServer main;
  taldor::test::LocalHttpServer second;
};

TEST_F(TrustedTime, OffsetIsTheServiceTimeMinusTheClock) {
  // The local clock is one hour behind the service.
  ScopedFixedClock clock(UtcSeconds(2016, 5, 12, 6, 8, 9));
  main.Answer(200, "2016-05-12 07:08:09");
  EXPECT_TRUE(SyncTrustedTime());
  EXPECT_TRUE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 3600);
  EXPECT_EQ(main.Requests(), std::vector<std::string>{"GET /getutctime.php HTTP/1.1"});
  // A usable main reply must not cost a second request.
  EXPECT_TRUE(second.Requests().empty());
}

TEST_F(TrustedTime, ShortlyBeforeLocalMidnightTheTrustedDayIsAlreadyTheNext) {
  std::tm local{};
  local.tm_year = 2016 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 12;
  local.tm_hour = 23;
  local.tm_min = 30;
  // -1 lets mktime work out whether summer time applies. Local time is needed because the
  // program's day changes at local midnight.
  local.tm_isdst = -1;
  const int64_t clockNow = static_cast<int64_t>(mktime(&local));
  ScopedFixedClock clock(clockNow);
  // 23:30 plus one hour is 00:30 on the 13th. The line break at the end shows that text after the
  // 19 characters is accepted.
  main.Answer(200, UtcText(clockNow + 3600) + "\n");
  SyncTrustedTime();
  ASSERT_TRUE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 3600);
  CDate today;
  today.SetToday();
  EXPECT_EQ(today.FormatGerman(), "13.05.2016");
}

// A reply has to have status 200, the exact layout, a real date and a year that is not too early.
// "2016-5-12 07:08:09 " is 19 characters long and fails on its layout alone, and the 404 carries a
// well-formed time.
TEST_F(TrustedTime, RepliesThatDoNotCountSwitchTheTrustedTimeOff) {
  ScopedFixedClock clock(UtcSeconds(2016, 5, 12, 6, 8, 9));
  const struct {
    int status;
    const char* body;
  } cases[] = {
      {200, "2016-05-12 07:08:0"},  // 18 characters
      {200, "2013-12-31 23:59:59"},
      {200, "2016-02-30 07:08:09"},
      {200, "2016-05-12T07:08:09"},
      {200, "2016-5-12 07:08:09 "},
      {200, "<html><body>Service Unavailable</body></html>"},
      {404, "2016-05-12 07:08:09"},
      {500, "<html>Internal Server Error</html>"},
  };
  for (const bool active : {false, true}) {
    for (const auto& c : cases) {
      // Also starts from an active offset of 42, to show that a bad reply clears an old offset and
      // does not merely fail to set one.
      SetTrustedTimeState(active, active ? 42 : 0);
      main.Answer(c.status, c.body);
      // The result is true although the reply was refused, so callers must ask IsTrustedTimeActive
      // to learn whether the time counts.
      EXPECT_TRUE(SyncTrustedTime());
      EXPECT_FALSE(IsTrustedTimeActive()) << c.status << " " << c.body;
      EXPECT_EQ(GetTrustedTimeOffset(), 0) << c.status << " " << c.body;
    }
  }
  EXPECT_TRUE(second.Requests().empty()) << "an answer of the main server is used alone";
}

TEST_F(TrustedTime, AnEmptyMainReplyAsksTheSecondServerOnce) {
  ScopedFixedClock clock(UtcSeconds(2019, 12, 31, 23, 0, 0));
  // An empty body counts as no answer, unlike a malformed one, so the second server is asked. Its
  // midnight is one hour after the fixed clock.
  main.Answer(200, "");
  SyncTrustedTime();
  EXPECT_EQ(second.Requests().size(), 1u);
  EXPECT_TRUE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 3600);
}

TEST_F(TrustedTime, WithoutAnyServerThePlainClockCounts) {
  // Nothing listens on this port, so the connection fails without leaving the machine.
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort()) + "/getutctime.php";
  SetTimeServiceUrls({closed, closed});
  // An old offset must not outlive a failed sync, so the test starts with one.
  SetTrustedTimeState(true, -7);
  EXPECT_TRUE(SyncTrustedTime());
  EXPECT_FALSE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 0);
  EXPECT_EQ(FetchTimeServiceReply(), "");
}

// The watch compares wall minus steady time with a stored base. The first reading sets it to
// 999,950. The 5-second step is not reported and does not move the base, so the next jump is
// 913,553 - 999,950 = -86,397 rather than -86,402. A reported jump does become the new base, which
// is why the following reading gives 0.
TEST(ClockJumpWatch, ReportsOnlyJumpsOfTheWallClockAgainstTheMonotonicClock) {
  CClockJumpWatch watch;
  const struct {
    int64_t wall;
    int64_t steady;
    int64_t jump;
  } steps[] = {
      {1'000'000, 50, 0},                 // first reading
      {1'000'005, 55, 0},                 // both moved on
      {1'000'013, 58, 0},                 // a small synchronisation step (5 s)
      {1'000'013 - 86'400, 60, -86'397},  // turned back a day
      {1'000'013 - 86'400 + 5, 65, 0},
      {1'003'600, 70, 89'977},  // set forward again
  };
  for (const auto& step : steps) {
    EXPECT_EQ(watch.Check(step.wall, step.steady), step.jump) << step.wall << " " << step.steady;
  }
}

// Regression: turning the system clock back moved "today" back with it,
// so bookings could be dated into a day the cash lock had closed.
TEST_F(TrustedTime, TurningTheClockBackDoesNotMoveTheProgramsDay) {
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort()) + "/getutctime.php";
  SetTimeServiceUrls({closed, closed});
  const int64_t start = UtcSeconds(2024, 5, 10, 12, 0, 0);
  // Runs with and without a trusted time beforehand: holding the time must keep an offset of 30
  // and also switch the trusted time on where it was off.
  for (const bool wasActive : {false, true}) {
    SetTrustedTimeState(wasActive, wasActive ? 30 : 0);
    {
      ScopedFixedClock clock(start);
      // The user turns the clock back three days; the service cannot be reached.
      CClockJumpWatch watch;
      watch.Check(ClockNow(), 1000);
      // Takes over from the outer clock until the block ends. The extra second matches the steady
      // step from 1000 to 1001, so the jump is exactly three days.
      ScopedFixedClock turned(start - 3 * 86400 + 1);
      const int64_t jump = watch.Check(ClockNow(), 1001);
      ASSERT_EQ(jump, -3 * 86400);
      OnTimeChange(jump);
      EXPECT_TRUE(IsTrustedTimeActive()) << wasActive;
      // The new offset is the old one plus three days, which cancels the turn: only the second
      // that really passed is added to start.
      const int64_t expected = (wasActive ? 30 : 0) + start + 1;
      EXPECT_EQ(TrustedClockNow(), expected) << wasActive;
    }
  }
}

TEST_F(TrustedTime, AfterAClockChangeTheServiceTimeCountsWhenItAnswers) {
  ScopedFixedClock clock(UtcSeconds(2024, 5, 7, 12, 0, 0));
  main.Answer(200, "2024-05-10 12:00:00");
  SetTrustedTimeState(false, 0);
  OnTimeChange(-3 * 86400);
  EXPECT_TRUE(IsTrustedTimeActive());
  // From noon on 7 May by the clock to noon on 10 May by the service.
  EXPECT_EQ(GetTrustedTimeOffset(), 3 * 86400);
  CDate today;
  today.SetToday();
  EXPECT_EQ(today, CDate(10, 5, 2024));
}

TEST_F(TrustedTime, A2015ReplyCountsForTheOffsetButNotForTheSingleFetch) {
  ScopedFixedClock clock(UtcSeconds(2015, 6, 1, 12, 0, 0));
  main.Answer(200, "2015-06-01 12:00:10");
  SyncTrustedTime();
  EXPECT_TRUE(IsTrustedTimeActive());
  EXPECT_EQ(GetTrustedTimeOffset(), 10);

  CDateTime now;
  // The single fetch refuses a reply from 2015 that the offset accepts. It returns false but still
  // fills in now from the clock plus the offset, here 12:00:10 UTC, so the value can be used
  // either way.
  EXPECT_FALSE(GetTrustedNow(now));
  CDateTime expected;
  expected.SetFromTime(UtcSeconds(2015, 6, 1, 12, 0, 10));  // clock plus the offset
  EXPECT_EQ(now.m_year, expected.m_year);
  EXPECT_EQ(now.m_hour, expected.m_hour);
  EXPECT_EQ(now.m_second, expected.m_second);
}

TEST_F(TrustedTime, SingleFetchGivesTheServiceTimeInLocalTime) {
  // A clock six years behind shows that the result comes from the reply.
  ScopedFixedClock clock(UtcSeconds(2010, 1, 1, 0, 0, 0));
  // Only the first 19 characters are read, so the zone name after them does no harm.
  main.Answer(200, "2016-05-12 07:08:09 UTC");
  CDateTime now;
  ASSERT_TRUE(GetTrustedNow(now));
  CDateTime expected;
  expected.SetFromTime(UtcSeconds(2016, 5, 12, 7, 8, 9));
  // Gathers the fields in a vector so that one check compares them all and prints both sides on
  // failure.
  const auto fields = [](const CDateTime& d) {
    return std::vector<int>{d.m_year, d.m_month, d.m_day, d.m_hour, d.m_minute, d.m_second};
  };
  EXPECT_EQ(fields(now), fields(expected));
  EXPECT_FALSE(IsTrustedTimeActive()) << "the single fetch does not change the state";
}

// One line in the user's settings file named the time service, so pointing
// it at a server of one's own (or at nothing) dodged the cash lock.
TEST_F(TrustedTime, TheSettingsFileCannotNameTheTimeService) {
  taldor::test::LocalHttpServer own;
  // Would give an offset of many years if this server were asked, so the last check fails as well
  // as the request check.
  own.Answer(200, "2030-01-01 00:00:00");
  CUniStammdaten settings;
  for (const char* key : {"TimeServiceUrl", "TimeServiceUrl2"}) {
    settings.PutGlobal(key, own.Url("/getutctime.php"));
  }
  ScopedFixedClock clock(UtcSeconds(2016, 5, 12, 6, 8, 9));
  main.Answer(200, "2016-05-12 07:08:09");
  SyncTrustedTime();
  EXPECT_TRUE(own.Requests().empty());
  EXPECT_EQ(GetTrustedTimeOffset(), 3600);
}

// The halves of an ask in the background: an answer that arrives after a
// later ask began (a second clock change) is stale and changes nothing.
TEST_F(TrustedTime, AnAnswerOfAnEarlierAskChangesNothing) {
  ScopedFixedClock clock(UtcSeconds(2024, 5, 7, 12, 0, 0));
  main.Answer(200, "2024-05-07 12:00:30");
  // The answer keeps the number of its request, which is how it can later be recognised as stale.
  const TimeServiceAnswer early = AskTimeService(NextTimeServiceRequest());
  // Turns the jump of minus three days into an offset of plus three days, which holds until a
  // current answer arrives.
  HoldTimeAcrossJump(-3 * 86400);
  // Taking a new number is what makes the earlier answer stale, so it has to happen before that
  // answer is applied.
  const uint64_t later = NextTimeServiceRequest();
  EXPECT_FALSE(ApplyTimeServiceAnswer(early, true));
  EXPECT_EQ(GetTrustedTimeOffset(), 3 * 86400) << "the held time stays";
  EXPECT_TRUE(ApplyTimeServiceAnswer(AskTimeService(later), true));
  // The service is 30 seconds ahead of the fixed clock; the current answer replaces the held
  // offset instead of adding to it.
  EXPECT_EQ(GetTrustedTimeOffset(), 30);
}

TEST_F(TrustedTime, DefaultAddressesUseHttps) {
  for (const char* url : kDefaultTimeServiceUrls) {
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(url).rfind("https://", 0), 0u) << url;
    EXPECT_NE(std::string(url).find("/getutctime.php"), std::string::npos) << url;
  }
}

}  // namespace
}  // namespace foundation
