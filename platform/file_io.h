#pragma once
// Reading a whole file, plain writes to an open POSIX file descriptor, and
// opening a file of a folder only when it is a regular file of its own.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes all `size` bytes of `data` to `fd`, going on after short writes and
// interrupted calls. False when the system refuses a write.
bool WriteAll(int fd, const void* data, size_t size);

// Replaces `bytes` with the whole content of the file at `path`. Returns 0,
// or the error number: the system's for a file that cannot be opened or
// read, EISDIR for a folder, ENOMEM when the content does not fit in memory
// (`bytes` is then empty).
int ReadWholeFile(const std::string& path, std::string& bytes);

// Looks at the entry `name` of the folder open as `folderFd` without
// following a link and without opening it. 0 when it is a regular file
// (`info` is its status), else the error number that tells why not: ELOOP
// for a link, EISDIR for a folder, EINVAL for a FIFO, socket or device, or
// the system's error (ENOENT when there is no such entry).
int StatRegularFileAt(int folderFd, const std::string& name, struct stat& info);

// Opens the entry `name` of the folder open as `folderFd` for reading, only
// when it is a regular file: a link is not followed, and neither a FIFO nor
// a device is waited on or opened. The descriptor, with its status in
// `info`; or -1 with the error number (as StatRegularFileAt gives it) in
// `error`.
int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error);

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
// put a link of their own there. The folder reached must be the user's
// own. Whose a link or folder is: the user's when it shows the user as its
// owner, or, on a file system that shows one owner for every file (a share
// that maps all users to one), when it shows the owner that a new file of
// the user's gets in that folder. On such a share a link is followed only
// `toRead` (nothing is written through it): its owner cannot tell the
// user's links from others'. The descriptor, or -1 with `error`: ELOOP for
// a link of another owner (or too many links), EREMOTE for a link on such
// a share, EPERM for a folder of another owner, ENOTDIR for anything else
// that is not a folder, or the system's error. A folder of `bookOwner` (the
// owner of a shared book whose folder it is, not the user) is the book's
// own and taken as well; a link still only when the user's.
int OpenOwnFolderAt(int parentFd, const std::string& name, bool create, int& error,
                    bool toRead = false, uid_t bookOwner = static_cast<uid_t>(-1));

// As StatRegularFileAt and OpenRegularFileAt, but a link that is the
// user's own (as OpenOwnFolderAt tells, to read) is followed, and every
// further link on the way only when it is the user's own too, to a regular
// file only: a book file the user keeps elsewhere and links to. `info` is
// the status of the file reached.
int StatUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info);
int OpenUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error);

// True when a mount of the file system `type` with the options `options`
// (as /proc/self/mountinfo gives them) shows one owner for every file: a
// CIFS or SMB share without Unix or POSIX extensions, or one mounted with
// "forceuid", shows the mount's owner (uid=) for all.
bool MountShowsOneOwnerForAll(std::string_view type, std::string_view options);

// Makes every file, folder and link below `folder` (a path as the system
// gives it back, without links) show `owner` as its owner, a new one of
// the user's as well, and counts that file system as a share that shows one
// owner for every file: NFS with all_squash ("nobody"), CIFS mounted with
// uid= (the user). "" stops that. For tests.
void SetOneOwnerShareForTest(const std::string& folder, uid_t owner);

}  // namespace platform
