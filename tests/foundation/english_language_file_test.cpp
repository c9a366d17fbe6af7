// The English language file that ships with the program: every text of the
// string table has its translation, and every translated format string
// takes the same arguments as the German one.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/language_file.h"
#include "foundation/resource_dialogs.h"
#include "foundation/resource_script.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"
#include "resources/embedded_resources.h"

namespace foundation {
namespace {

constexpr int kEnglish = 2;

// The German texts of the shipped language file with their English lines.
std::unordered_map<std::string, std::string> EnglishLines() {
  const int saved = g_nLanguage;
  g_nLanguage = kEnglish;
  CLanguageTable table;
  // The family name of the program; English is found under its ISO code.
  const bool loaded = table.LoadFile(TALDOR_RESOURCE_DIR "/lang_pelmo9_de.ini");
  g_nLanguage = saved;
  EXPECT_TRUE(loaded);
  std::unordered_map<std::string, std::string> english;
  for (size_t row = 0; loaded && row < table.RowCount(); ++row) {
    english.emplace(table.Text(0, row), table.Text(kEnglish, row));
  }
  return english;
}

void CollectUntranslated(const std::vector<MenuItem>& items,
                         const std::unordered_map<std::string, std::string>& english,
                         std::string& missing) {
  for (const MenuItem& item : items) {
    if (!item.text.empty() && !english.count(item.text)) missing += " \"" + item.text + "\"";
    CollectUntranslated(item.children, english, missing);
  }
}

TEST(EnglishLanguageFile, TranslatesEveryStringTableText) {
  const std::unordered_map<std::string, std::string> english = EnglishLines();
  ASSERT_FALSE(english.empty());
  const ResourceScript script = ParseResourceScript(resources::EmbeddedResourceScript());
  std::vector<unsigned> untranslated;
  for (const StringTableEntry& entry : script.strings) {
    if (entry.text.find_first_not_of(' ') == std::string::npos) continue;  // blank: nothing to say
    const auto found = english.find(entry.text);
    if (found == english.end()) {
      untranslated.push_back(entry.id);
      continue;
    }
    EXPECT_FALSE(found->second.empty()) << entry.id;
    EXPECT_TRUE(ConversionsMatch(entry.text, found->second)) << entry.id << " " << found->second;
  }
  // Every text needs its English line: the program would show it in German.
  std::string ids;
  for (unsigned id : untranslated) ids += " " + std::to_string(id);
  EXPECT_TRUE(untranslated.empty()) << "texts without an English line:" << ids;
}

TEST(EnglishLanguageFile, TranslatesEveryMenuItem) {
  const std::unordered_map<std::string, std::string> english = EnglishLines();
  ASSERT_FALSE(english.empty());
  const ResourceDialogs resources = ParseResourceDialogs(resources::EmbeddedResourceScript());
  std::string missing;
  for (const MenuTemplate& menu : resources.menus) CollectUntranslated(menu.items, english, missing);
  EXPECT_TRUE(missing.empty()) << "menu items without an English line:" << missing;
}

}  // namespace
}  // namespace foundation
