#pragma once
// ZIP archives on libzip, as far as the book container needs them: writing
// an archive of plain files under bare names, and reading one back with
// every entry checked before anything is written. An entry is extracted only
// under a plain file name inside the given folder; links, folders and
// entries larger than the caller's limit are refused.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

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
  // opened once (a folder the user may write but not list as well) and the
  // archive is made, 0600 from the start, in a new folder in it that only
  // the user may enter; both are reached through their open descriptors
  // from then on, so whoever else may rename entries of the target's folder
  // cannot put anything else in their place. Whichever owner a share shows
  // for that folder, it is the pack's own when it is 0700 and shows the
  // owner of the file the pack made in it. Where the file system keeps no
  // Unix modes (FAT, exFAT, some network shares) the mount decides who may
  // read and the folder is taken as the mount gives it. A pack that fails
  // leaves no folder of its own behind. Folders that an earlier pack of the same target left when
  // its process ended are removed here once they are a minute old, and only when they are the
  // user's own, hold the mark a pack leaves in its folder and nothing else than the archive. False
  // when the archive cannot be started (folder missing or not writable, or the new folder was
  // replaced).
  bool Create(const std::string& targetPath);
  // Adds the regular file `sourcePath` under `entryName`, which must be a
  // plain file name. The file is opened now, without following a link and
  // without waiting on a FIFO or device, and held open until the archive is
  // committed or dropped: only that file is read, through its descriptor,
  // never a file someone else puts at its name later. At the commit its
  // name must still be that file (looked at, not opened), else the commit
  // fails. False at once when the source is not a regular file of its own
  // (a link, a FIFO, a folder, a device), cannot be opened for reading or
  // no descriptor is left for it (EMFILE); FailedEntry tells which. The
  // process may open as many descriptors as the system lets it while a pack
  // runs.
  bool AddFile(const std::string& sourcePath, const std::string& entryName);
  // The same for the file `sourceName` (a plain name) of the folder open as
  // `folderFd`; the writer holds a descriptor of that folder of its own
  // until the archive is committed or dropped. With `followUsersLink` a
  // link that is the user's own is followed to a regular file, at the add
  // and at the commit (StatUsersRegularFileAt). An entry name that the
  // archive holds already is refused (EEXIST): no source replaces another.
  // `added` (when given) gets the status of the file taken, the one read.
  bool AddFileAt(int folderFd, const std::string& sourceName, const std::string& entryName,
                 bool followUsersLink = false, struct stat* added = nullptr);
  // Writes the archive, makes it private to the user (0600), syncs it and
  // moves it from its folder over the target. False (the old target
  // unchanged) on any failure, also when the archive in its folder is no
  // longer the file this pack made.
  bool Commit();
  // Drops the archive; the target is not touched.
  void Discard();

  // After AddFile, AddFileAt or Commit failed for a source: the entry name
  // of that source and the system's error number for it (ELOOP for a link,
  // EISDIR for a folder, EINVAL for a FIFO, socket or device, EAGAIN for a
  // name that became another file after it was added); "" and 0 otherwise.
  // A failure of Create or Commit for another reason leaves errno set.
  const std::string& FailedEntry() const { return failedEntry_; }
  int FailedEntryError() const { return failedError_; }

 private:
  struct Pack;
  struct Source;
  void NoteFailedSource(const std::string& entryName, int error);
  // Drops the archive, keeping what FailedEntry tells.
  void DropArchive();

  zip_t* archive_ = nullptr;
  std::unique_ptr<Pack> pack_;
  std::string failedEntry_;
  int failedError_ = 0;
};

// Calls `hook` with the share of the archive written (0 to 1) while a
// ZipWriter writes it in Commit; an empty hook stops that. For tests.
void SetZipWriteProgressHook(std::function<void(double)> hook);

// The steps of a ZipWriter between which someone else could change the
// target's folder.
enum class ZipPackStep {
  kFolderMade,      // Create: the pack folder is made, not yet opened
  kArchiveStarted,  // Create: the empty archive is made in the pack folder
  kSourcesAdded,    // Commit: the sources are added, none read yet
  kArchiveWritten,  // Commit: the archive is written, not yet synced
  kArchiveSynced,   // Commit: the archive is private and synced, not yet moved
};

// Calls `hook` with the step and the path of the pack folder at each step
// of a ZipWriter; an empty hook stops that. For tests.
void SetZipPackStepHook(std::function<void(ZipPackStep, const std::string& packFolder)> hook);

// What a ZipWriter did to the disk that decides what a power cut leaves,
// in the order it did it.
enum class ZipFileEvent {
  kArchiveSynced,  // fsync of the written archive
  kArchiveMoved,   // renameat of the archive over the target
  kFolderSynced,   // fsync of the target's folder
};

// Calls `trace` with each ZipFileEvent of a ZipWriter, right after it
// succeeded, and the descriptor it was made on (the file synced; the
// target's folder for a move); an empty trace stops that. A sync is traced
// by the call that makes it, and the archive's only through the descriptor
// the archive was written on. For tests.
void SetZipFileTrace(std::function<void(ZipFileEvent, int fd)> trace);

// Makes ZipWriter see every file system as one without Unix modes: changing
// a mode succeeds and changes nothing, folders read back as 0755 and files
// as 0644, as a desktop mounts a FAT stick. For tests.
void SetZipModelessFileSystemForTest(bool modeless);

// Makes ZipWriter see every file and folder below `folder` (a path as the
// system gives it back, without links) as owned by another user, as a share
// that maps every user to one shows the user's new files; "" stops that.
// For tests.
void SetZipForeignOwnerFolderForTest(const std::string& folder);

// Calls `view` with each status a ZipWriter takes of a source (at the add
// and when the archive is written), which it may change, as a file system
// that gave a removed file's device and inode numbers to a new file shows
// that file; an empty view stops that. For tests.
void SetZipSourceViewForTest(std::function<void(struct stat&)> view);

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
  // The same into the folder open as `folderFd`: the file is made, renamed
  // and synced through that descriptor (ReplacingFile::BeginAt). `made`
  // (when given) gets the file written, pinned from its descriptor before
  // it gets the name: only that file is the one written, whatever is put
  // at the name later.
  bool ExtractToAt(int index, int folderFd, const std::string& fileName, uint64_t maxBytes,
                   std::shared_ptr<const PinnedFile>* made = nullptr);

 private:
  zip_t* archive_ = nullptr;
  std::vector<ZipEntryInfo> entries_;
};

}  // namespace platform
