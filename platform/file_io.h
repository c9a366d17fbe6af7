#pragma once
// Reading a whole file, plain writes to an open POSIX file descriptor, and
// opening a file of a folder only when it is a regular file of its own.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes all `size` bytes of `data` to `fd`, going on after short writes and
// interrupted calls. False when the system refuses a write.
bool WriteAll(int fd, const void* data, size_t size);

// Replaces `bytes` with the whole content of the file at `path`. Returns 0,
// or the error number: the system's for a file that cannot be opened or
// read, EISDIR for a folder, ENOMEM when the content does not fit in memory
// (`bytes` is then empty).
int ReadWholeFile(const std::string& path, std::string& bytes);

// The status of the file open as `fd` as the file system that keeps it
// tells it now (statx with AT_STATX_FORCE_SYNC): on a share or a FUSE mount
// the server's numbers for the file open, not the ones this computer's
// cache kept for the name (about a second), which may still be those of a
// file a co-user has since replaced there. 0, or the system's error.
int StatAsStored(int fd, struct stat& info);
// The same for the entry `name` of the folder open as `folderFd`, a link
// at its end followed only with `followLink`.
int StatAsStoredAt(int folderFd, const std::string& name, struct stat& info,
                   bool followLink = false);

// Looks at the entry `name` of the folder open as `folderFd` without
// following a link and without opening it. 0 when it is a regular file
// (`info` is its status), else the error number that tells why not: ELOOP
// for a link, EISDIR for a folder, EINVAL for a FIFO, socket or device, or
// the system's error (ENOENT when there is no such entry).
int StatRegularFileAt(int folderFd, const std::string& name, struct stat& info);

// Opens the entry `name` of the folder open as `folderFd` with `flags`
// (O_RDONLY or O_RDWR), only when it is a regular file: a link is not
// followed, and neither a FIFO nor a device is waited on or opened. The
// descriptor, with its status in `info` as the file system keeps it
// (StatAsStored: the file opened, also where a share's cache still knows
// the name as another file's); or -1 with the error number (as
// StatRegularFileAt gives it) in `error`.
int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error,
                      int flags = O_RDONLY);

// Opens the folder `name` in the folder open as `parentFd` (AT_FDCWD for
// the current folder) without following a link at its last part. The
// descriptor, or -1 with the error number in `error`: ELOOP for a link,
// ENOTDIR for anything else that is not a folder, or the system's error.
int OpenFolderAt(int parentFd, const std::string& name, int& error);

// Opens the folder `name` in the folder open as `parentFd` as a folder of
// the user's own, making it first (0700) when `create` and it is missing.
// A link at `name` is followed only when it is the user's (one the user
// made in a folder the user chose), and so is every further link in its
// target, a few at most: whoever may rename in a folder on the way cannot
// put a link of their own there. A link is the user's when its file
// system keeps each file's owner (FileSystemKeepsOwners) and it shows the
// user or root as its owner (no co-user can change a link of root's). Where
// the file system does not keep owners (a network share, a FUSE mount), a
// co-user's link looks like the user's: no link there is followed. The
// folder reached must be the user's own: it shows the user as its owner,
// or, on a file system that does not keep owners, the owner that a new
// file of the user's gets in it. The descriptor, or -1 with `error`: ELOOP
// for a link of another owner (or too many links), EREMOTE for a link
// whose owner cannot be known, EPERM for a folder of another owner,
// ENOTDIR for anything else that is not a folder, or the system's error. A
// folder of `bookOwner` (the owner of a shared book whose folder it is, not
// the user) is the book's own and taken as well; a link still only when the
// user's.
int OpenOwnFolderAt(int parentFd, const std::string& name, bool create, int& error,
                    uid_t bookOwner = static_cast<uid_t>(-1));

// As StatRegularFileAt and OpenRegularFileAt, but a link that is the
// user's own (as OpenOwnFolderAt tells) is followed, and every further link
// on the way only when it is the user's own too, to a regular file only: a
// book file the user keeps elsewhere and links to. `info` is the status of
// the file reached. The file is opened with `flags` (O_RDONLY or O_RDWR);
// ELOOP or EREMOTE as OpenOwnFolderAt gives them for a link not followed.
int StatUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info);
int OpenUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error,
                           int flags = O_RDONLY);

// True when a file system of the kind `kind` (the f_type statfs gives) may
// keep each file's owner, so that a file's owner tells who made it: the
// local file systems of Linux (ext2/3/4, XFS, Btrfs, F2FS, tmpfs, ramfs,
// ZFS, bcachefs, JFS, ReiserFS, NILFS2), the read-only images SquashFS and
// EROFS, and overlay and eCryptfs, which keep owners only where the layers
// they stack on do (MountKeepsOwners). Network shares (NFS, SMB, 9p), FUSE
// mounts (sshfs, rclone, ntfs-3g, bindfs), shared folders of virtual
// machines and every kind not known here show owners that the server or
// the mount makes up. Where the mount table names the mount's type
// (`mountType`, "" when it was not found) it must be a type of that kind
// as well.
bool KeepsEachFilesOwner(unsigned long kind, std::string_view mountType);

