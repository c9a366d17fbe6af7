/*
 * Checks how regional settings are derived from a locale in three stages: settings from given
 * facts, facts from a locale name, and settings from the process's environment variables. Dump
 * turns a settings object into one line, so that a table row compares all the printed fields at
 * once. Without a usable short date pattern the whole result is the German default set, whatever
 * else the facts hold.
 */
#include "foundation/regional_defaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace foundation {
namespace {

std::string Dump(const CRegionalSettings& r) {
  return std::to_string(r.dateFormatIndex) + " " + std::to_string(r.languageIndex) + " " +
         std::to_string(r.countryIndex) + " " + r.currencyCode + " " +
         std::to_string(r.standardVatRate) + " " + std::to_string(r.reducedVatRate) + " " +
         r.decimalSeparator + " " + std::to_string(r.firstWeekOfYear);
}

TEST(RegionalDefaultsTest, FromLocaleFacts) {
  struct Case {
    platform::LocaleFacts facts;
    bool ok;
    // While the pattern is usable, other unknown parts fall back singly: with id 9999, separator
    // "·" and week -1 the "it" row still succeeds and gets country 0, "," and week 2. The pattern
    // "d/" discards even the known id 1033.
    const char* expected;
  } cases[] = {
      {{"M/d/yyyy", "en", 1033, ".", 0}, true, "3 2 18 USD 900 700 . 0"},
      {{"dd.MM.yyyy", "de", 1031, ",", 2}, true, "0 0 0 EUR 1900 700 , 2"},
      {{"yyyy-MM-dd", "sv", 1053, ",", 2}, true, "5 0 30 SEK 2500 1200 , 2"},
      {{"MM-dd-yy", "NL", 1043, ",", 2}, true, "4 1 3 EUR 1900 600 , 2"},
      {{"M.d.yy", "pl", 1045, ",", 1}, true, "0 6 27 PLN 2300 800 , 1"},
      {{"dd-MM-yyyy", "da", 1030, ",", 2}, true, "1 0 1 DKK 2500 2500 , 2"},
      {{"dd/MM/yyyy", "fr", 4108, ".", 2}, true, "2 3 21 CHF 760 360 . 2"},
      {{"d/MM/yyyy", "en", 5129, ".", 0}, true, "2 2 12 NZD 1900 700 . 0"},
      {{"dd/MM/yyyy", "es", 3082, ",", 7}, true, "2 4 29 EUR 1800 800 , 2"},
      {{"dd/MM/yyyy", "it", 9999, "·", -1}, true, "2 5 0 EUR 1900 700 , 2"},
      {{"d/", "xx", 1033, ".", 0}, false, "0 0 0 EUR 1900 700 , 2"},
      {{"", "en", 1033, ".", 0}, false, "0 0 0 EUR 1900 700 , 2"},
  };
  for (const auto& c : cases) {
    CRegionalSettings r;
    // A leftover value shows whether the call also overwrites the currency in the failing rows,
    // where EUR is expected.
    r.currencyCode = "stale";
    EXPECT_EQ(r.ReadFromLocaleFacts(c.facts), c.ok) << c.facts.shortDateFormat;
    EXPECT_EQ(Dump(r), c.expected) << c.facts.shortDateFormat << " " << c.facts.localeId;
  }
}

TEST(RegionalDefaultsTest, LocaleNamesGiveTheirFacts) {
  struct Case {
    const char* name;
    // Codeset and modifier do not matter, as "de_CH.utf8@euro" shows. For ja_JP only the language
    // code is filled in; the empty pattern then makes ReadFromLocaleFacts fail.
    const char* expected;  // date pattern, language, id, decimal, week
  } cases[] = {
      {"de_DE.UTF-8", "dd.MM.yyyy de 1031 , 2"},
      {"en_US", "M/d/yyyy en 1033 . 0"},
      {"de_CH.utf8@euro", "dd.MM.yyyy de 2055 . 2"},
      {"es_MX.UTF-8", "dd/MM/yyyy es 0 , 2"},
      {"ja_JP.UTF-8", " ja 0  -1"},
      {"C.UTF-8", "  0  -1"},
      {"POSIX", "  0  -1"},
      {"", "  0  -1"},
  };
  for (const auto& c : cases) {
    const platform::LocaleFacts f = platform::FactsOfLocaleName(c.name);
    EXPECT_EQ(f.shortDateFormat + " " + f.languageCode + " " + std::to_string(f.localeId) + " " +
                  f.decimalSeparator + " " + std::to_string(f.firstWeekOfYear),
              c.expected)
        << c.name;
  }
}

// The locale variables of the environment, restored after each test.
class LocaleEnvironmentTest : public testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LC_ALL",     "LC_TIME",     "LC_MESSAGES",
                                           "LC_NUMERIC", "LC_MONETARY", "LANG"};
  void SetUp() override {
    for (const char* name : kNames) {
      // The value is copied before unsetenv, which may invalidate the pointer from getenv.
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      unsetenv(name);
    }
  }
  void TearDown() override {
    // Clearing first removes variables that a test set but that had no value before, since saved_
    // has no entry for those.
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LocaleEnvironmentTest, CategoriesFollowLcAllThenTheirOwnVariableThenLang) {
  CRegionalSettings r;
  EXPECT_FALSE(r.ReadFromLocale());  // no locale at all: German defaults
  EXPECT_EQ(Dump(r), "0 0 0 EUR 1900 700 , 2");

  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_TRUE(r.ReadFromLocale());
  EXPECT_EQ(Dump(r), "3 2 18 USD 900 700 . 0");

  setenv("LC_TIME", "de_DE.UTF-8", 1);
  setenv("LC_MONETARY", "en_GB.UTF-8", 1);
  setenv("LC_NUMERIC", "fr_FR.UTF-8", 1);
  EXPECT_TRUE(r.ReadFromLocale());
  // Date format and week follow LC_TIME, country, currency and rates LC_MONETARY, the comma
  // LC_NUMERIC; language 2 still comes from LANG.
  EXPECT_EQ(Dump(r), "0 2 17 GBP 1500 500 , 2");

  setenv("LC_ALL", "pl_PL.UTF-8", 1);
  EXPECT_TRUE(r.ReadFromLocale());
  EXPECT_EQ(Dump(r), "0 6 27 PLN 2300 800 , 2");

  // "C" in LC_ALL hides the other variables, although they are still set.
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(r.ReadFromLocale());
  EXPECT_EQ(Dump(r), "0 0 0 EUR 1900 700 , 2");
}

}  // namespace
}  // namespace foundation
