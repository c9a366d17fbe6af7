#pragma once
// INI files ("profile" files): "[section]" lines followed by "key=value"
// lines. Sections and keys compare without case; blanks around names and
// values are ignored; the first matching section and key win. Every call
// reads the file afresh. A write rewrites the whole file under a lock and
// replaces it atomically (temporary file + rename), so a reader on any
// workstation sees either the old or the new file, never a half-written one.
// Text is UTF-8; lines of older files in Windows-1252 read as such.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of `key` in `section`, or nullopt when the file, the section or
// the key is missing.
std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section,
                                            std::string_view key);

// Sets `key` in `section` to `value`, creating the file and the section when
// missing. Line breaks in the value become blanks. Returns false when the
// names cannot be stored (empty key, "=" or a line break in the key, "]" or a
// line break in the section) or the file cannot be written; the file is then
// unchanged.
bool WriteProfileValue(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view value);

// Removes `key` from `section`. True when the key is gone afterwards (also
// when it was never there); a missing file is not created.
bool DeleteProfileValue(const std::string& file, std::string_view section, std::string_view key);

// The names of all sections of the file, in file order (empty when missing).
std::vector<std::string> ReadProfileSectionNames(const std::string& file);

}  // namespace platform
