/*
 * Reads and writes settings as text in an INI file, going to the file on each access. The global
 * and local functions differ only in the section they pass on, and the integer and date functions
 * convert to and from text on top of them. Reads and writes all end in GetString and PutString,
 * which are virtual, so overriding these two redirects the typed functions as well; only
 * DeleteGlobal reaches the file by itself.
 */
#include "foundation/ini_settings.h"

#include <optional>

#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_helpers.h"
#include "platform/codepage.h"
#include "platform/profile_file.h"

namespace foundation {
namespace {

constexpr char kGlobalSection[] = "GLOBAL";

}  // namespace

// When no usable name remains, local and global settings share one section, and a key written by
// one is seen by the other.
std::string LocalSectionName(const std::string& computerName) {
  std::string name = MakeAsciiFileName(computerName);
  return name.empty() ? std::string(kGlobalSection) : name;
}

int ParseLeadingInt(const std::string& text) { return ReadLeadingInt(text); }

CUniStammdaten::CUniStammdaten() : CUniStammdaten(GetDataFilePath("data.ini")) {}

CUniStammdaten::CUniStammdaten(std::string iniFilePath)
    : iniFilePath_(std::move(iniFilePath)),
      globalSection_(kGlobalSection),
      localSection_(LocalSectionName(GetComputerNameText())) {}

std::string CUniStammdaten::GetString(const std::string& section, const std::string& key,
                                      const std::string& def) const {
  std::optional<std::string> value = platform::ReadProfileValue(iniFilePath_, section, key);
  // The default replaces only a missing value; one that comes back as "" is kept.
  std::string text = value ? std::move(*value) : def;
  // The limit counts characters, so the cut never splits a multi-byte one. It applies to the
  // default too.
  text.resize(platform::OffsetOfCodePoint(text, kMaxValueLength));
  return text;
}

bool CUniStammdaten::PutString(const std::string& section, const std::string& key,
                               const std::string& value) {
  return platform::WriteProfileValue(iniFilePath_, section, key, value);
}

std::string CUniStammdaten::GetGlobal(const std::string& key, const std::string& def) const {
  return GetString(globalSection_, key, def);
}

bool CUniStammdaten::PutGlobal(const std::string& key, const std::string& value) {
  return PutString(globalSection_, key, value);
}

std::string CUniStammdaten::GetLocal(const std::string& key, const std::string& def) const {
  return GetString(localSection_, key, def);
}

bool CUniStammdaten::PutLocal(const std::string& key, const std::string& value) {
  return PutString(localSection_, key, value);
}

bool CUniStammdaten::DeleteGlobal(const std::string& key) {
  return platform::DeleteProfileValue(iniFilePath_, globalSection_, key);
}

bool CUniStammdaten::PutGlobalInt(const std::string& key, int value) {
  return PutGlobal(key, std::to_string(value));
}

int CUniStammdaten::GetLocalInt(const std::string& key, int def) const {
  const std::string text = GetLocal(key, "");
  // Only a missing or empty value gives the default; a text without leading digits gives 0.
  return text.empty() ? def : ParseLeadingInt(text);
}

bool CUniStammdaten::PutLocalInt(const std::string& key, int value) {
  return PutLocal(key, std::to_string(value));
}

}  // namespace foundation

namespace foundation {

CDate CUniStammdaten::GetGlobalDate(const std::string& key, const CDate& def) const {
  CDate date = def;
  const std::string text = GetGlobal(key, "");
  if (!text.empty()) {
    // Parsing works on a copy, so a failed attempt cannot leave a half-changed date in the result.
    CDate parsed = def;
    if (parsed.ParseDayMonthYear(text)) date = parsed;
  }
  return date;
}

bool CUniStammdaten::PutGlobalDate(const std::string& key, const CDate& date) {
  // An empty date is stored as "", which GetGlobalDate answers with its caller's default.
  return PutGlobal(key, date.IsEmpty() ? std::string() : date.FormatGerman());
}

}  // namespace foundation
