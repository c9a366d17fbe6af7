#include "foundation/language_file.h"

#include "foundation/program_settings.h"

#include <array>
#include <vector>

#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/regional_defaults.h"
#include "foundation/text_file.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/unicase.h"

namespace foundation {

namespace {

// The language index whose code stands between the last "_" and the last "."
// of `fileName`, -1 when there is none (the same rule as the look's file-name
// helper, which lives in the Qt layer).
int LanguageIndexOfFileName(const std::string& fileName) {
  const size_t underscore = fileName.rfind('_');
  const size_t dot = fileName.rfind('.');
  if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore) return -1;
  const std::string code = fileName.substr(underscore + 1, dot - underscore - 1);
  if (code.size() < 2) return -1;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (platform::EqualsNoCase(code, GetLanguageCode(i))) return i;
  }
  return -1;
}

bool KeyIs(std::string_view key, std::string_view name) {
  return platform::EqualsNoCase(key, name);
}

// True when something of that name is there (a folder as well: it then fails
// to open and is reported, as any file that cannot be opened).
bool Exists(const std::string& path) {
  return platform::FileExists(path) || platform::FolderExists(path);
}

// "&#<decimal>;" becomes the character of that number; a number that is no
// character (0, a surrogate, beyond U+10FFFF) becomes the replacement mark.
std::string ResolveCharacterReferences(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "&#") == 0) {
      size_t j = i + 2;
      uint32_t value = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        value = value > 0x110000 ? value : value * 10 + static_cast<uint32_t>(text[j] - '0');
        ++j;
      }
      if (j > i + 2 && j < text.size() && text[j] == ';') {
        platform::AppendUtf8(out, value == 0 || value > 0x10FFFF ? platform::kReplacementChar
                                                                 : static_cast<char32_t>(value));
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// One column with "\n" and "\t" resolved, and references when `decode`.
std::string ColumnText(std::string_view text, bool decode) {
  if (text.empty()) return {};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
      out += text[i + 1] == 'n' ? '\n' : '\t';
      ++i;
    } else {
      out += text[i];
    }
  }
  return decode ? ResolveCharacterReferences(out) : out;
}

std::string& ProfileKey() {
  static std::string key = GetProductRegistryPath(kProductKey);
  return key;
}

int ReadProfileInt(const char* name) {
  const std::string text = platform::ReadRegistryString(ProfileKey(), name);
  return text.empty() ? -1 : ParseLeadingInt(text);
}

void WriteProfileInt(const char* name, int value) {
  platform::WriteRegistryString(ProfileKey(), name, std::to_string(value));
}

}  // namespace

std::string LanguageFileNameFor(const std::string& fileName, int language) {
  if (LanguageIndexOfFileName(fileName) != 0) return fileName;
  const size_t underscore = fileName.rfind('_');
  const size_t dot = fileName.rfind('.');
  return fileName.substr(0, underscore + 1) + GetLanguageCode(language) + fileName.substr(dot);
}

std::string FindLanguageFile(const std::string& fileName, int language) {
  std::vector<std::string> names{LanguageFileNameFor(fileName, language)};
  // A family's file may also carry the language's ISO code ("_en").
  static constexpr const char* kIsoCodes[kLanguageCount] = {"de", "nl", "en", "fr", "es", "it", "pl"};
  if (LanguageIndexOfFileName(fileName) == 0 && language >= 0 && language < kLanguageCount) {
    const size_t underscore = fileName.rfind('_');
    const size_t dot = fileName.rfind('.');
    names.push_back(fileName.substr(0, underscore + 1) + kIsoCodes[language] +
                    fileName.substr(dot));
  }
  // A relative name is looked up in the program folder only: a file that
  // happens to lie in the current folder must not replace the program's texts.
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const std::string path = name[0] == '/' ? name : GetProgramFilePath(name);
    if (Exists(path)) return path;
  }
  return {};
}

bool CLanguageTable::LoadFile(const std::string& fileName) {
  Clear();
  int target = -1;
  std::string name = fileName;
  if (LanguageIndexOfFileName(fileName) == 0) {
    target = g_nLanguage >= 0 && g_nLanguage < kLanguageCount ? g_nLanguage : 0;
    name = LanguageFileNameFor(fileName, target);
  }
  name = FindLanguageFile(fileName, target);
  if (name.empty()) return false;
  // Lines come as the program's text whatever the file's encoding (see
  // CUniStdioFile), so UTF-8 mode only decides separators and references.
  CUniStdioFile file;
  int error = 0;
  if (!file.Open(name, CUniStdioFile::modeRead, &error)) {
    ShowFileError(name, error);
    return false;
  }

  bool utf8Mode = target >= 0;
  std::string line;
  while (file.ReadString(line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key(line.data(), equals);
    std::string value = line.substr(equals + 1);
    if (KeyIs(key, "utf8")) {
      if (ParseLeadingInt(value) > 0) utf8Mode = true;
      continue;
    }
    if (!KeyIs(key, "item")) continue;
    std::erase(value, '\r');
    const std::vector<std::string_view> columns = SplitText(value, utf8Mode ? '\t' : '#');
    if (columns[0].empty()) continue;
    std::array<std::string, kLanguageCount> row;
    if (target < 0) {
      for (size_t i = 0; i < row.size() && i < columns.size(); ++i)
        row[i] = ColumnText(columns[i], utf8Mode);
    } else {
      row[0] = ColumnText(columns[0], true);
      // German needs no translation of its own: a German family file only
      // supplies keys.
      if (target > 0 && columns.size() > 1)
        row[static_cast<size_t>(target)] = ColumnText(columns[1], true);
    }
    AppendRow(row);
  }
  file.Close();
  SetLoaded(1);
  return true;
}

bool LoadLanguageSettings(const std::string& fileName) {
  const int oldLanguage = g_nLanguage;
  const int oldDateFormat = g_nDateFormat;

  int language = ReadProfileInt("Language");
  if (language < 0) {
    CRegionalSettings regional;
    regional.ReadFromLocale();
    language = regional.languageIndex;
    WriteProfileInt("Language", language);
  }
  CLanguageTable& table = GetLanguageTable();
  table.Clear();
  if (language < kLanguageCount) g_nLanguage = language;
  if (language != 0 && !table.LoadFile(fileName)) {
    g_nLanguage = 0;
    language = 0;
  }

  int dateFormat = ReadProfileInt("DateFormat");
  if (dateFormat < 0) {
    CRegionalSettings regional;
    dateFormat = regional.ReadFromLocale() ? regional.dateFormatIndex : 0;
    WriteProfileInt("DateFormat", dateFormat);
  }
  // A stored number beyond the known formats would index past the format
  // table of the date texts; such a value shows the first format.
  g_nDateFormat = dateFormat <= 5 ? dateFormat : 0;

  return !(language == oldLanguage && dateFormat == oldDateFormat);
}

void SetLanguageProfileKey(const std::string& keyPath) { ProfileKey() = keyPath; }

const std::string& GetLanguageProfileKey() { return ProfileKey(); }

}  // namespace foundation
