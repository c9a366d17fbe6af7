/*
 * Opens the folder that holds a book's documents and does the file work inside it through one held
 * descriptor, so that later calls work on the folder that was opened even if its path is renamed.
 * OpenOfBook and OpenCurrent find the path and the owner of a shared book, Open splits off the
 * parent folder, and OpenIn opens the last part of the path. Has, CanName, copying, removing and
 * renaming need a successful open first and fail on a closed object. Failures travel as a path
 * with an errno value, which BookFileRefusalText turns into a message.
 */
#include "data/document_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/book_container.h"
#include "data/book_file.h"
#include "data/book_file_state.h"
#include "data/record_store.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

namespace data {
namespace {

// The frame of the warning: ShowBookFileError inserts the reason, one of the texts below, into it.
constexpr unsigned kTextRefused = 30962;
constexpr unsigned kTextLink = 30963;
constexpr unsigned kTextForeignFolder = 30964;
constexpr unsigned kTextNotAFile = 30965;
constexpr unsigned kTextFolder = 30966;
constexpr unsigned kTextReplaced = 30967;
constexpr unsigned kTextNamedLikeBook = 30968;
constexpr unsigned kTextTooManyDocuments = 30969;
constexpr unsigned kTextTooLarge = 30970;
constexpr unsigned kTextTooLargeInAll = 30971;
constexpr unsigned kTextNotAFolder = 30975;
constexpr unsigned kTextFileLinkOwnerUnknown = 30974;
constexpr unsigned kTextFolderLinkOwnerUnknown = 30976;
constexpr unsigned kTextOpenBook = 30977;
constexpr unsigned kTextNotTheOpenBook = 30978;
constexpr unsigned kTextTooManyOpenFiles = 30979;
constexpr unsigned kTextNotMadeByTheProgram = 30988;
constexpr unsigned kTextOpenFileNotKept = 30989;

// The path without the "/" a folder's path ends in.
std::string Named(const std::string& path) {
  // The root folder "/" keeps its slash, as nothing would be left of it otherwise.
  return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

}  // namespace

// The errno values serve as codes for the program's own reasons to refuse a file, so the text may
// differ from the system's meaning of the number. An empty result means the number is not one of
// them, and ShowBookFileError then reports an ordinary file error.
std::string BookFileRefusalText(const BookFileError& error) {
  unsigned id = 0;
  switch (error.error) {
    case ELOOP:
      id = kTextLink;
      break;
    case EREMOTE:
      // A folder's path ends in "/": the user names the folder itself;
      // else the book file, opened where it lies.
      id = error.path.ends_with('/') ? kTextFolderLinkOwnerUnknown : kTextFileLinkOwnerUnknown;
      break;
    case ESTALE:
      id = kTextNotTheOpenBook;
      break;
    case EPERM:
      id = kTextForeignFolder;
      break;
    case EBUSY:
      id = kTextOpenBook;
      break;
    case EINVAL:
      id = kTextNotAFile;
      break;
    case ENOTDIR:
      id = kTextNotAFolder;
      break;
    case EISDIR:
      id = kTextFolder;
      break;
    case EAGAIN:
      id = kTextReplaced;
      break;
    case EMFILE:
    case ENFILE:
      id = kTextTooManyOpenFiles;
      break;
    case ENOTUNIQ:
      id = kTextNamedLikeBook;
      break;
    case EEXIST:
      id = kTextNotMadeByTheProgram;
      break;
    case EREMCHG: {
      // Named is the folder whose rights let someone else put a file in
      // the file's place, as it is now; else the file's own folder.
      std::string folder = platform::FolderOthersMaySwapIn(AT_FDCWD, error.path);
      // The rights are looked up again now and may have changed since the refusal. If no such
      // folder is found, "/a/b/book" names "/a/b" and a bare file name gives ".".
      if (folder.empty()) {
        const size_t slash = error.path.find_last_of('/');
        folder = slash == std::string::npos ? std::string(".") : error.path.substr(0, slash + 1);
      }
      std::string text;
      foundation::FormatTranslatedString(text, kTextOpenFileNotKept, Named(folder));
      return text;
    }
    case EFBIG:
      id = kTextTooLarge;
      break;
    case EOVERFLOW:
      id = kTextTooLargeInAll;
      break;
    case E2BIG: {
      std::string text;
      // Returns by itself because this text takes a second value, the limit, which the common
      // ending does not pass.
      foundation::FormatTranslatedString(text, kTextTooManyDocuments, Named(error.path),
                                         std::to_string(MaxContainerDocuments()));
      return text;
    }
    default:
      return {};
  }
  std::string text;
  foundation::FormatTranslatedString(text, id, Named(error.path));
  return text;
}

void ShowBookFileError(const BookFileError& error) {
  const std::string reason = BookFileRefusalText(error);
  if (reason.empty()) {
    foundation::ShowFileError(Named(error.path), error.error);
    return;
  }
  std::string text;
  foundation::FormatTranslatedString(text, kTextRefused, reason);
  foundation::UserInterface().ShowMessage(text, foundation::kMbOk | foundation::kMbIconWarning);
}

DocumentFolder::~DocumentFolder() { Close(); }

void DocumentFolder::Close() {
  // The descriptor belongs to this object. Setting it to -1 makes a second Close, such as the one
  // in the destructor, do nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

// `parentPath` must be empty or end in "/", as the name is simply appended. `parentFd` stays the
// caller's to close. The object is closed first, so after a failure it does not still point to an
// earlier folder.
bool DocumentFolder::OpenIn(int parentFd, const std::string& parentPath, const std::string& name,
                            bool create, BookFileError& error, uid_t bookOwner) {
  Close();
  const std::string path = parentPath + name + "/";
  int number = 0;
  fd_ = platform::IsPlainFileName(name)
            ? platform::OpenOwnFolderAt(parentFd, name, create, number, bookOwner)
            : -1;
  if (fd_ < 0) {
    // The number is still 0 when the name was refused before any system call; EINVAL then stands
    // for it.
    error = {path, number != 0 ? number : EINVAL};
    return false;
  }
  path_ = path;
  return true;
}

bool DocumentFolder::Open(const std::string& folderPath, bool create, BookFileError& error,
                          uid_t bookOwner) {
  std::string path = platform::ToSlashes(folderPath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.find_last_of('/');
  // "/a/b/docs" splits into parent "/a/b/" and name "docs"; a bare "docs" has an empty parent and
  // is opened in the current folder.
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(parent.size());
  // The result is not looked at here, because a parent that could not be made shows up when it is
  // opened next.
  if (create && !parent.empty()) platform::EnsureFolder(parent);
  const int parentFd =
      ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    Close();
    error = {parent.empty() ? std::string("./") : parent, errno};
    return false;
  }
  const bool opened = OpenIn(parentFd, parent, name, create, error, bookOwner);
  ::close(parentFd);
  return opened;
}

namespace {

// The status of the book at `bookPath`, its name read as a pack reads it (a
// link only when it is the user's own); false when it cannot be had.
bool BookStatus(const std::string& bookPath, struct stat& info) {
  if (bookPath.empty()) return false;
  const std::string folder = BookFolderOf(bookPath);
  // O_PATH only locates the folder and needs no read permission on it, which is enough for the
  // status call.
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  const bool known = platform::StatUsersRegularFileAt(
                         folderFd, foundation::GetFileNameFromPath(bookPath), info) == 0;
  ::close(folderFd);
  return known;
}

// The owner of the book of the status `info` (when `known`) if it is not
// the user: the folder of a shared book that its owner made is the book's
// own. -1 otherwise.
uid_t OwnerOfSharedBook(bool known, const struct stat& info) {
  // (uid_t)-1 stands for no other owner. The effective user id is compared, as that is the one the
  // system checks file access with.
  return known && info.st_uid != ::geteuid() ? info.st_uid : static_cast<uid_t>(-1);
}

}  // namespace

bool DocumentFolder::OpenOfBook(const std::string& bookPath, bool create, BookFileError& error) {
  const std::string path = platform::ToSlashes(bookPath);
  struct stat info {};
  // A book whose status cannot be read does not stop the opening; it only means that no other
  // owner is passed on.
  const bool known = BookStatus(path, info);
  return Open(DocumentFolderOf(path), create, error, OwnerOfSharedBook(known, info));
}

bool DocumentFolder::OpenCurrent(bool create, BookFileError& error) {
  const BookFileState& state = GetBookFileState();
  if (state.documentFolder.empty() || state.currentPath.empty()) {
    return Open(GetDocumentFolderPath(), create, error);
  }
  const std::string book = platform::ToSlashes(state.currentPath);
  struct stat info {};
  const bool known = BookStatus(book, info);
  // The open book's folder belongs to the file the book store holds:
  // another file put at the book's name (the book renamed away) makes no
  // folder its owner's, and nothing is written there.
  const CVarBase& store = GetBookStore();
  // Device and inode identify the file itself, where the path only names it. The check applies
  // only if the store has its file under this same path, and both paths are brought to the same
  // slashes before they are compared.
  if (known && platform::ToSlashes(store.GetFileName()) == book &&
      !store.IsHeldBook(info.st_dev, info.st_ino)) {
    Close();
    // The path reported is that of the book and not of the folder, since the book's name is what
    // no longer fits.
    error = {book, ESTALE};
    return false;
  }
  return Open(GetDocumentFolderPath(), create, error, OwnerOfSharedBook(known, info));
}

bool DocumentFolder::Has(const std::string& name) const {
  struct stat info {};
  // A symbolic link counts by itself, even if its target is gone, and so does a subfolder: the
  // name is taken in either case.
  return fd_ >= 0 && platform::IsPlainFileName(name) &&
         ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DocumentFolder::CanName(const std::string& name) const {
  if (fd_ < 0 || !platform::IsPlainFileName(name)) return false;
  // The limit depends on the file system and counts bytes. With a limit of 255, 127 times "ä" in
  // UTF-8 (254 bytes) fits and 128 times (256 bytes) does not. A negative result sets no limit
  // here.
  const long longest = ::fpathconf(fd_, _PC_NAME_MAX);
  return longest < 0 || name.size() <= static_cast<size_t>(longest);
}

// `sourceFd` is not closed here. On failure the error names the target file in this folder, not
// the source.
bool DocumentFolder::CopyIn(int sourceFd, const std::string& name, BookFileError& error) {
  if (fd_ >= 0 && platform::IsPlainFileName(name) &&
      platform::CopyOpenFileReplacingAt(sourceFd, fd_, name)) {
    return true;
  }
  error = {path_ + name, errno != 0 ? errno : EIO};
  return false;
}

int DocumentFolder::CopyNew(const std::string& sourcePath, const std::string& name) {
  if (fd_ < 0 || !platform::IsPlainFileName(name)) return EINVAL;
  return platform::CopyFilePrivateAt(sourcePath, fd_, name, false);
}

bool DocumentFolder::Remove(const std::string& name) {
  // With flags 0 unlinkat does not remove a folder, and for a symbolic link it removes the link
  // and leaves the target.
  return fd_ >= 0 && platform::IsPlainFileName(name) && ::unlinkat(fd_, name.c_str(), 0) == 0;
}

bool DocumentFolder::Rename(const std::string& from, const std::string& to) {
  // Both names are resolved in the same open folder. An existing file named `to` is replaced
  // without a question, so a caller that must keep it has to ask Has first.
  return fd_ >= 0 && platform::IsPlainFileName(from) && platform::IsPlainFileName(to) &&
         ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0;
}

bool RemoveDocument(const std::string& name) {
  DocumentFolder folder;
  BookFileError error;
  // Opened without `create`, so that removing a document does not make a folder. The reason for a
  // failure is dropped and the caller sees only false; the folder is closed when the function
  // returns.
  return folder.OpenCurrent(false, error) && folder.Remove(name);
}

}  // namespace data
