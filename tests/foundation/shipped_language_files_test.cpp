// The language files that ship with the program: every text of the string
// table, the menus and the dialogs has its translation in each of them, and
// every translation takes the same arguments, accelerators and tags as the
// German text it stands for.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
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

struct ShippedLanguage {
  const char* code;  // the file's code: lang_pelmo9_<code>.ini
  int index;         // the language's column in the table
};

const ShippedLanguage kShipped[] = {{"en", 2}, {"nl", 1}, {"fr", 3},
                                    {"es", 4}, {"it", 5}, {"pl", 6}};

void PrintTo(const ShippedLanguage& language, std::ostream* out) { *out << language.code; }

using Lines = std::unordered_map<std::string, std::string>;

// The German texts of one shipped language file with their translations.
Lines LanguageLines(const ShippedLanguage& language) {
  const int saved = g_nLanguage;
  g_nLanguage = language.index;
  CLanguageTable table;
  // The family name of the program; each language is found under its ISO code.
  const bool loaded = table.LoadFile(TALDOR_RESOURCE_DIR "/lang_pelmo9_de.ini");
  g_nLanguage = saved;
  EXPECT_TRUE(loaded);
  Lines lines;
  for (size_t row = 0; loaded && row < table.RowCount(); ++row) {
    lines.emplace(table.Text(0, row), table.Text(language.index, row));
  }
  return lines;
}

// The accelerator marks of a text: each "&" that is neither doubled, nor
// the start of a character reference, nor a plain ampersand before a blank
// (the tab text "Gewinn & Verlust").
int Accelerators(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == ' ') continue;
    const size_t semicolon = text.find(';', i);
    const size_t space = text.find_first_of(" <", i);
    if (i + 1 < text.size() && text[i + 1] == '#' && semicolon < space) continue;
    ++count;
  }
  return count;
}

// The markup tags of a text in their order, "<h1>", "</h1>", "<br>" ...
std::vector<std::string> Tags(const std::string& text) {
  std::vector<std::string> tags;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    const size_t end = text.find_first_of("<>", at + 1);
    if (end != std::string::npos && text[end] == '>' && end - at <= 20)
      tags.push_back(text.substr(at, end - at + 1));
  }
  return tags;
}

// Why `translation` cannot stand for `german`, empty when it can.
std::string Mismatch(const std::string& german, const std::string& translation) {
  if (translation.empty()) return "empty translation";
  if (!ConversionsMatch(german, translation)) return "placeholders differ";
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string mark = std::string("%") + digit;
    if ((german.find(mark) == std::string::npos) != (translation.find(mark) == std::string::npos))
      return "placeholder " + mark + " differs";
  }
  if (Accelerators(german) != Accelerators(translation)) return "accelerators differ";
  if (Tags(german) != Tags(translation)) return "tags differ";
  return {};
}

// Notes a text with no line in `lines`, or whose line does not fit it.
void CheckText(const std::string& text, const Lines& lines, std::string& missing,
               std::string& unfit) {
  if (text.find_first_not_of(' ') == std::string::npos) return;  // blank: nothing to say
  const auto found = lines.find(text);
  if (found == lines.end()) {
    missing += "\n  \"" + text + "\"";
    return;
  }
  const std::string why = Mismatch(text, found->second);
  if (!why.empty()) unfit += "\n  " + why + ": \"" + text + "\" -> \"" + found->second + "\"";
}

void CheckMenuItems(const std::vector<MenuItem>& items, const Lines& lines, std::string& missing,
                    std::string& unfit) {
  for (const MenuItem& item : items) {
    CheckText(item.text, lines, missing, unfit);
    CheckMenuItems(item.children, lines, missing, unfit);
  }
}

// The access key of a menu text: the character after its mark, ASCII
// letters folded to lower case; "" without a mark.
std::string AccessKey(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    size_t length = 1;
    while (i + 1 + length < text.size() && (text[i + 1 + length] & 0xC0) == 0x80) ++length;
    std::string key = text.substr(i + 1, length);
    if (key.size() == 1)
      key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
  }
  return {};
}

// Notes every menu level of `items` in which two entries share an access
// key, with the texts as `lines` translate them (German without lines).
void CheckAccessKeys(const std::vector<MenuItem>& items, const Lines* lines, unsigned menu,
                     std::string& clashes) {
  std::unordered_map<std::string, std::string> taken;
  for (const MenuItem& item : items) {
    std::string text = item.text;
    if (lines) {
      const auto found = lines->find(text);
      if (found != lines->end()) text = found->second;
    }
    const std::string key = AccessKey(text);
    if (!key.empty() && !taken.emplace(key, text).second)
      clashes += "\n  menu " + std::to_string(menu) + ": \"" + taken[key] + "\", \"" + text + "\"";
    CheckAccessKeys(item.children, lines, menu, clashes);
  }
}

