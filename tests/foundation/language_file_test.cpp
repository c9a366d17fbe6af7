/*
 * Checks how translation files are found and read into the language table, and how language and
 * date format are chosen at program start. The German text in the first column is the key of a
 * row, and g_nLanguage picks the column that is shown. A file with a language code in its name
 * fills just the column of the current language, while one without a code fills them all.
 * Language, date format, table, user interface and folders are shared by the whole process, so
 * SetUp fixes them before each test and TearDown resets them.
 */
#include "foundation/language_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/registry.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

// Every test gets a program folder, a work folder and a registry of its own
// below the test's TALDOR_HOME, and starts German with an empty table.
class LanguageFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("TALDOR_HOME");
    ASSERT_TRUE(home);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(home) / (std::string("lang-") + info->name());
    fs::create_directories(root_ / "program");
    // Program and work folder are kept apart so that a file picked up from the current folder can
    // be told from the program's own.
    fs::create_directories(root_ / "work");
    SetProgramDirectory((root_ / "program").string());
    platform::SetRegistryFilePath((root_ / "registry.ini").string());
    oldFolder_ = fs::current_path();
    fs::current_path(root_ / "work");
    g_nLanguage = 0;
    g_nDateFormat = 0;
    GetLanguageTable().Clear();
    GetLanguageTable().SetLoaded(0);
    SetUserInterface(&ui_);
  }
  void TearDown() override {
    // The fake interface is a member of this fixture, so the global pointer to it has to go before
    // the fixture is destroyed.
    SetUserInterface(nullptr);
    fs::current_path(oldFolder_);
    SetProgramDirectory("");
    platform::SetRegistryFilePath("");
    g_nLanguage = 0;
    g_nDateFormat = 0;
    GetLanguageTable().Clear();
    GetLanguageTable().SetLoaded(0);
  }
  void Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    // Binary mode writes line ends and odd bytes exactly as given, and the file is closed when the
    // statement ends, before any load.
    std::ofstream(root_ / folder / name, std::ios::binary) << bytes;
  }
  // The table as one text: each row's seven columns joined by "|".
  static std::string Dump() {
    const CLanguageTable& table = GetLanguageTable();
    std::string out;
    for (size_t row = 0; row < table.RowCount(); ++row) {
      // The bar goes before every column but the first, so empty columns show as adjacent bars.
      for (int k = 0; k < kLanguageCount; ++k) out += (k ? "|" : "") + table.Text(k, row);
      out += "\n";
    }
    return out;
  }

  fs::path root_;
  fs::path oldFolder_;
  taldor::test::FakeUserInterface ui_;
};