// The file system type that the mount table `mountinfo` (as
// /proc/self/mountinfo gives it) names for the mount with the id `mountId`
// (the mount id statx gives; 0 when unknown), or else for the first mount
// of the device `device` ("major:minor"). "" when there is none.
std::string MountTypeIn(std::string_view mountinfo, uint64_t mountId, std::string_view device);

// The layers that the mount table `mountinfo` names for a stacked mount
// (found as MountTypeIn finds it), as paths with the table's octal escapes
// undone: for overlay every folder of "lowerdir=" (split at ":", a
// backslash making the next character a plain one; the "::" before data
// layers is no layer), of "lowerdir+=" and "datadir+=", and the folder of
// "upperdir="; for eCryptfs its source. Empty for another type, or when
// none is named.
std::vector<std::string> StackedLayersIn(std::string_view mountinfo, uint64_t mountId,
                                         std::string_view device);

// The type of the mount that the file open as `fd` lies on, as
// /proc/self/mountinfo names it (found by the mount id, else by the
// file's device); "" when the table cannot be read or holds no such mount.
std::string MountTypeOf(int fd);

// Whether a file on the mount `mountId` (else the first one of `device`)
// of the mount table `mountinfo`, on a file system of the statfs kind
// `kind`, keeps its owner: the kind and the mount's type keep owners
// (KeepsEachFilesOwner), and, for a stacked file system (overlay,
// eCryptfs), every layer the table names for it (StackedLayersIn) does
// too, each opened by its path and decided the same way, with the same
// table. A layer's path is followed name by name without following any
// link: a link anywhere on it (whoever may rename in a folder on the way
// could have put it there, leading to a folder of the user's) counts as
// owner unknown (false), as does a layer not named from the root, one that
// cannot be opened, or one more than a few stacks deep, and a stacked
// mount that the table does not name or names no layer of.
// An id-mapped mount ("idmapped" among the mount's options) shows owners
// mapped and counts as owner unknown too, whatever its kind.
bool MountKeepsOwners(unsigned long kind, uint64_t mountId, std::string_view device,
                      std::string_view mountinfo);

// True when the file system of the file open as `fd` keeps each file's
// owner (MountKeepsOwners of its statfs kind and mount, with the table of
// /proc/self/mountinfo); false when that cannot be told.
bool FileSystemKeepsOwners(int fd);

// True when a file system of the kind `kind` (the f_type statfs gives),
// with the mount type `mountType` of the mount table ("" when unknown),
// keeps a file that the program has open, so that nobody can remove it
// and make another one with its device and inode numbers while a
// descriptor of it is open: a local file system (this kernel knows every
// open), a FUSE mount (its server is told of every open: bindfs keeps the
// file open in the folder it shows), SMB (the server keeps a handle), 9p,
// CephFS and the cluster file systems GFS2 and OCFS2, and NFS from version
// 4 on (the server keeps the open's state; the mount table names it
// "nfs4"). NFS before version 4 opens nothing on the server
// (a file removed there gives its number to the next one made), and a kind
// not known here cannot promise it either.
bool KeepsOpenFiles(unsigned long kind, std::string_view mountType);

// KeepsOpenFiles for the file open as `fd`, its mount's type read from
// /proc/self/mountinfo where the kind needs it; false when that cannot be
// told.
bool FileSystemKeepsOpenFiles(int fd);

// True when nobody but the user (and root) may make, rename or remove an
// entry in the folder that holds the file `name` of the folder open as
// `folderFd` (a link at its end followed only when the user's own, as
// OpenUsersPlaceAt follows it), nor in any folder above it up to the
// root: each of them is the user's or root's and gives others no right to
// write and its group none either, unless that group is the user's private
// group (IsUsersPrivateGroup) and no entry of its access ACL gives another
// user or group that right; or, sticky, it holds the next one on the way
// as the user's or root's (which nobody else may then rename or remove
// there). OnlyTheUserMaySwapInFolder is that rule for one folder.
// Owners and modes are taken as the file system shows them, on a share as
// its server keeps them. `file` is the status of the file that must stand
// at the name; false when another one or none does, or a folder cannot be
// looked at. Where nobody else may, nobody else can put another file in
// the file's place.
bool OnlyTheUserMaySwap(int folderFd, const std::string& name, const struct stat& file);

// True when nobody but the user (and root) may make, rename or remove an
// entry of the user's own in the folder open as `folderFd`, by the rule of
// OnlyTheUserMaySwap for one folder, its status and ACL as the file system
// keeps them now: nobody else can put a file at a name the user made
// there.
bool OnlyTheUserMaySwapInFolder(int folderFd);

// The folder, on the way from the file `name` of the folder open as
// `folderFd` up to the root, whose rights let someone else than the user
// make, rename or remove an entry that would take the place of the one
// below it, as OnlyTheUserMaySwap judges it now (whatever file stands at
// the name, or none: a file the user is about to make there), or that
// cannot be looked at: its path, ending in "/". "" when every folder
// passes, or the way to the file cannot be followed.
std::string FolderOthersMaySwapIn(int folderFd, const std::string& name);

