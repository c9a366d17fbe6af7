/*
 * Checks the lookup of German texts by id, their translation, and the placeholder and format
 * handling built on it. A text goes from the string table script to the language table, which is
 * keyed by the German text, and comes back in German when no usable translation exists. The
 * script, g_nLanguage and the shared language table outlive a test, so the fixture resets them
 * before and after each one. Translation by id needs both a loaded table and a language other than
 * German. The last two tests cover search and transliteration and need no fixture.
 */
#include "foundation/text_lookup.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// Id 104 appears twice on purpose, to fix which entry wins. Id 101 has two number conversions,
// which the format test sets against those of the translations.
constexpr const char* kScript =
    "STRINGTABLE\nBEGIN\n"
    "  100 \"Abbrechen\"\n"
    "  101 \"%d. Quartal %04d\"\n"
    "  102 \"Datei %s nicht gefunden\"\n"
    "  103 \"Noch [SEKUNDEN] Sekunden\"\n"
    "  104 \"Januar\"\n"
    "  104 \"Zweiter Januar\"\n"
    "END\n";

// Each test starts German with an empty table and the test string table.
class TextLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    UseStringTableScript(kScript);
    g_nLanguage = 0;
    GetLanguageTable().Clear();
    GetLanguageTable().SetLoaded(0);
  }
  // The same reset as in SetUp, so tests outside this fixture do not inherit the script, the
  // language or the rows.
  void TearDown() override {
    UseStringTableScript("");
    g_nLanguage = 0;
    GetLanguageTable().Clear();
    GetLanguageTable().SetLoaded(0);
  }
  // Column 0 holds the German text that serves as the key, so language must be above 0 and below
  // kLanguageCount: 0 would overwrite the key, and the index is not checked.
  static void AddRow(const std::string& german, int language, const std::string& text) {
    std::array<std::string, kLanguageCount> row;
    row[0] = german;
    row[static_cast<size_t>(language)] = text;
    GetLanguageTable().AppendRow(row);
  }
  // Both settings are needed: with g_nLanguage at 2 but the table not marked as loaded, lookups by
  // id still give German.
  static void UseEnglish() {
    GetLanguageTable().SetLoaded(1);
    g_nLanguage = 2;
  }
};