TEST_F(LanguageFileTest, FamilyNameTakesTheCodeOfTheLanguage) {
  // Only a "_de" right before the extension, in any letter case, is exchanged for the code of the
  // language. Names without it or with another code stay as they are, and so do underscores in the
  // folder part.
  struct Case {
    const char* name;
    int language;
    const char* expected;
  } cases[] = {
      {"lang_pelmo9_de.ini", 2, "lang_pelmo9_com.ini"},
      {"lang_pelmo9_de.ini", 6, "lang_pelmo9_pl.ini"},
      {"lang_pelmo9_DE.ini", 3, "lang_pelmo9_fr.ini"},
      {"lang_mylib.ini", 2, "lang_mylib.ini"},
      {"lang_pelmo9_fr.ini", 2, "lang_pelmo9_fr.ini"},
      {"de.ini", 2, "de.ini"},
      {"/opt/x_y/lang_de.txt", 1, "/opt/x_y/lang_nl.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageFileNameFor(c.name, c.language), c.expected) << c.name << " " << c.language;
}

TEST_F(LanguageFileTest, PerLanguageFileIsReadFromTheProgramFolderNeverTheCurrentFolder) {
  g_nLanguage = 2;
  // A planted file in the current folder never replaces the program's texts.
  Write("work", "lang_pelmo9_com.ini", "item=Abbrechen\tCancel (work)\n");
  EXPECT_FALSE(GetLanguageTable().LoadFile("lang_pelmo9_de.ini"));
  EXPECT_EQ(TranslateText("Abbrechen"), "Abbrechen");

  Write("program", "lang_pelmo9_com.ini", "item=Abbrechen\tCancel (program)\n");
  ASSERT_TRUE(GetLanguageTable().LoadFile("lang_pelmo9_de.ini"));
  EXPECT_EQ(GetLanguageTable().loaded(), 1);
  EXPECT_EQ(TranslateText("abbrechen"), "Cancel (program)");

  g_nLanguage = 5;  // no Italian file anywhere
  // A failed load also empties the table, so the English rows from before do not remain. A file
  // that simply is not there raises no file error.
  EXPECT_FALSE(GetLanguageTable().LoadFile("lang_pelmo9_de.ini"));
  EXPECT_EQ(GetLanguageTable().RowCount(), 0u);
  EXPECT_TRUE(ui_.fileErrors.empty());
}

TEST_F(LanguageFileTest, PerLanguageItemLines) {
  g_nLanguage = 2;
  // Only lines starting with "item=", in any letter case, make rows, and those without a German
  // text are skipped. The first "=" ends the prefix, so "A=B" stays whole, and columns after the
  // translation are dropped. A written \n or \t becomes the real character. Decimal references are
  // resolved, with &#0; turning into U+FFFD, while &#x41; and &#; stay as text. The last line
  // counts even without a line end.
  Write("program", "l_com.ini",
        "; comment line without meaning\n"
        "item=Abbrechen\tCancel\r\n"
        "ITEM=Schließen\n"
        "title=Not an item\n"
        "item=\tNo German text\n"
        "item=Euro\t&#8364; and &#65; &#0; &#x41; &#;\n"
        "item=Zeile\\nzwei\tLine\\ntwo\\tTab\n"
        "item=Größe\tSize\textra column\n"
        "item=A=B\tA equals B\n"
        "no equals sign here\n"
        "item=Ende\tEnd");
  ASSERT_TRUE(GetLanguageTable().LoadFile("l_de.ini"));
  EXPECT_EQ(Dump(),
            "Abbrechen||Cancel||||\n"
            "Schließen||||||\n"
            "Euro||€ and A \xEF\xBF\xBD &#x41; &#;||||\n"
            "Zeile\nzwei||Line\ntwo\tTab||||\n"
            "Größe||Size||||\n"
            "A=B||A equals B||||\n"
            "Ende||End||||\n");
  // The text comes back in the caller's spelling, not in that of the table row.
  EXPECT_EQ(TranslateText("schließen"), "schließen");  // no translation: the text itself
  EXPECT_EQ(TranslateText("ABBRECHEN"), "Cancel");
}

TEST_F(LanguageFileTest, AllLanguageFileColumnsAndUtf8Mode) {
  // Up to "utf8=1" the lines are Windows-1252 with "#" between columns, so the byte ED becomes í
  // and "Preis#&#8364;" falls into "Preis", "&" and "8364;". After it, tabs separate the columns,
  // "#" is an ordinary character and references are resolved. Columns past the last language are
  // ignored.
  Write("program", "lang_mylib.ini",
        "item=Ja#Ja#Yes#Oui#S\xED\n"  // Windows-1252 bytes
        "item=Nein#Nee#No#Non#No#No#Nie#extra\n"
        "item=Preis#&#8364;\n"  // "#" splits; no references outside UTF-8 mode
        "utf8=1\n"
        "item=Grün\tGroen\tGreen\t\tVerde\n"
        "item=Euro\t\t&#8364;\n"
        "item=Hash#Mark\tHekje\n"
        "utf8=0\n"  // switches nothing off
        "item=A\tB\n");
  ASSERT_TRUE(GetLanguageTable().LoadFile("lang_mylib.ini"));
  EXPECT_EQ(Dump(),
            "Ja|Ja|Yes|Oui|Sí||\n"
            "Nein|Nee|No|Non|No|No|Nie\n"
            "Preis|&|8364;||||\n"
            "Grün|Groen|Green||Verde||\n"
            "Euro||€||||\n"
            "Hash#Mark|Hekje|||||\n"
            "A|B|||||\n");
  g_nLanguage = 5;  // Italian: no translation, German shows
  EXPECT_EQ(TranslateText("Ja"), "Ja");
  // Changing the language needs no new load here, because the file filled the columns of all
  // languages at once.
  g_nLanguage = 4;
  EXPECT_EQ(TranslateText("ja"), "Sí");
}

TEST_F(LanguageFileTest, ReadsByteOrderMarks) {
  g_nLanguage = 3;
  // UTF-16LE with byte-order mark: "item=Öffnen\tOuvrir\n".
  const std::u16string text = u"item=Öffnen\tOuvrir\r\nitem=Schließen\tFermer\n";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    // Little-endian order puts the low byte of each unit first, matching the mark FF FE.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  Write("program", "u16_fr.ini", bytes);
  ASSERT_TRUE(GetLanguageTable().LoadFile("u16_de.ini"));
  EXPECT_EQ(Dump(), "Öffnen|||Ouvrir|||\nSchließen|||Fermer|||\n");

  // If the UTF-8 mark were not removed, the first line would not start with "item=" and its row
  // would be lost.
  Write("program", "u8_fr.ini", "\xEF\xBB\xBFitem=Öffnen\tOuvrir\n");
  ASSERT_TRUE(GetLanguageTable().LoadFile("u8_de.ini"));
  EXPECT_EQ(Dump(), "Öffnen|||Ouvrir|||\n");
}

TEST_F(LanguageFileTest, DamagedFilesNeverStopTheProgram) {
  g_nLanguage = 2;
  std::string noise;
  // A fixed formula instead of a random source gives the same noise in every run.
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>((i * 7919 + i / 13) % 256);
  const std::string lines =
      "item=A\tB\nitem=&#99999999999999999999;\t&#1114112;\nitem=\xC3\tx\xFF\n";
  // Every prefix is loaded, from the empty file to the full text, so the cut falls once at each
  // byte, also inside a reference.
  for (size_t cut = 0; cut <= lines.size(); ++cut) {
    Write("program", "cut_com.ini", lines.substr(0, cut));
    EXPECT_TRUE(GetLanguageTable().LoadFile("cut_de.ini")) << cut;
  }
  // The line feed before "item" ends the last noise line, so the row after it has to be read
  // whatever came before.
  Write("program", "noise_com.ini", noise + "\nitem=Ende\tEnd\n");
  EXPECT_TRUE(GetLanguageTable().LoadFile("noise_de.ini"));
  EXPECT_EQ(TranslateText("Ende"), "End");
  // The text ends at its zero byte, so after the UTF-16 mark only one byte follows, half a unit.
  Write("program", "odd_com.ini", "\xFF\xFEi\0t");
  EXPECT_TRUE(GetLanguageTable().LoadFile("odd_de.ini"));
  // 1114112 is one past the last Unicode character and 55296 is the first surrogate. These and the
  // number too long for an integer each become one U+FFFD.
  Write("program", "refs_com.ini", "item=&#99999999999999999999;\t&#1114112;&#55296;\n");
  ASSERT_TRUE(GetLanguageTable().LoadFile("refs_de.ini"));
  EXPECT_EQ(Dump(), "\xEF\xBF\xBD||\xEF\xBF\xBD\xEF\xBF\xBD||||\n");
}

TEST_F(LanguageFileTest, FileThatCannotBeOpenedShowsTheFileError) {
  // A folder of the file's name is there but cannot be opened as a file.
  fs::create_directories(root_ / "program" / "lang_mylib.ini");
  EXPECT_FALSE(GetLanguageTable().LoadFile("lang_mylib.ini"));
  // Exactly one error is reported, with the full path in the program folder and the system's error
  // number.
  EXPECT_EQ(ui_.fileErrors, (std::vector<std::pair<std::string, int>>{
                                {(root_ / "program" / "lang_mylib.ini").string(), EISDIR}}));
  EXPECT_EQ(GetLanguageTable().loaded(), 0);
}

const std::string kKey = "HKEY_CURRENT_USER/Software/Morvane/Taldor9/Taldor9";

TEST_F(LanguageFileTest, StoredLanguageWithoutFileShowsGermanAndKeepsTheChoice) {
  platform::WriteRegistryString(kKey, "Language", "5");
  platform::WriteRegistryString(kKey, "DateFormat", "2");
  // The result tells whether anything changed: the language stays 0 here, but the date format goes
  // from 0 to 2.
  EXPECT_TRUE(LoadLanguageSettings("lang_pelmo9_de.ini"));
  EXPECT_EQ(g_nLanguage, 0);
  EXPECT_EQ(g_nDateFormat, 2);
  EXPECT_EQ(platform::ReadRegistryString(kKey, "Language"), "5");
  EXPECT_FALSE(LoadLanguageSettings("lang_pelmo9_de.ini"));  // nothing changed this time
}

TEST_F(LanguageFileTest, StoredLanguageLoadsItsFile) {
  Write("program", "lang_pelmo9_nl.ini", "item=Abbrechen\tAnnuleren\n");
  platform::WriteRegistryString(kKey, "Language", "1");
  platform::WriteRegistryString(kKey, "DateFormat", "9");
  EXPECT_TRUE(LoadLanguageSettings("lang_pelmo9_de.ini"));
  EXPECT_EQ(g_nLanguage, 1);
  EXPECT_EQ(g_nDateFormat, 0);  // a format beyond the known ones shows the first
  EXPECT_EQ(TranslateText("Abbrechen"), "Annuleren");

  platform::WriteRegistryString(kKey, "Language", "0");
  EXPECT_TRUE(LoadLanguageSettings("lang_pelmo9_de.ini"));
  EXPECT_EQ(g_nLanguage, 0);
  // German needs no table, since the texts passed in are already German, so the Dutch rows are
  // removed.
  EXPECT_EQ(GetLanguageTable().RowCount(), 0u);
  EXPECT_EQ(TranslateText("Abbrechen"), "Abbrechen");
}

TEST_F(LanguageFileTest, FirstStartTakesLanguageAndDateFormatFromTheLocale) {
  const char* saved[] = {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::string>> restore;
  for (const char* name : saved) {
    // The values are copied into strings before unsetenv, because the pointer from getenv need not
    // stay valid after it. The other variables are removed so that only LANG decides.
    if (const char* v = std::getenv(name)) restore.emplace_back(name, v);
    unsetenv(name);
  }
  setenv("LANG", "en_US.UTF-8", 1);
  Write("program", "lang_pelmo9_com.ini", "item=Abbrechen\tCancel\n");
  EXPECT_TRUE(LoadLanguageSettings("lang_pelmo9_de.ini"));
  EXPECT_EQ(g_nLanguage, 2);
  EXPECT_EQ(g_nDateFormat, 3);
  // The first start stores what it took from the locale, and these stored values are what the
  // second start goes by.
  EXPECT_EQ(platform::ReadRegistryString(kKey, "Language"), "2");
  EXPECT_EQ(platform::ReadRegistryString(kKey, "DateFormat"), "3");
  EXPECT_EQ(TranslateText("Abbrechen"), "Cancel");

  // Another start under another locale keeps the stored choice.
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_FALSE(LoadLanguageSettings("lang_pelmo9_de.ini"));
  EXPECT_EQ(g_nLanguage, 2);

  // LANG is removed first, so it stays unset if it was not set before the test; otherwise the loop
  // puts back the old value.
  unsetenv("LANG");
  for (const auto& [name, value] : restore) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace foundation