// Each entry of a menu has its own access key, else the key reaches only
// the first.
TEST(ShippedGermanTexts, EveryMenuEntryHasItsOwnAccessKey) {
  std::string clashes;
  for (const MenuTemplate& menu : ParseResourceDialogs(resources::EmbeddedResourceScript()).menus)
    CheckAccessKeys(menu.items, nullptr, menu.id, clashes);
  EXPECT_TRUE(clashes.empty()) << "access keys used twice:" << clashes;
}

class ShippedLanguageFile : public testing::TestWithParam<ShippedLanguage> {
 protected:
  void SetUp() override {
    const std::string name = std::string("lang_pelmo9_") + GetParam().code + ".ini";
    if (!std::filesystem::exists(std::filesystem::path(TALDOR_RESOURCE_DIR) / name))
      GTEST_SKIP() << name << " does not ship";
    lines_ = LanguageLines(GetParam());
    ASSERT_FALSE(lines_.empty());
  }
  Lines lines_;
  std::string missing_;
  std::string unfit_;
};

TEST_P(ShippedLanguageFile, TranslatesEveryStringTableText) {
  const ResourceScript script = ParseResourceScript(resources::EmbeddedResourceScript());
  for (const StringTableEntry& entry : script.strings)
    CheckText(entry.text, lines_, missing_, unfit_);
  // Every text needs its line: the program would show it in German.
  EXPECT_TRUE(missing_.empty()) << "texts without a line:" << missing_;
  EXPECT_TRUE(unfit_.empty()) << "translations that do not fit:" << unfit_;
}

TEST_P(ShippedLanguageFile, TranslatesEveryMenuItem) {
  const ResourceDialogs resources = ParseResourceDialogs(resources::EmbeddedResourceScript());
  for (const MenuTemplate& menu : resources.menus)
    CheckMenuItems(menu.items, lines_, missing_, unfit_);
  EXPECT_TRUE(missing_.empty()) << "menu items without a line:" << missing_;
  EXPECT_TRUE(unfit_.empty()) << "translations that do not fit:" << unfit_;
}

TEST_P(ShippedLanguageFile, EveryMenuEntryHasItsOwnAccessKey) {
  std::string clashes;
  for (const MenuTemplate& menu : ParseResourceDialogs(resources::EmbeddedResourceScript()).menus)
    CheckAccessKeys(menu.items, &lines_, menu.id, clashes);
  EXPECT_TRUE(clashes.empty()) << "access keys used twice:" << clashes;
}

// True when the dialogs show `control`'s caption through the language file:
// an edit's or combo box's caption is the user's data, a hidden control is
// never seen, and a caption of fewer than three letters ("OK", "C", "x") is
// the same in every language.
bool IsTranslatedCaption(const DialogControl& control) {
  if (control.className == "Edit" || control.className == "ComboBox") return false;
  uint32_t visible = 0;
  if (LookUpRcConstant("WS_VISIBLE", visible) && !(control.style & visible)) return false;
  int letters = 0;
  bool inTag = false;
  for (const char c : control.caption) {
    if (c == '<' || c == '>')
      inTag = c == '<';
    else if (!inTag && (std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80)))
      ++letters;
  }
  return letters >= 3;
}

TEST_P(ShippedLanguageFile, TranslatesEveryDialogText) {
  const ResourceDialogs resources = ParseResourceDialogs(resources::EmbeddedResourceScript());
  for (const DialogTemplate& dialog : resources.dialogs) {
    CheckText(dialog.caption, lines_, missing_, unfit_);
    for (const DialogControl& control : dialog.controls)
      if (IsTranslatedCaption(control)) CheckText(control.caption, lines_, missing_, unfit_);
  }
  EXPECT_TRUE(missing_.empty()) << "dialog texts without a line:" << missing_;
  EXPECT_TRUE(unfit_.empty()) << "translations that do not fit:" << unfit_;
}

INSTANTIATE_TEST_SUITE_P(AllCodes, ShippedLanguageFile, testing::ValuesIn(kShipped),
                         [](const testing::TestParamInfo<ShippedLanguage>& info) {
                           return std::string(info.param.code);
                         });

}  // namespace
}  // namespace foundation
