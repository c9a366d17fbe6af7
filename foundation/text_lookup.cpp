/*
 * Turns text numbers into the texts shown to the user. A number is looked up in the current string
 * table, and the German text found there becomes the key into the language table, which
 * `TranslateText` consults only when `g_nLanguage` is not 0 and the loaded flag is set. The
 * formatting and replacing functions build on that same path. The string table and the language
 * table are function-local statics, so they come into being on first use. The last functions are
 * independent of the tables and work on UTF-8 characters for searching and sort keys.
 */
#include "foundation/text_lookup.h"

#include <map>
#include <memory>

#include "foundation/resource_script.h"
#include "platform/codepage.h"
#include "platform/unicase.h"
#include "resources/embedded_resources.h"

namespace foundation {

int g_nLanguage = 0;
int g_nDateFormat = 0;

namespace {

using StringTable = std::map<unsigned, std::string>;

StringTable BuildStringTable(std::string_view script) {
  StringTable table;
  for (StringTableEntry& entry : ParseResourceScript(script).strings)
    table.emplace(entry.id, std::move(entry.text));  // the first of equal ids stays
  return table;
}

// Null means that the embedded table is in use.
std::unique_ptr<StringTable>& ReplacedStringTable() {
  static std::unique_ptr<StringTable> table;
  return table;
}

const StringTable& CurrentStringTable() {
  if (const auto& replaced = ReplacedStringTable()) return *replaced;
  // Parsed once, when first needed, and kept while a replacement is active, so going back to it
  // costs nothing.
  static const StringTable embedded = BuildStringTable(resources::EmbeddedResourceScript());
  return embedded;
}

bool UsesTranslation() { return g_nLanguage != 0 && GetLanguageTable().loaded() != 0; }

}  // namespace

CLanguageTable::CLanguageTable() = default;

std::string CLanguageTable::Translate(std::string_view text, int language) const {
  if (language < 1 || language >= kLanguageCount || texts_[0].empty()) return std::string(text);
  const auto it = rowOfKey_.find(platform::ToLowerUtf8(text));
  if (it == rowOfKey_.end()) return std::string(text);
  // The row number is valid for every list because `AppendRow` lengthens all of them together.
  const std::string& translation = texts_[static_cast<size_t>(language)][it->second];
  return translation.empty() ? std::string(text) : translation;
}

void CLanguageTable::Clear() {
  for (auto& list : texts_) list.clear();
  // The index must be emptied with the lists; otherwise `Translate` would use row numbers that no
  // longer exist.
  rowOfKey_.clear();
}

void CLanguageTable::AppendRow(const std::array<std::string, kLanguageCount>& row) {
  // Runs before the lists grow, so the current size is the number of the new row: with 5 rows
  // stored it is 5. A row with a repeated key is still appended and can be read through `Text`,
  // but `Translate` does not reach it.
  rowOfKey_.emplace(platform::ToLowerUtf8(row[0]), texts_[0].size());  // the first key stays
  for (size_t k = 0; k < texts_.size(); ++k) texts_[k].push_back(row[k]);
}

const std::string& CLanguageTable::Text(int language, size_t row) const {
  // Static, because the function returns a reference. References to real entries last only until
  // the lists are changed by `Clear` or `AppendRow`.
  static const std::string kEmpty;
  if (language < 0 || language >= kLanguageCount) return kEmpty;
  const std::vector<std::string>& list = texts_[static_cast<size_t>(language)];
  return row < list.size() ? list[row] : kEmpty;
}

int CLanguageTable::IsLanguageOffered(int language) const {
  return language >= 0 && language < kLanguageCount ? offered_[static_cast<size_t>(language)] : 0;
}

void CLanguageTable::SetLanguageOffered(int language, int offered) {
  if (language >= 0 && language < kLanguageCount) offered_[static_cast<size_t>(language)] = offered;
}

CLanguageTable& GetLanguageTable() {
  static CLanguageTable table;
  return table;
}

// The pointer leads into the current table. Do not keep it across `UseStringTableScript`, which
// may destroy a replaced table.
const std::string* FindStringTableText(unsigned id) {
  const StringTable& table = CurrentStringTable();
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

void UseStringTableScript(std::string_view script) {
  if (script.empty()) {
    ReplacedStringTable().reset();
  } else {
    ReplacedStringTable() = std::make_unique<StringTable>(BuildStringTable(script));
  }
}

std::string TranslateText(std::string_view text) {
  if (!UsesTranslation()) return std::string(text);
  return GetLanguageTable().Translate(text, g_nLanguage);
}

bool LoadTranslatedString(std::string& out, unsigned id) {
  const std::string* german = FindStringTableText(id);
  if (!german) return false;
  out = TranslateText(*german);
  return true;
}

std::string ConstructTranslatedString(unsigned id) {
  std::string text;
  // For a missing id the call leaves `text` untouched, hence empty, so its result need not be
  // checked.
  if (id != 0) LoadTranslatedString(text, id);
  return text;
}

bool FormatTranslatedStringArgs(std::string& out, unsigned id, std::span<const FormatArg> args) {
  const std::string* german = FindStringTableText(id);
  if (!german) return false;
  std::string format = TranslateText(*german);
  // A translation that reads its arguments differently would print the wrong
  // values (or none); the German text is the safe format then.
  if (format != *german && !ConversionsMatch(format, *german)) format = *german;
  out = FormatTextArgs(format, args);
  return true;
}

bool TranslateAndReplace(std::string& text, std::string_view placeholder, std::string_view value) {
  // Translation comes first because the text with its placeholder is the key; once the value is
  // filled in, the lookup would no longer find it.
  if (UsesTranslation()) text = GetLanguageTable().Translate(text, g_nLanguage);
  // An empty placeholder would be found at the same position again and again, and the loop below
  // would not end.
  if (placeholder.empty()) return true;
  std::string result;
  size_t from = 0;
  for (size_t at; (at = text.find(placeholder, from)) != std::string::npos;) {
    result.append(text, from, at - from);
    result += value;
    // The search goes on behind the placeholder in the old text, so a `value` that contains the
    // placeholder is not replaced again.
    from = at + placeholder.size();
  }
  result.append(text, from);
  text = std::move(result);
  return true;
}

std::string GetLanguageCode(int index) {
  static constexpr const char* kCodes[kLanguageCount] = {"de", "nl", "com", "fr", "es", "it", "pl"};
  // Done before the range check, so an unusable `g_nLanguage` also ends in "de".
  if (index < 0) index = g_nLanguage;
  if (index < 0 || index >= kLanguageCount) return "de";
  return kCodes[index];
}

int FindNoCase(std::string_view text, std::string_view needle, int start) {
  // `start` may equal the text's length; an empty needle is found there.
  if (start < 0 || static_cast<size_t>(start) > text.size()) return -1;
  // Compare character by character so that positions stay those of `text`
  // even where a lower-case form has another byte length.
  for (size_t at = static_cast<size_t>(start); at <= text.size();) {
    size_t t = at, n = 0;
    bool match = true;
    while (n < needle.size()) {
      char32_t a = 0, b = 0;
      const size_t lengthA = platform::DecodeUtf8At(text, t, a);
      const size_t lengthB = platform::DecodeUtf8At(needle, n, b);
      // A length of 0 means the text ended before the needle did. Different malformed bytes can
      // share the replacement character, so in that case the raw bytes must agree too.
      if (lengthA == 0 || platform::ToLowerCodePoint(a) != platform::ToLowerCodePoint(b) ||
          (a == platform::kReplacementChar && text[t] != needle[n])) {
        match = false;
        break;
      }
      t += lengthA;
      n += lengthB;
    }
    if (match) return static_cast<int>(at);
    if (at == text.size()) break;
    char32_t skipped = 0;
    // Moves by whole characters, so a match starts at a character. In "Über" the search for "BER"
    // goes from 0 to 2 and returns 2.
    at += platform::DecodeUtf8At(text, at, skipped);
  }
  return -1;
}

void TransliterateAccents(std::string& text) {
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 128;
  if (ascii) return;
  std::string result;
  // The letters replaced below take two bytes in UTF-8 and become one or two, so the result does
  // not outgrow the input: "Straße" and "Strasse" both have 7 bytes.
  result.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(text, at, cp);
    const char* plain = nullptr;
    switch (cp) {
      case U'Ä':
        plain = "AE";
        break;
      case U'Ö':
        plain = "OE";
        break;
      case U'Ü':
        plain = "UE";
        break;
      case U'ß':
        plain = "ss";
        break;
      case U'ä':
        plain = "ae";
        break;
      case U'ö':
        plain = "oe";
        break;
      case U'ü':
        plain = "ue";
        break;
      case U'Á':
      case U'Â':
        plain = "A";
        break;
      case U'É':
      case U'È':
        plain = "E";
        break;
      case U'Í':
        plain = "I";
        break;
      case U'Ó':
        plain = "O";
        break;
      case U'Ú':
        plain = "U";
        break;
      case U'á':
      case U'â':
        plain = "a";
        break;
      case U'é':
      case U'è':
        plain = "e";
        break;
      case U'í':
        plain = "i";
        break;
      case U'ó':
        plain = "o";
        break;
      case U'ú':
        plain = "u";
        break;
      case U'Ñ':
        plain = "N";
        break;
      case U'ñ':
        plain = "n";
        break;
      default:
        break;
    }
    // Characters without a plain form keep their original bytes, so the result is not necessarily
    // ASCII.
    if (plain)
      result += plain;
    else
      result.append(text, at, length);
    at += length;
  }
  text = std::move(result);
}

}  // namespace foundation
