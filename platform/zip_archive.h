#pragma once
// ZIP archives on libzip, as far as the book container needs them: writing
// an archive of plain files under bare names, and reading one back with
// every entry checked before anything is written. An entry is extracted only
// under a plain file name inside the given folder; links, folders and
// entries larger than the caller's limit are refused.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace platform {

// True for a bare file name: not empty, not "." or "..", no "/" or "\", no
// control characters.
bool IsPlainFileName(std::string_view name);

// True when `name` matches `pattern` with "*" (any run) and "?" (one
// character), ignoring case.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new archive that will replace `targetPath` when Commit
  // succeeds; until then the target is not touched. The archive is written
  // in a new folder beside the target that only the user may enter, so
  // nobody else can read it before it is whole and private, nor what is
  // left when the process ends on the way; such folders left by an earlier
  // pack of the same target are removed here once they are a minute old.
  // False when the archive cannot be started (folder missing or not
  // writable).
  bool Create(const std::string& targetPath);
  // Adds the regular file `sourcePath` under `entryName`, which must be a
  // plain file name. The file is read when the archive is committed.
  bool AddFile(const std::string& sourcePath, const std::string& entryName);
  // Writes the archive, makes it private to the user (0600), syncs it and
  // moves it over the target. False (the old target unchanged) on any
  // failure.
  bool Commit();
  // Drops the archive; the target is not touched.
  void Discard();

 private:
  zip_t* archive_ = nullptr;
  std::string target_;
  std::string name_;        // the target's file name
  std::string packFolder_;  // the private folder the archive is written in
  std::string temp_;        // the archive in it
};

// Calls `hook` with the share of the archive written (0 to 1) while a
// ZipWriter writes it in Commit; an empty hook stops that. For tests.
void SetZipWriteProgressHook(std::function<void(double)> hook);

struct ZipEntryInfo {
  std::string name;   // as stored (UTF-8 when flagged, else converted)
  uint64_t size = 0;  // uncompressed size as declared
  bool isLink = false;
  bool isFolder = false;
};

class ZipReader {
 public:
  ZipReader() = default;
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens an existing archive read-only; false when it is missing or not a
  // readable ZIP archive.
  bool Open(const std::string& path);
  void Close();

  const std::vector<ZipEntryInfo>& Entries() const { return entries_; }
  // Index of the first entry whose name matches `pattern`, or -1.
  int FindFirst(std::string_view pattern) const;

  // Writes entry `index` to `folder` + `fileName`: `fileName` must be a plain
  // name, the entry a regular file of at most `maxBytes` (declared and
  // actually inflated). The file is written beside its target and renamed
  // over it when complete, so a failure leaves nothing new behind.
  bool ExtractTo(int index, const std::string& folder, const std::string& fileName,
                 uint64_t maxBytes);

 private:
  zip_t* archive_ = nullptr;
  std::vector<ZipEntryInfo> entries_;
};

}  // namespace platform
