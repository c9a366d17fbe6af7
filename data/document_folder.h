#pragma once
// The one way into a book's document folder for everything that writes
// there: a copy or an unpacked container filling a new book's folder,
// attaching a receipt, a scanned page or the receipt program's PDF to a
// booking, deleting a document no booking names any more. The folder is
// reached once, without following a link that is not the user's own, and
// is the user's own; every file is then made, renamed and removed through
// its descriptor, so whoever may rename or make entries where the folder
// lies cannot send a write elsewhere.

#include <sys/types.h>

#include <string>

namespace data {

// Why a pack, copy, unpack or write into a document folder failed: the file
// it refused or could not read or write (a source that is a link, a FIFO or
// anything else than a regular file of its own is named itself) and the
// system's error number for it. A refusal of the program's own has its
// own number: ELOOP a link that is not followed, EREMOTE a link not
// followed where its file system does not keep owners (a share, a FUSE
// mount: a co-user's link looks like the user's there), EPERM a
// folder of another owner, EBUSY a copy's target that is the open book,
// ESTALE a book whose name no longer leads to the file the program opened,
// EINVAL a FIFO, socket or device, EISDIR a folder, ENOTDIR no folder, EAGAIN a file
// replaced while it was read, ENOTUNIQ a document named like the book,
// EEXIST an empty file at a new book's name that the program did not make
// and that is not the user's own and private, EREMCHG a file on a file
// system that does not keep a file the program has open where someone
// else may put another file in its place (the text names the folder whose
// rights let him), E2BIG
// more documents than a container takes, EFBIG a file larger than a
// container takes, EOVERFLOW more bytes in all than a container takes.
struct BookFileError {
  std::string path;
  int error = 0;
};

// The text that tells the user, in the program's language, why `error`
// refused its file, naming it; "" for another failure (the system's error).
std::string BookFileRefusalText(const BookFileError& error);

// Shows `error`: a refusal with BookFileRefusalText, another failure as the
// file error it is.
void ShowBookFileError(const BookFileError& error);

class DocumentFolder {
 public:
  DocumentFolder() = default;
  ~DocumentFolder();
  DocumentFolder(const DocumentFolder&) = delete;
  DocumentFolder& operator=(const DocumentFolder&) = delete;

  // Opens the folder `name` of the folder open as `parentFd`, whose path is
  // `parentPath` (ending in "/", for naming): a link there only when it is
  // the user's own (never where the file system does not keep owners), a
  // folder only when it is the user's own; made 0700 when `create` and
  // missing (platform::OpenOwnFolderAt). The same for reading documents
  // (a pack or copy of the book) as for writing them. A folder of
  // `bookOwner` is taken as well (see OpenOfBook). False with `error`
  // naming the folder.
  bool OpenIn(int parentFd, const std::string& parentPath, const std::string& name, bool create,
              BookFileError& error, uid_t bookOwner = static_cast<uid_t>(-1));
  // The same for the folder at `folderPath` (with or without a trailing
  // "/"): its parent is reached by its path, the folder itself as above.
  bool Open(const std::string& folderPath, bool create, BookFileError& error,
            uid_t bookOwner = static_cast<uid_t>(-1));
  // The document folder of the book at `bookPath` ("<book>.files"). Of a
  // book that another user owns and shares, a folder of that owner is the
  // book's own too (a link still only when the user's).
  bool OpenOfBook(const std::string& bookPath, bool create, BookFileError& error);
  // The open book's document folder (GetDocumentFolderPath), as OpenOfBook.
  bool OpenCurrent(bool create, BookFileError& error);

  // -1 while no folder is open.
  int Descriptor() const { return fd_; }
  // The folder's path, ending in "/".
  const std::string& Path() const { return path_; }

  // True only when something has the name `name` in the folder (a link
  // counts, it is not followed): a name that cannot be looked up there (one
  // longer than CanName takes, say) is not taken.
  bool Has(const std::string& name) const;
  // True when `name` can be a file's name in the folder: a plain name no
  // longer than the folder's file system takes.
  bool CanName(const std::string& name) const;
  // Writes a copy of the regular file open as `sourceFd` as `name`,
  // private to the user; a file of that name is replaced only by the whole
  // copy. False with `error` naming the file.
  bool CopyIn(int sourceFd, const std::string& name, BookFileError& error);
  // Copies the file at `sourcePath` in as the new file `name`, private to
  // the user: 0, or the error number (EEXIST when the name is taken); a
  // partial file is removed.
  int CopyNew(const std::string& sourcePath, const std::string& name);
  // Removes the file `name` (a link itself, never what it points to).
  bool Remove(const std::string& name);
  // Renames `from` to `to` inside the folder.
  bool Rename(const std::string& from, const std::string& to);

 private:
  void Close();
  int fd_ = -1;
  std::string path_;
};

// Removes the document `name` of the open book through its folder; false
// when it is not a plain name or cannot be removed.
bool RemoveDocument(const std::string& name);

}  // namespace data
