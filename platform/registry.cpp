/*
 * Maps registry-style key paths onto the sections of one INI file: a path is cut into parts, the
 * parts are joined again under a fixed root name, and the profile functions do the reading and
 * writing. Values are not cached, so a change made by another process shows at the next read. The
 * only shared state is the override path; its mutex is not held during file access.
 */
#include "platform/registry.h"

#include <mutex>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "platform/unicase.h"

namespace platform {
namespace {

constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";
constexpr char kLocalMachine[] = "HKEY_LOCAL_MACHINE";
// Values are read into a buffer of 4096 bytes including the closing zero.
constexpr size_t kMaxValueBytes = 4095;

std::mutex g_mutex;
std::string g_file;

// The key path cut at "/" (and "\", which the system's registry treats as a
// separator too); empty parts are dropped except the root.
std::vector<std::string> SplitKeyPath(const std::string& keyPath) {
  std::vector<std::string> parts;
  std::string part;
  bool first = true;
  // Runs one step past the end so that the last part is stored too.
  // "HKEY_CURRENT_USER//Software\X/" gives three parts; "/X" gives "" and "X", so index 0 is
  // always the root.
  for (size_t i = 0; i <= keyPath.size(); ++i) {
    if (i == keyPath.size() || keyPath[i] == '/' || keyPath[i] == '\\') {
      if (first || !part.empty()) parts.push_back(part);
      first = false;
      part.clear();
    } else {
      part += keyPath[i];
    }
  }
  return parts;
}

std::string SectionOf(const std::vector<std::string>& parts, bool currentUser) {
  std::string section = currentUser ? kCurrentUser : kLocalMachine;
  // Starts at 1 because the root as typed is replaced: "Other/A/B" becomes
  // "HKEY_LOCAL_MACHINE/A/B".
  for (size_t i = 1; i < parts.size(); ++i) section += "/" + parts[i];
  return section;
}

// The profile layer refuses an empty key, so the default value needs a key of its own.
std::string ValueKey(const std::string& valueName) {
  return valueName.empty() ? std::string("@") : valueName;
}

// True when the first key below the root exists: "Software" always does,
// any other key when some stored key lies at or below it.
bool FirstKeyExists(const std::string& file, const std::string& root, const std::string& key) {
  if (EqualsNoCase(key, "Software")) return true;
  const std::string prefix = root + "/" + key;
  for (const std::string& name : ReadProfileSectionNames(file)) {
    if (name.size() < prefix.size()) continue;
    if (!EqualsNoCase(std::string_view(name).substr(0, prefix.size()), prefix)) continue;
    // The prefix must end at a whole key name: "Soft" matches "HKEY_CURRENT_USER/Soft/A" but not
    // "HKEY_CURRENT_USER/Software".
    if (name.size() == prefix.size() || name[prefix.size()] == '/') return true;
  }
  return false;
}

}  // namespace

std::string RegistryFilePath() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_file.empty()) return g_file;
  }
  return ComputeWritableRoot() + "registry.ini";
}

void SetRegistryFilePath(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_file = path;
}

std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName) {
  const std::vector<std::string> parts = SplitKeyPath(keyPath);
  if (parts.size() < 2) return {};
  const bool currentUser = EqualsNoCase(parts[0], kCurrentUser);
  std::optional<std::string> value =
      ReadProfileValue(RegistryFilePath(), SectionOf(parts, currentUser), ValueKey(valueName));
  if (!value) return {};
  std::string text = std::move(*value);
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  if (text.size() > kMaxValueBytes) {
    // Steps over whole characters: after 4094 one-byte characters, a two-byte one would end at
    // 4096, so 4094 bytes are kept.
    size_t cut = 0;
    while (cut < text.size()) {
      char32_t cp;
      const size_t n = DecodeUtf8At(text, cut, cp);
      if (cut + n > kMaxValueBytes) break;
      cut += n;
    }
    text.resize(cut);
  }
  return text;
}

bool WriteRegistryString(const std::string& keyPath, const std::string& valueName,
                         const std::string& text) {
  const std::vector<std::string> parts = SplitKeyPath(keyPath);
  if (parts.size() < 2 || !EqualsNoCase(parts[0], kCurrentUser)) return false;
  const std::string file = RegistryFilePath();
  if (!FirstKeyExists(file, kCurrentUser, parts[1])) return false;
  // Blanks around the text are dropped and line breaks become blanks, so such text reads back
  // changed.
  return WriteProfileValue(file, SectionOf(parts, true), ValueKey(valueName), text);
}

}  // namespace platform
