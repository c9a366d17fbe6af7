#pragma once
// The main window's commands around the open book: opening another book,
// the recent books, saving the book under another name, saving a copy and
// sending it by mail. The dialogs of other parts of the program are reached
// through IBookCommandDialogs, which those parts install.

#include <string>

namespace app {

class IBookCommandDialogs {
 public:
  virtual ~IBookCommandDialogs() = default;
  // The disk search for book files; true with `path` set on OK.
  virtual bool RunDiskSearchDialog(std::string& path) { return false; }
  // The send dialog; `recipient` in: the stored one, out: the chosen one;
  // `withDocuments` out. True on OK.
  virtual bool RunSendDialog(std::string& recipient, bool& withDocuments) { return false; }
  // Hands a mail with one attachment to the desktop's mail program.
  virtual bool SendMail(const std::string& recipient, const std::string& subject,
                        const std::string& text, const std::string& attachment) {
    return false;
  }
};
IBookCommandDialogs& BookCommandDialogs();
// Installs `dialogs` (not owned); null restores the default that cancels.
void SetBookCommandDialogs(IBookCommandDialogs* dialogs);

inline constexpr unsigned kIdsBookFiles = 352;
inline constexpr unsigned kIdsCopyOf = 353;
inline constexpr unsigned kIdsBookBackup = 418;
inline constexpr unsigned kIdsAllFiles = 29081;
inline constexpr unsigned kIdsMailBook = 293;
inline constexpr unsigned kIdsMailContainer = 413;
inline constexpr int32_t kOptionMailRecipient = 20;

// Opens the book `path` (message 131 when the file does not exist); true
// when the book was opened, so the caller shows its page again.
bool OpenBookFromPath(const std::string& path);

// The path of recent book `n` (1..5); "" when the list is shorter.
std::string RecentBookPath(int n);

// Asks for a new name and opens a copy of the book (with its documents)
// there; true when the copy is now the open book.
bool SaveBookAs();

// Asks for a name and writes a copy of the book (a ".tdrx" container by
// default); the file error when the copy fails. The open book stays open.
void SaveBookCopy();

// Asks for the recipient and sends the book file, or a container of book
// and documents, by mail. The container is packed into a folder of its own
// in the program's private tmp folder, which stays while this program runs
// (the mail program may read it after the hand-off).
void SendBookByMail();

// Removes the mail containers that programs which have ended left in the
// tmp folder; those of a program still running stay. Called at start-up.
void RemoveLeftoverMailContainers();

// Lets go of this program's mail containers, as its end does. For tests.
void ReleaseMailContainersForTest();

}  // namespace app
