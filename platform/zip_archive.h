#pragma once
// ZIP archives on libzip, as far as the book container needs them: writing
// an archive of plain files under bare names, and reading one back with
// every entry checked before anything is written. An entry is extracted only
// under a plain file name inside the given folder; links, folders and
// entries larger than the caller's limit are refused.

#include <cstdint>
#include <functional>
#include <memory>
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
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new archive that will replace `targetPath` when Commit
  // succeeds; until then the target is not touched. The target's folder is
  // opened once and the archive is made, 0600 from the start, in a new
  // folder in it that only the user may enter; both are reached through
  // their open descriptors from then on, so whoever else may rename entries
  // of the target's folder cannot put anything else in their place. Where
  // the file system keeps no Unix modes (FAT, exFAT, some network shares)
  // the mount decides who may read and the folder is taken as the mount
  // gives it. Folders that an earlier pack of the same target left when its
  // process ended are removed here once they are a minute old, and only
  // when they are the user's own, hold the mark a pack leaves in its folder
  // and nothing else than the archive. False when the archive cannot be
  // started (folder missing or not writable, or the new folder was
  // replaced).
  bool Create(const std::string& targetPath);
  // Adds the regular file `sourcePath` under `entryName`, which must be a
  // plain file name. The file is read when the archive is committed.
  bool AddFile(const std::string& sourcePath, const std::string& entryName);
  // Writes the archive, makes it private to the user (0600), syncs it and
  // moves it from its folder over the target. False (the old target
  // unchanged) on any failure, also when the archive in its folder is no
  // longer the file this pack made.
  bool Commit();
  // Drops the archive; the target is not touched.
  void Discard();

 private:
  struct Pack;
  zip_t* archive_ = nullptr;
  std::unique_ptr<Pack> pack_;
};

// Calls `hook` with the share of the archive written (0 to 1) while a
// ZipWriter writes it in Commit; an empty hook stops that. For tests.
void SetZipWriteProgressHook(std::function<void(double)> hook);

// The steps of a ZipWriter between which someone else could change the
// target's folder.
enum class ZipPackStep {
  kFolderMade,      // Create: the pack folder is made, not yet opened
  kArchiveStarted,  // Create: the empty archive is made in the pack folder
  kArchiveWritten,  // Commit: the archive is written, not yet synced
  kArchiveSynced,   // Commit: the archive is private and synced, not yet moved
};

// Calls `hook` with the step and the path of the pack folder at each step
// of a ZipWriter; an empty hook stops that. For tests.
void SetZipPackStepHook(std::function<void(ZipPackStep, const std::string& packFolder)> hook);

// Makes ZipWriter see every file system as one without Unix modes: changing
// a mode succeeds and changes nothing, folders read back as 0755 and files
// as 0644, as a desktop mounts a FAT stick. For tests.
void SetZipModelessFileSystemForTest(bool modeless);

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
