#pragma once
// The life of the open book: which file is open, loading a book (store,
// caches, document folder), its password, opening one through the dialogs
// (unpacking a container or converting an old book on the way), the recent
// books, the save-as dialog and the names and folders around a book file.
// The program keeps exactly one open book; user-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_store.h"

namespace data {

// Tells the user that parts of the book at `path` cannot be read, so that
// records may be missing from lists and totals, and names the backup folder.
// The book store runs it once per loaded book, when damage is first met.
void ShowBookDamage(const std::string& path);

// The open book's path; "" until a book is loaded.
std::string GetCurrentBookFilePath();

// The book-changed flag: set by every change to the book, cleared by loading
// a book and by the automatic backup.
bool IsBookChanged();
void SetBookChanged(bool changed = true);

// Makes `path` the open book: backs up the previous one (BackupBookOnExit),
// points the book store at it, creates its document folder, reloads the
// settings, EU countries and accounts and clears the changed flag. Where
// `path` names the open book's place (its path, or its name in its folder
// reached another way) only the file held is taken again, as LoadBookFile
// takes a known one. False,
// with the previous book still open and its values kept, when the file
// cannot be opened as a book (a missing or unreadable file shows the file
// error) or cannot be read just now (GetBookStore().LastError() kLockBusy:
// another program compacts it or keeps it locked; nothing is shown).
bool LoadBook(const std::string& path);
// LoadBook of the file `book` names. When its identity is known (a book
// just made, the file whose password was checked, the book held) only that
// very file is loaded: another one put at its name meanwhile is refused,
// named, and the previous book stays open. The previous book stays pinned
// until the new one is held, for the way back to it; a note of a made book
// (NoteMadeBook) is dropped once a book is loaded.
bool LoadBookFile(const CVarBase::BookIdentity& book);
// Reads the open book's settings, EU countries and accounts again, after
// another program changed the book; nothing while no book is loaded.
void ReloadBookValues();
// `observer` runs at the end of every LoadBook that loaded a book (null:
// none): the bank accounts, which live above this layer, look at the
// opened book's stored secrets there.
void SetBookLoadedObserver(void (*observer)());

// The stored password value (setting 1) of the book at `path`, read through
// the second store; "" when the file is missing, no book, or has none.
// `readWhole` (when given) tells whether every setting could be read: false
// when the walk ended early (a file error, or another program that compacts
// the book), so that "" may hide a password.
// `read` (when given) gets the identity of the file whose settings were
// read (unknown when none was); when it names a known file of `path` on the
// way in, only that file is read (another one at the name is refused,
// named, and the settings count as not read whole).
std::string GetBookPassword(const std::string& path, bool* readWhole = nullptr,
                            CVarBase::BookIdentity* read = nullptr);

// True when the book may be opened: it has no password, its password is of
// the old unverifiable form (OpenBookFile then asks for a new one), or the
// password dialog ended with the right password. False, without asking,
// when the book's settings cannot be read whole; the user is told why (a
// book that another program compacts, a file that is no book, a file
// error). `checked` (when given) gets the identity of the file whose
// password was checked, for the book that is then loaded (LoadBookFile).
bool AskBookPassword(const std::string& path, CVarBase::BookIdentity* checked = nullptr);

// Opens the book at `path` (converting a ".bhg" file first); on success
// `path` is the opened book's path (from the root, AbsoluteBookPath), it
// heads the recent books and is loaded.
// With `askPassword` the password is asked first, and a book whose password
// cannot be checked asks for a new one after it is opened; only the file
// whose password was checked (or that a conversion made) is loaded. A
// conversion that fails returns to the book open before, that very file.
// When `path` is the book a copy or an unpack just wrote (NoteMadeBook),
// only that file is opened: another one put at its name meanwhile is
// refused, named, and the book open before stays. When `path` names the
// open book's place (see LoadBook), only the file held is opened again: a
// file someone put there after renaming the book away is refused (30978).
bool OpenBookFile(std::string& path, bool askPassword);
// Notes `made`, the book file a copy ("Speichern unter") or an unpack just
// wrote, pinned: the next OpenBookFile, when it opens that path, takes only
// that very file (its password read from it, it loaded). Any OpenBookFile,
// and any book loaded, forgets the note and lets go of the file.
void NoteMadeBook(const CVarBase::BookIdentity& made);
// True when the last OpenBookFile failed because another program held the
// book (it was being compacted): trying again soon may succeed.
bool LastOpenFoundBookBusy();

// Lets the user choose a book (the open dialog, or a file dialog while there
// are no recent books), unpacks a chosen ".tdrx" container and checks that
// the file can be opened for writing. The chosen path, or "" (message 131
// when the file cannot be opened). Does not load the book.
std::string OpenBookFileWithDialog();

// Converts the old book `path` (".bhg") into a new book beside it through
// the installed old-book converter; on success `path` is the new book's
// path and the old file is renamed to its path plus ".old".
bool ConvertOldBookFile(std::string& path, bool askFirst);

// Removes the book file `book` names when the file at that name is still
// that very file (a book this program made and gives up); another file put
// there meanwhile stays. It is looked at and removed in the folder it was
// made in (BookIdentity::madeIn), else in the folder its path names.
void RemoveMadeBook(const CVarBase::BookIdentity& book);

// The save dialog for a book; the chosen path or "".
std::string AskSaveBookFileAs(const std::string& defaultPath);

// The recent books, most recent first (at most 5), read from the settings on
// first use.
const std::vector<std::string>& GetRecentBookFiles();
// Moves `path` to the front (unless it is first already, ignoring case) and
// writes the list to the settings.
void AddRecentBookFile(const std::string& path);
// Forgets the list in memory (the next use reads the settings again).
void ResetRecentBookFiles();

// The local setting "AutoBackup" (missing = off).
bool IsAutoBackupEnabled();

// The open book's file name without a final ".tdr" (ignoring case).
std::string GetBookFileTitle();

// The document folder of the open book, ending in "/": the book path plus
// ".files/"; the program's root folder before any book is loaded.
std::string GetDocumentFolderPath();
// The document folder followed by `name` (the folder for ""). A name that
// is not a plain file name gives "", so no document path leaves the folder.
std::string GetDocumentFilePath(const std::string& name);
// The document folder of the book at `bookPath` ("<book>.files/"; of a bare
// name, the one in the current folder).
std::string DocumentFolderOf(const std::string& bookPath);
// The folder of the book at `bookPath`, ending in its separator; "" for a
// bare name, which lies in the current folder (GetFolderFromPath would give
// the name itself).
std::string BookFolderOf(const std::string& bookPath);
// The book path `bookPath` from the root: one that does not start there (a
// bare name on the command line) is taken in the current folder, so that
// the recent books still name that book when the program later runs
// elsewhere. "" stays "".
std::string AbsoluteBookPath(const std::string& bookPath);

// The default folder for books, "Buchhaltung/" below the base folder that a
// sibling product's registry value "Path" names (relative when unset),
// followed by `name`.
std::string GetDefaultBookFolder(const std::string& name);

// A file-name-safe copy of `text`: 0-9, A-Z, a-z and "_" stay, German
// umlauts and sharp s become two letters, e-grave and e-acute "e"; every
// other character is dropped.
std::string TransliterateUmlauts(const std::string& text);

// True when the file's status can be read.
bool FileExistsByStatus(const std::string& path);
// Opens an existing file for reading and writing without truncating it, or
// creates a missing one (left empty, private to the user) at the name
// itself, never through a link there, and closes it; true when that worked.
// The file made is handed on, pinned, to the next new book made at its
// path (CreateNewBookFile), which is made only in that very file; one that
// cannot be pinned is removed again (the new book makes its own and tells
// why it cannot keep it).
bool CanOpenOrCreateFile(const std::string& path);

// Values of the open book that the list printing reads.
struct BookPrintValues {
  int32_t minFontSize = 8;
  uint32_t lineColour = 0xE6E6E6;  // COLORREF
  std::string headerLine;
};
const BookPrintValues& GetBookPrintValues();

}  // namespace data