// Reads an extended attribute that holds an ACL through `get` (fgetxattr
// or getxattr bound to a file and the ACL's name, given a buffer and its
// size; its result). True with `acl` empty when the file has none (or its
// file system keeps none); false when it cannot be read.
bool ReadAclWith(const std::function<ssize_t(char* data, size_t size)>& get,
                 std::vector<char>& acl);

// A file kept by a read descriptor of its own (close-on-exec), opened anew
// so that it shares no lock with the descriptor it was pinned from and
// takes none itself: while it lives the file keeps its inode, also when it
// is removed, so that no other file can get its device and inode numbers
// (ext4 gives a removed file's number to the next file made in its
// folder). The descriptor is a real open, not O_PATH: on a FUSE mount or a
// share only an open reaches the server, which then keeps the file where
// it lives. A file looked at by name is this very one exactly when those
// numbers agree (Is). Copies of the pointer share the descriptor; the last
// one closes it.
class PinnedFile {
 public:
  // Pins the file open as `fd`, reached anew through /proc/self/fd. Where
  // /proc is not mounted (a minimal container), the file is opened at
  // `name` (a name or path from the folder open as `folderFd`) instead, a
  // link at its end only when it is the user's own (as
  // OpenUsersRegularFileAt follows it), and taken only when it shows `fd`'s
  // device and inode. The numbers are taken as the file system keeps them
  // (StatAsStored). Where the file's file system does not keep an open
  // file (KeepsOpenFiles) the pin cannot keep it: the file is pinned there
  // only where nobody but the user may put another one in its place
  // (OnlyTheUserMaySwap of `name`). Null, with errno set, when none can be
  // had: EREMCHG where the file system does not keep an open file and
  // someone else may write in the file's folder or one above it (or there
  // is no name to tell), ESTALE when the name leads to another file, else
  // the system's error (ENOENT without /proc and without a name).
  static std::shared_ptr<const PinnedFile> Of(int fd, int folderFd = AT_FDCWD,
                                              const std::string& name = {});
  ~PinnedFile();
  PinnedFile(const PinnedFile&) = delete;
  PinnedFile& operator=(const PinnedFile&) = delete;

  int Descriptor() const { return fd_; }
  uint64_t Device() const { return device_; }
  uint64_t Inode() const { return inode_; }
  // True when `info` is the status of this very file.
  bool Is(const struct stat& info) const {
    return static_cast<uint64_t>(info.st_dev) == device_ &&
           static_cast<uint64_t>(info.st_ino) == inode_;
  }

 private:
  PinnedFile(int fd, uint64_t device, uint64_t inode) : fd_(fd), device_(device), inode_(inode) {}

  int fd_;
  uint64_t device_;
  uint64_t inode_;
};

// A folder kept open by a descriptor of its own (close-on-exec), so that
// what was made in it is found there again, whatever is renamed on its
// path meanwhile. Copies of the pointer share the descriptor; the last one
// closes it.
class HeldFolder {
 public:
  // Holds the folder open as `fd` (a new descriptor of it). Null with
  // errno when none can be had.
  static std::shared_ptr<const HeldFolder> Of(int fd);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  int Descriptor() const { return fd_; }

 private:
  explicit HeldFolder(int fd) : fd_(fd) {}
  int fd_;
};

// Removes the entry `name` of the folder open as `folderFd` only while it
// is the regular file `file` pins, as the file system keeps it
// (StatAsStoredAt): whatever someone put at the name stays. True when the
// file was removed.
bool RemovePinnedFileAt(int folderFd, const std::string& name, const PinnedFile& file);

// Follows `name` in the folder open as `folderFd` to the place it names,
// through links only where they are the user's own (as
// OpenUsersRegularFileAt follows them): the folder that holds it, as a new
// descriptor (O_PATH), and in `last` its name there, which was no link
// when looked at (nothing at all may stand at that last name). -1 with
// `error` as OpenUsersRegularFileAt gives it.
int OpenUsersPlaceAt(int folderFd, const std::string& name, std::string& last, int& error);

// Lets PinnedFile act as where /proc is not mounted (true), for tests that
// cannot make a mount namespace without it.
void SetWithoutProcForTest(bool without);
// Makes every file below `folder` (a path as the system gives it back)
// count as lying on a file system that does not keep an open file
// (KeepsOpenFiles), as NFS before version 4. "" stops that. For tests.
void SetOpenFilesNotKeptForTest(const std::string& folder);

// Makes every file, folder and link below `folder` (a path as the system
// gives it back, without links) show `owner` as its owner, a new one of
// the user's as well, on a file system that does not keep owners: NFS
// with all_squash ("nobody"), CIFS or sshfs mounted with uid= (the user).
// "" stops that. For tests.
void SetOneOwnerShareForTest(const std::string& folder, uid_t owner);

}  // namespace platform