// Of two rows with the same key the first wins, so "Second" is not returned. An empty translation
// falls back to German, and case is ignored for umlauts too. Translate takes the language as an
// argument and works here although the table is not marked as loaded.
TEST_F(TextLookupTest, TranslateIgnoresCaseAndFallsBackToTheGermanText) {
  AddRow("Abbrechen", 2, "Cancel");
  AddRow("Grün", 2, "");
  AddRow("Abbrechen", 2, "Second");
  AddRow("ÄNDERN", 2, "Change");
  const CLanguageTable& table = GetLanguageTable();
  struct Case {
    const char* text;
    int language;
    const char* expected;
  } cases[] = {
      {"abbrechen", 2, "Cancel"},    {"ABBRECHEN", 2, "Cancel"},    {"Abbrechen", 3, "Abbrechen"},
      {"Grün", 2, "Grün"},           {"ändern", 2, "Change"},       {"Unbekannt", 2, "Unbekannt"},
      {"Abbrechen", 0, "Abbrechen"}, {"Abbrechen", 7, "Abbrechen"}, {"Abbrechen", -1, "Abbrechen"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(table.Translate(c.text, c.language), c.expected) << c.text << " " << c.language;
}

TEST_F(TextLookupTest, LoadTranslatedStringGivesGermanUnlessATranslationIsLoaded) {
  AddRow("Abbrechen", 2, "Cancel");
  std::string text = "unchanged";
  // An unknown id returns false and leaves the caller's text alone, whereas
  // ConstructTranslatedString gives an empty text for it.
  EXPECT_FALSE(LoadTranslatedString(text, 999));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(LoadTranslatedString(text, 100));
  EXPECT_EQ(text, "Abbrechen");  // German: the table is not consulted
  g_nLanguage = 2;
  EXPECT_EQ(ConstructTranslatedString(100), "Abbrechen");  // nothing loaded yet
  GetLanguageTable().SetLoaded(1);
  EXPECT_EQ(ConstructTranslatedString(100), "Cancel");
  EXPECT_EQ(ConstructTranslatedString(0), "");
  EXPECT_EQ(ConstructTranslatedString(999), "");
  EXPECT_EQ(ConstructTranslatedString(104), "Januar");  // the first of two equal ids
}

// A translation is used only if its conversions agree in number and kind with the German ones,
// since the arguments were chosen for those. "%u/%d" passes for two numbers, "%s of %d" does not,
// and %n is printed as plain text.
TEST_F(TextLookupTest, FormatUsesATranslationOnlyWhenItsConversionsMatch) {
  struct Case {
    const char* translation;
    const char* expected;
  } cases[] = {
      {"Quarter %d of %04d", "Quarter 3 of 2024"}, {"Quarter %u/%d", "Quarter 3/2024"},
      {"Quarter %s of %d", "3. Quartal 2024"},     {"Quarter %d", "3. Quartal 2024"},
      {"Quarter %d %d %d", "3. Quartal 2024"},     {"Quarter %d of %04d%n", "Quarter 3 of 2024%n"},
  };
  UseEnglish();
  for (const auto& c : cases) {
    // Without this the first row added would win in every later round. The loaded mark survives
    // Clear, so UseEnglish is needed only once.
    GetLanguageTable().Clear();
    AddRow("%d. Quartal %04d", 2, c.translation);
    std::string out;
    EXPECT_TRUE(FormatTranslatedString(out, 101, 3, 2024)) << c.translation;
    EXPECT_EQ(out, c.expected) << c.translation;
  }
  std::string out = "unchanged";
  EXPECT_FALSE(FormatTranslatedString(out, 999, 1));
  EXPECT_EQ(out, "unchanged");
  // Id 102 has no row in the table, so the German format is used although English is active.
  FormatTranslatedString(out, 102, std::string("a.tdr"));
  EXPECT_EQ(out, "Datei a.tdr nicht gefunden");
}

TEST_F(TextLookupTest, TranslateAndReplaceReplacesEveryPlaceholder) {
  AddRow("Noch [SEKUNDEN] Sekunden", 2, "[SEKUNDEN] seconds left ([SEKUNDEN])");
  std::string text = "Noch [SEKUNDEN] Sekunden";
  EXPECT_TRUE(TranslateAndReplace(text, "[SEKUNDEN]", "5"));
  EXPECT_EQ(text, "Noch 5 Sekunden");
  UseEnglish();
  text = "Noch [SEKUNDEN] Sekunden";
  // The new text contains the placeholder itself. Replaced text must not be searched again, or
  // this would not end.
  EXPECT_TRUE(TranslateAndReplace(text, "[SEKUNDEN]", "[SEKUNDEN]1"));
  EXPECT_EQ(text, "[SEKUNDEN]1 seconds left ([SEKUNDEN]1)");
  text = "abc";
  // An empty placeholder would match everywhere, so the text stays as it is and the call still
  // succeeds.
  EXPECT_TRUE(TranslateAndReplace(text, "", "x"));
  EXPECT_EQ(text, "abc");
}

// Index -1 stands for the current language, so -1 with current 3 gives "fr". An index without a
// code gives "de".
TEST_F(TextLookupTest, LanguageCodes) {
  struct Case {
    int index;
    int current;
    const char* expected;
  } cases[] = {{0, 0, "de"}, {1, 0, "nl"}, {2, 0, "com"}, {3, 0, "fr"},  {4, 0, "es"},
               {5, 0, "it"}, {6, 0, "pl"}, {7, 0, "de"},  {-1, 3, "fr"}, {-1, 9, "de"}};
  for (const auto& c : cases) {
    g_nLanguage = c.current;
    EXPECT_EQ(GetLanguageCode(c.index), c.expected) << c.index << " " << c.current;
  }
}

TEST_F(TextLookupTest, LanguagesOfferedAtStart) {
  CLanguageTable table;
  // The loop also tries one index below and one above the valid range; both count as not offered.
  for (int k = -1; k <= kLanguageCount; ++k)
    EXPECT_EQ(table.IsLanguageOffered(k), k >= 0 && k <= 3 ? 1 : 0) << k;
  table.SetLanguageOffered(4, 1);
  table.SetLanguageOffered(9, 1);
  EXPECT_EQ(table.IsLanguageOffered(4), 1);
}

// Positions are byte offsets, not characters: ß takes two bytes, so "GRÜN" in "Straße GRÜN" is at
// 8, not 7. An empty needle is found at start, up to and including the end of the text; a start
// beyond that or below 0 gives -1.
TEST(TextHelpersTest, FindNoCase) {
  struct Case {
    const char* text;
    const char* needle;
    int start;
    int expected;
  } cases[] = {
      {"Hallo Welt", "WELT", 0, 6},  {"Hallo Welt", "welt", 7, -1}, {"Hallo Welt", "x", 0, -1},
      {"Hallo", "h", -1, -1},        {"Hallo", "h", 6, -1},         {"Hallo", "", 5, 5},
      {"Straße GRÜN", "grün", 0, 8}, {"ÄÖÜ äöü", "ÄÖÜ", 1, 7},      {"abcABC", "CA", 0, 2},
      {"ab", "abc", 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindNoCase(c.text, c.needle, c.start), c.expected)
        << c.text << " / " << c.needle << " / " << c.start;
}

// Works in place. Umlauts become two letters here ("Mueller"), unlike in MakeAsciiFileName
// ("Muller"), and characters without a rule, such as Č or €, stay.
TEST(TextHelpersTest, TransliterateAccents) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Müller Ñandú", "Mueller Nandu"},    {"ÄÖÜßäöü", "AEOEUEssaeoeue"},
      {"ÁÉÍÓÚáéíóúÈÂèâ", "AEIOUaeiouEAea"}, {"plain ASCII", "plain ASCII"},
      {"Čeština €", "Čeština €"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    TransliterateAccents(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace foundation
