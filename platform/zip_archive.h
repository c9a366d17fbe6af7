#pragma once
// ZIP archives on libzip, as far as the book container needs them: writing
// an archive of plain files under bare names, and reading one back with
// every entry checked before anything is written. An entry is extracted only
// under a plain file name inside the given folder; links, folders and
// entries larger than the caller's limit are refused.

#include <cstdint>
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
  // succeeds; until then the target is not touched. False when the archive
  // cannot be started (folder missing or not writable).
  bool Create(const std::string& targetPath);
  // Adds the regular file `sourcePath` under `entryName`, which must be a
  // plain file name. The file is read when the archive is committed.
  bool AddFile(const std::string& sourcePath, const std::string& entryName);
  // Writes the archive, syncs it and moves it over the target. False (the
  // old target unchanged) on any failure.
  bool Commit();
  // Drops the archive; the target is not touched.
  void Discard();

 private:
  zip_t* archive_ = nullptr;
  std::string target_;
  std::string temp_;
};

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
