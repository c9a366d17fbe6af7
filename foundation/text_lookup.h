#pragma once
// Text lookup: every text the user sees is a German string-table text found
// by its number. When another language is chosen, the German text is the key
// under which the language table gives its translation; a text without a
// translation stays German. Language files fill the table
// (foundation/language_file.h).
//
// The table and the two program-wide values are written only on the
// user-interface thread.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/safe_format.h"

namespace foundation {

// Languages by index: 0 German "de", 1 Dutch "nl", 2 English "com",
// 3 French "fr", 4 Spanish "es", 5 Italian "it", 6 Polish "pl".
inline constexpr int kLanguageCount = 7;

// The user-interface language index (0..6) and the date format index (0..5);
// both 0 at start.
extern int g_nLanguage;
extern int g_nDateFormat;

class CLanguageTable {
 public:
  CLanguageTable();

  // The translation of `text` into `language` (1..6): the entry of the first
  // German key equal to `text` ignoring case, when that entry is not empty.
  // Otherwise (no key, empty entry, language outside 1..6) `text` itself.
  // Keys are found through an index of their lower-case forms, so a lookup
  // does not walk the whole table.
  std::string Translate(std::string_view text, int language) const;

  // Reads a language file into the table; see foundation/language_file.h.
  bool LoadFile(const std::string& fileName);

  // Empties all seven lists (the loaded flag stays as it is).
  void Clear();

  // Appends one row: the German key and the six translations ("" = none).
  void AppendRow(const std::array<std::string, kLanguageCount>& row);

  size_t RowCount() const { return texts_[0].size(); }
  // The text of `language` in row `row`; "" outside the table.
  const std::string& Text(int language, size_t row) const;

  // 1 after a language file was read successfully.
  int loaded() const { return loaded_; }
  void SetLoaded(int loaded) { loaded_ = loaded; }

  // Whether the language dialog offers `language`; German, Dutch, English
  // and French are offered from the start. Out-of-range indexes read 0.
  int IsLanguageOffered(int language) const;
  void SetLanguageOffered(int language, int offered);

 private:
  int loaded_ = 0;
  std::array<std::vector<std::string>, kLanguageCount> texts_;
  std::unordered_map<std::string, size_t> rowOfKey_;  // lower-cased key -> first row
  std::array<int, kLanguageCount> offered_{1, 1, 1, 1, 0, 0, 0};
};

// The program-wide language table, created on first use.
CLanguageTable& GetLanguageTable();

// The German string-table text of `id`, or null when the table has none.
// The table is read from the embedded resource script on first use.
const std::string* FindStringTableText(unsigned id);

// Makes the string table the STRINGTABLE entries of `script` (for tests and
// tools); an empty script goes back to the embedded one. The first of
// several entries with the same id wins.
void UseStringTableScript(std::string_view script);

// `text` translated into g_nLanguage when that is not German and a language
// file was loaded; otherwise `text`.
std::string TranslateText(std::string_view text);

// False when the string table has no text `id` (`out` unchanged); otherwise
// `out` = the German text, translated as by TranslateText.
bool LoadTranslatedString(std::string& out, unsigned id);

// The text of LoadTranslatedString, or "" for id 0 or a missing id.
std::string ConstructTranslatedString(unsigned id);

// Formats `args` printf-style into the text of `id` (translated as by
// LoadTranslatedString). A translation is used only when its conversions
// match the German text's in number, order and kind; otherwise the German
// text is the format. False, with `out` unchanged, when `id` has no text.
bool FormatTranslatedStringArgs(std::string& out, unsigned id, std::span<const FormatArg> args);

template <typename... Args>
bool FormatTranslatedString(std::string& out, unsigned id, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatTranslatedStringArgs(out, id, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Translates `text` in place (as TranslateText), then replaces every
// occurrence of `placeholder` (such as "[SEKUNDEN]") by `value`. Returns true.
bool TranslateAndReplace(std::string& text, std::string_view placeholder, std::string_view value);

// The file code of language `index`; a negative index means g_nLanguage; an
// index outside 0..6 gives "de".
std::string GetLanguageCode(int index);

// Byte position of `needle` in `text` at or after byte `start`, ignoring
// case; -1 when not found or when `start` is negative or beyond the text.
int FindNoCase(std::string_view text, std::string_view needle, int start);

// Replaces accented letters by plain ones for sort keys: Ä "AE", Ö "OE",
// Ü "UE", ß "ss", ä "ae", ö "oe", ü "ue", Á É Í Ó Ú È Â Ñ and their small
// forms by the bare letter. A pure ASCII text stays as it is.
void TransliterateAccents(std::string& text);

}  // namespace foundation
