/*
 * Checks settings kept in an INI file with one section for all computers and one named after the
 * current computer. Values go in through the Put methods and are checked through the Get methods
 * or in the raw bytes of the file. The fixture sets a fixed computer name before each test creates
 * its settings object, because the local section name comes from it. The date tests use only
 * global values and so do without the fixture.
 */
#include "foundation/ini_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/file_helpers.h"
#include "foundation/folders.h"

namespace foundation {
namespace {

// Binary mode keeps line ends as they are on disk; a file that cannot be opened gives an empty
// text.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IniSettings : public testing::Test {
 protected:
  void SetUp() override { SetComputerNameText("BÜRO-PC 2"); }
};

TEST_F(IniSettings, UsesDataIniWithGlobalAndComputerSections) {
  CUniStammdaten settings;
  EXPECT_EQ(settings.GetIniFilePath(), GetDataFilePath("data.ini"));
  EXPECT_EQ(settings.GetLocalSectionName(), "BURO-PC 2");
  ASSERT_TRUE(settings.PutGlobal("Fullscreen", "1"));
  ASSERT_TRUE(settings.PutLocal("FontSize", "90"));
  // The exact bytes fix the layout: sections in the order of their first write, no blank lines,
  // and a line feed after each line.
  EXPECT_EQ(Slurp(settings.GetIniFilePath()), "[GLOBAL]\nFullscreen=1\n[BURO-PC 2]\nFontSize=90\n");
}

TEST_F(IniSettings, LocalSectionNames) {
  // Accented letters fall back to their base letter and ß to a single s, while other unusable
  // characters are dropped. If nothing is left, the name is GLOBAL.
  const struct {
    const char* computer;
    const char* section;
  } cases[] = {
      {"BÜRO-PC 2", "BURO-PC 2"}, {"Straße_1", "Strase_1"}, {"§$%&", "GLOBAL"}, {"", "GLOBAL"},
      {"café", "cafe"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalSectionName(c.computer), c.section) << c.computer;
}

TEST_F(IniSettings, ANameWithoutUsableCharactersMakesLocalSettingsGlobal) {
  SetComputerNameText("###");
  CUniStammdaten settings;
  ASSERT_TRUE(settings.PutLocal("k", "local"));
  EXPECT_EQ(settings.GetGlobal("k", ""), "local");
}

TEST_F(IniSettings, EveryReadSeesTheFileAsItIsNow) {
  CUniStammdaten reader;
  EXPECT_EQ(reader.GetGlobal("k", "default"), "default");  // no file yet
  // A second object does the writing, so the reader would still answer "default" if it kept what
  // it had read before.
  CUniStammdaten().PutGlobal("k", "first");
  EXPECT_EQ(reader.GetGlobal("k", "default"), "first");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read.
  std::ofstream(reader.GetIniFilePath()) << "[GLOBAL]\nk=edited by hand\n";
  EXPECT_EQ(reader.GetGlobal("k", "default"), "edited by hand");
}

TEST_F(IniSettings, ValuesAreCutAt8095Characters) {
  CUniStammdaten settings;
  const std::string long9000(9000, 'x');
  ASSERT_TRUE(settings.PutGlobal("long", long9000));
  EXPECT_EQ(settings.GetGlobal("long", ""), std::string(8095, 'x'));
  std::string umlauts;
  for (int i = 0; i < 9000; ++i) umlauts += "ö";
  ASSERT_TRUE(settings.PutLocal("umlauts", umlauts));
  // The limit counts characters, not bytes: ö takes two bytes in UTF-8, so 8095 of them are 16190
  // bytes.
  EXPECT_EQ(settings.GetLocal("umlauts", ""), umlauts.substr(0, 2 * 8095));
  // The file itself keeps the whole value.
  EXPECT_NE(Slurp(settings.GetIniFilePath()).find(long9000), std::string::npos);
}

TEST_F(IniSettings, LocalIntegers) {
  CUniStammdaten settings;
  // A missing or empty value gives the default 7. Otherwise the leading number counts, text
  // without one gives 0, and numbers beyond the int range stop at its nearest end.
  const struct {
    const char* stored;  // nullptr = key missing
    int expected;
  } cases[] = {
      {nullptr, 7},
      {"", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-5", -5},
      {" 42", 42},
      {"+3", 3},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      settings.PutLocal("n", c.stored);
    } else {
      // Writing another key makes sure the section exists, so only the key is missing.
      settings.PutLocal("other", "1");
    }
    const std::string key = c.stored ? "n" : "missing";
    EXPECT_EQ(settings.GetLocalInt(key, 7), c.expected) << (c.stored ? c.stored : "(missing)");
  }
  ASSERT_TRUE(settings.PutLocalInt("i", -12));
  EXPECT_EQ(settings.GetLocal("i", ""), "-12");
  ASSERT_TRUE(settings.PutGlobalInt("g", 300));
  EXPECT_EQ(settings.GetGlobal("g", ""), "300");
}

TEST_F(IniSettings, DeleteGlobalRemovesTheKey) {
  CUniStammdaten settings;
  settings.PutGlobal("k", "v");
  settings.PutLocal("k", "local stays");
  EXPECT_TRUE(settings.DeleteGlobal("K"));
  EXPECT_EQ(settings.GetGlobal("k", "gone"), "gone");
  EXPECT_EQ(settings.GetLocal("k", ""), "local stays");
}

TEST_F(IniSettings, SectionsAndKeysCompareWithoutCase) {
  CUniStammdaten settings;
  settings.PutString("Büro", "Schlüssel", "1");
  EXPECT_EQ(settings.GetString("BÜRO", "SCHLÜSSEL", ""), "1");
  // This spelling differs in case from the first write but must replace the same value, so ü and Ü
  // have to match as well as plain letters.
  settings.PutString("BÜRO", "schlüssel", "2");
  EXPECT_EQ(settings.GetString("büro", "Schlüssel", ""), "2");
}

TEST_F(IniSettings, AnUnwritableFileFailsQuietly) {
  // Nothing can be created below /proc, so the write fails whatever rights the test runs with.
  CUniStammdaten settings("/proc/no/such/data.ini");
  EXPECT_FALSE(settings.PutGlobal("k", "v"));
  EXPECT_EQ(settings.GetGlobal("k", "default"), "default");
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

TEST(IniSettingsDates, GlobalDatesReadBackOrKeepTheDefault) {
  CUniStammdaten settings;
  const CDate def(1, 1, 2020);
  // Text that is no date keeps the default, but a day past the end of its month is pulled back:
  // 31.02.2016 becomes 29.02.2016, as 2016 is a leap year.
  const struct {
    const char* stored;  // nullptr = missing
    std::string expected;
  } cases[] = {
      {nullptr, "01.01.2020"},      {"", "01.01.2020"},           {"x", "01.01.2020"},
      {"31.02.2016", "29.02.2016"}, {"07.03.2016", "07.03.2016"},
  };
  for (const auto& c : cases) {
    if (c.stored) settings.PutGlobal("d", c.stored);
    EXPECT_EQ(settings.GetGlobalDate(c.stored ? "d" : "missing", def).FormatGerman(), c.expected)
        << (c.stored ? c.stored : "(missing)");
  }
  ASSERT_TRUE(settings.PutGlobalDate("d", CDate(9, 8, 2024)));
  EXPECT_EQ(settings.GetGlobal("d", ""), "09.08.2024");
  // An empty date is stored as an empty text. The key still exists, so GetGlobal returns "" and
  // not its default, while GetGlobalDate falls back to def.
  ASSERT_TRUE(settings.PutGlobalDate("d", CDate()));
  EXPECT_EQ(settings.GetGlobal("d", "missing"), "");
  EXPECT_EQ(settings.GetGlobalDate("d", def).FormatGerman(), "01.01.2020");
}

}  // namespace
}  // namespace foundation
