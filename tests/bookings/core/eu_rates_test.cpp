#include "bookings/core/eu_rates.h"

#include <gtest/gtest.h>

#include "data/eu_country.h"
#include "tests/bookings/core/validation_support.h"

namespace bookings::test {
namespace {

class EuRatesTest : public data::test::BookingBookTest {};

TEST_F(EuRatesTest, CountryCodesAndRates) {
  const struct {
    std::string text;
    bool found;
  } cases[] = {{"at", true}, {"AT", true},  {"EL", true},   {"XX", false},
               {"A", false}, {"1A", false}, {"AUT", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindEuCountryByCode(c.text) >= 0, c.found) << c.text;
  }
  const int32_t austria = FindEuCountryByCode("AT");
  EXPECT_EQ(data::FormatEuCountryName(austria).find("(AT)") != std::string::npos, true);
  // The rates are the published ones, written here rather than read from the
  // table the code uses, so a wrong entry in that table fails.
  EXPECT_EQ(EuCountryRate(austria, false), 2000);
  EXPECT_EQ(EuCountryRate(austria, true), 1000);
  const int32_t germany = FindEuCountryByCode("DE");
  EXPECT_EQ(EuCountryRate(germany, false), 1900);
  EXPECT_EQ(EuCountryRate(germany, true), 700);
  const int32_t france = FindEuCountryByCode("FR");
  EXPECT_EQ(EuCountryRate(france, false), 2000);
  EXPECT_EQ(EuCountryRate(france, true), 550);
  // The test book's EU account takes the reduced rate; unknown accounts the normal one.
  EXPECT_EQ(RateForCountry(austria, data::test::kEuRevenue), 1000);
  EXPECT_EQ(RateForCountry(austria, 0), 2000);
  EXPECT_EQ(EuCountryRate(99, false), 0);
}

}  // namespace
}  // namespace bookings::test
