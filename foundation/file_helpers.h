#pragma once
// Path cutting, unique file names, file search and small file utilities.
// Paths are written with "/", but every helper accepts "\" as a separator as
// well. None of these functions throws or shows a message.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace foundation {

using platform::ReadRegistryString;
using platform::WriteRegistryString;

// The part after the last separator ("/" or "\", else ":"); the whole path
// when there is none or it is the last character.
std::string GetFileNameFromPath(const std::string& path);

// The part up to and including the last separator; the whole path when there
// is none or it is the last character.
std::string GetFolderFromPath(const std::string& path);

// The text after the last "."; "" without a "." or when the name ends in it.
std::string GetFileExtension(const std::string& name);

// Appends "/" to a non-empty path that ends in neither "/" nor "\".
void AppendBackslashIfMissing(std::string& path);

// A copy of `path` with "/" appended under the rule of
// AppendBackslashIfMissing.
std::string GetPathWithBackslash(const std::string& path);

// The path with everything from its last "." removed (unless that "." is the
// first character) and ".tdrx" appended.
std::string ReplaceExtensionWithTdrx(const std::string& path);

// A name not yet present in `folder` (compared without case): `name` itself,
// else base + 2, 3, ... + extension; a missing extension becomes "tmp". When
// every number up to 99998 is taken, a random suffix keeps the name unused.
std::string MakeUniqueFileName(const std::string& folder, const std::string& name);

// Folder of `path` followed by MakeUniqueFileName of its name part; the path
// unchanged when it has no separator or ends in one.
std::string MakeUniquePath(const std::string& path);

// Appends to `names` the names (without folder) of the files matching
// `pattern`, a folder followed by a name pattern with "*" and "?" (such as
// "/data/*.pdf"; "*.*" matches every name). Folders are skipped. Always true.
bool FindFilesByPattern(const std::string& pattern, std::vector<std::string>& names);

// Clears both lists, then appends the name and the low 32 bits of the size
// of each file matching `pattern` at the same index.
void FindFilesWithSizes(const std::string& pattern, std::vector<std::string>& names,
                        std::vector<uint32_t>& sizes);

// True when the file was deleted.
bool TryDeleteFile(const std::string& path);

// Deletes "protokoll.txt" in the program's writable root; errors are ignored.
void DeleteProtocolFile();

// The folder of the program's executable, ending in "/", or "".
std::string FindProgramFolder();

// The largest file ReadFileAsBase64 reads: its length must fit 32 bits.
constexpr uint64_t kMaxBase64FileSize = 0xFFFFFFFFu;

// The whole file as standard Base64 without line breaks; "" on any failure,
// also for a file larger than kMaxBase64FileSize or one too large to hold in
// memory.
std::string ReadFileAsBase64(const std::string& path);

// Standard Base64 (RFC 4648, "=" padding, no line breaks) of `bytes`.
std::string EncodeBase64(const std::string& bytes);

// The computer's short name: the host name up to its first ".", upper-cased,
// at most 15 characters. Cached after the first call.
std::string GetComputerNameText();

// Replaces the cached computer name (tests, and a start-up option).
void SetComputerNameText(const std::string& name);

}  // namespace foundation
