// The set-up dialogs took a bank code with letters and any text as a PayPal
// mail address, and moved an impossible date to another day; these checks
// refuse them before the account is stored.
#include "banking/setup_checks.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/text_lookup.h"

namespace banking {
namespace {

// Three of the refused texts are eight characters long, with a letter, a blank or a minus sign, so
// checking the length alone would let them through.
TEST(SetupChecksTest, BankCodeIsEightDigits) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"12030000", true},  {"1203000", false}, {"120300001", false}, {"1203000a", false},
               {"1203 000", false}, {"", false},        {"-1203000", false}};
  // The quotes make an empty text or a stray blank visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(IsBankCode(c.text), c.ok) << "'" << c.text << "'";
}

// Accepted is one @ with a name before it and a domain after it that has a dot and no empty part;
// blanks are refused.
TEST(SetupChecksTest, MailAddressShape) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"shop@example.de", true},
               {"a.b@mail.example.com", true},
               {"shop", false},
               {"shop@example", false},
               {"@example.de", false},
               {"shop@.de", false},
               {"shop@example.", false},
               {"a@b@example.de", false},
               {"sh op@example.de", false},
               {"shop@exa..mple.de", false},
               {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(LooksLikeEmailAddress(c.text), c.ok) << "'" << c.text << "'";
}

TEST(SetupChecksTest, RealDates) {
  // Texts such as "15.6." and "3101" carry no year, so today's date is fixed to keep the result
  // independent of the day the test runs.
  const foundation::ScopedFixedClock clock(15, 6, 2026);
  // Day-first texts, with or without dots, and year-first ones with dashes pass. Blanks around a
  // date are ignored, but one inside it is refused, as in "1 5.6.2026". Two-digit years are
  // checked too: "29.2.25" fails because 2025 is no leap year.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"29.02.2024", true},  {"31.01.2026", true},   {"1.3.2026", true},   {"01.12.26", true},
      {"15.6.", true},       {" 30.04.2026 ", true}, {"2026-02-28", true}, {"28022026", true},
      {"3101", true},        {"31.02.2026", false},  {"32.01.", false},    {"29.02.2025", false},
      {"30.02.2024", false}, {"31.04.2026", false},  {"29.2.25", false},   {"31.6.", false},
      {"2026-02-31", false}, {"31022026", false},    {"3102", false},      {"0.1.2026", false},
      {"1.13.2026", false},  {"kein Datum", false},  {"", false},          {"  ", false},
      {"1.3.2o26", false},   {"1 5.6.2026", false},  {"15.6/2026", false}, {"15.6.2026.1", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRealDateText(c.text), c.ok) << "'" << c.text << "'";
}

// The other date formats read the day from another place.
TEST(SetupChecksTest, RealDatesInOtherFormats) {
  const foundation::ScopedFixedClock clock(15, 6, 2026);
  // The format is a global that the day-first cases above rely on, so it is restored at the end;
  // EXPECT does not leave the test early, so that line is reached.
  const int saved = foundation::g_nDateFormat;
  foundation::g_nDateFormat = 3;  // month/day/year
  // Read day first, this would be month 29, so it passes only if the format is obeyed.
  EXPECT_TRUE(IsRealDateText("02/29/2024"));
  EXPECT_FALSE(IsRealDateText("02/30/2024"));
  EXPECT_FALSE(IsRealDateText("04/31/2026"));
  foundation::g_nDateFormat = 5;  // year-month-day
  EXPECT_TRUE(IsRealDateText("2024/02/29"));
  EXPECT_FALSE(IsRealDateText("2025/02/29"));
  foundation::g_nDateFormat = saved;
}

}  // namespace
}  // namespace banking
