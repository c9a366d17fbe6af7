#pragma once
// Replacing a file in one step: the new content is written to a temporary
// file beside the target, synced and renamed over the target, so a failure
// on the way leaves the old file exactly as it was.

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace platform {

// Who may read what a ReplacingFile from Begin leaves behind.
enum class FileRights {
  // Readable and writable by the user only (0600), new or replacing: the
  // user's data (books, backups, copies of statements, keys).
  kPrivate,
  // What the user hands on (exports, PDFs): a new file gets what a plain
  // create gives (0666 less the umask, or what the folder's default ACL
  // gives); a replaced file keeps its mode and its access ACL.
  kAsCreated,
};

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates a new, empty temporary file in the target's folder, private to
  // the user while it is written; Commit gives it `rights`. False when it
  // cannot be created.
  bool Begin(const std::string& targetPath, FileRights rights = FileRights::kPrivate);
  // The same for the file `name` (a plain name) of the folder open as
  // `folderFd`: the temporary file is made, renamed and synced through that
  // descriptor, so whoever may rename entries on the folder's path cannot
  // send the file elsewhere. The file is private to the user (0600). The
  // descriptor is held until Commit or Abandon.
  bool BeginAt(int folderFd, const std::string& name);
  // BeginAt, with the temporary file pinned (PinnedFile::Of) as soon as its
  // exclusive create made it, before anything is written: Pin() is that
  // file, and Commit renames in only that file (a file someone put at the
  // temporary name meanwhile is neither written, renamed nor removed;
  // errno EAGAIN). False, with errno (EREMCHG as PinnedFile::Of gives it),
  // when the file cannot be pinned; nothing is left behind then. Written
  // through Descriptor() only.
  bool BeginPinnedAt(int folderFd, const std::string& name);
  // Creates the replacement of the file open as `targetFd`, the file
  // `name` (a plain name) of the folder open as `folderFd`, with exactly
  // that file's owner, group, mode and access ACL (none where it has none,
  // whatever the folder's default ACL gives a new file), so that whoever
  // shares it keeps their rights and nobody gains any; false (nothing
  // created) when they cannot all be given. Where the file system allows,
  // the file has no name until Commit links it (O_TMPFILE), so a crash on
  // the way leaves nothing behind; elsewhere it is a named temporary file
  // as with BeginPinnedAt. Either way it is pinned as made, and Commit
  // renames in only that file (errno EAGAIN when another one stands at
  // the temporary name). Written through Descriptor() only (TempPath() is
  // empty while it has no name). The caller decides whether anyone else
  // may rename in the folder (OnlyTheUserMaySwapInFolder).
  bool BeginLikeAt(int folderFd, const std::string& name, int targetFd);
  // The temporary file's path and its descriptor (-1 after Commit/Abandon;
  // a caller may close it through CloseDescriptor and write by path).
  const std::string& TempPath() const { return tempPath_; }
  int Descriptor() const { return fd_; }
  // The temporary file pinned: the pin of BeginPinnedAt, else pinned now
  // (PinnedFile::Of, through its name where /proc is not mounted and it has
  // one); null with errno.
  std::shared_ptr<const PinnedFile> Pin() const;
  void CloseDescriptor();
  // Syncs the temporary file, renames it over the target and syncs the
  // folder; a file from Begin gets its rights first. False (and the
  // temporary file removed) on any failure, also when the rights of a
  // replaced file cannot be kept.
  bool Commit();
  // Removes the temporary file; the target stays untouched. errno stays
  // as the failure that led here set it.
  void Abandon();

 private:
  // A fresh temporary name beside the target (".<name>.<8 hex>.tmp", the
  // name cut by NamePartWithin).
  std::string TemporaryName() const;
  // BeginAt, pinned at the create or not.
  bool BeginInFolder(int folderFd, const std::string& name, bool pinned);
  // Makes the temporary file for target_; false (all abandoned) when it
  // cannot be made.
  bool MakeTemporary();
  // Gives the file from Begin, open as `fd`, its rights; false when they
  // cannot be given.
  bool GiveRights(int fd) const;

  std::string target_;
  std::string tempPath_;
  int fd_ = -1;
  // The folder that target_ and tempPath_ are relative to: AT_FDCWD for
  // paths, else a descriptor of the folder from BeginAt.
  int folderFd_ = AT_FDCWD;
  FileRights rights_ = FileRights::kPrivate;
  // BeginLikeAt: the file keeps the target's rights, and it may have no
  // name.
  bool like_ = false;
  // BeginPinnedAt: the temporary file as its create made it.
  bool pinAtCreate_ = false;
  std::shared_ptr<const PinnedFile> pin_;
};

// Test seam: called with the folder and the name of each temporary file a
// ReplacingFile made, just after it was made (and pinned, where asked), so
// that a test can act there as someone who may rename in that folder.
// Null (the default): nothing is called.
void SetTemporaryMadeForTest(void (*made)(int folderFd, const std::string& name));

// The part of the file name `name` that a name made from it carries (a
// temporary file ".<part>.<8 hex>.tmp", a pack folder): `name` itself, or
// its start cut to `bytes` bytes without splitting a UTF-8 character, so
// that the made name stays within the longest file name a folder takes
// however long `name` is.
std::string NamePartWithin(const std::string& name, size_t bytes);

// Removes the temporary files that a ReplacingFile for `targetPath` left
// beside it when its process ended before Commit (or between the link and
// the rename of Commit): regular files named as ReplacingFile names them,
// last changed more than a minute ago (so no replacement still running
// loses its file), that `isOwnCopy` recognises by their content (it reads
// the file open as its argument). A file of that name that the user made
// stays. Only for a caller that knows no other process replaces the target
// meanwhile. The number removed.
int RemoveLeftoverReplacements(const std::string& targetPath,
                               const std::function<bool(int fd)>& isOwnCopy);

// Syncs the folder `folder` (its entries: names made, renamed or removed in
// it); false when it cannot be opened or synced.
bool SyncFolder(const std::string& folder);

// Copies `source` to `target` through a ReplacingFile with `rights`; an
// existing target is replaced only when the whole copy was written. False on
// any failure.
bool CopyFileReplacing(const std::string& source, const std::string& target,
                       FileRights rights = FileRights::kPrivate);
// The same for the regular file open as `sourceFd`, read from its start
// (the descriptor stays open).
bool CopyOpenFileReplacing(int sourceFd, const std::string& target,
                           FileRights rights = FileRights::kPrivate);
// The same into the file `name` of the folder open as `folderFd`, private
// to the user (ReplacingFile::BeginAt). `written` (when given) gets the
// file written, pinned at its create (ReplacingFile::BeginPinnedAt): the
// file a later open must find there.
bool CopyOpenFileReplacingAt(int sourceFd, int folderFd, const std::string& name,
                             std::shared_ptr<const PinnedFile>* written = nullptr);

// Copies `source` to `target` as a file private to the user (0600, whatever
// the umask). Without `overwrite` an existing target is an error (EEXIST).
// 0 on success, else the system's error number; a partial target is removed.
int CopyFilePrivate(const std::string& source, const std::string& target, bool overwrite);
// The same into `target` of the folder open as `folderFd` (a link at that
// name is not followed), synced before it is closed.
int CopyFilePrivateAt(const std::string& source, int folderFd, const std::string& target,
                      bool overwrite);

}  // namespace platform
