#pragma once
// The narrow interface through which the core (foundation/, data/) asks the
// user something or shows a message. The Qt layer installs its implementation
// at start-up; tests install a scripted fake that answers and records.

#include <string>
#include <vector>

namespace foundation {

// One open or save dialog. Filters are description/pattern pairs separated
// by "|" and ended by "||" ("CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||").
struct FileDialogRequest {
  bool save = false;             // a save dialog, else an open dialog
  bool fileMustExist = false;    // open: only existing files can be chosen
  bool overwritePrompt = false;  // save: ask before an existing file is replaced
  std::string filter;
  std::string initialFolder;     // "" = the dialog's own choice
  std::string defaultExtension;  // without "."; appended when the user types none
  std::string path;              // in: the proposed name; out: the chosen full path
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;

  // Shows a text with markup in the program's message box. `flags` are the
  // message-box flags of platform/ (buttons, icon, default button). Returns
  // the code of the button chosen (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
  virtual int ShowMessage(const std::string& text, unsigned flags) = 0;

  // Shows the file-error message for `path` with the system's error text
  // for `errorNumber` (an errno value).
  virtual void ShowFileError(const std::string& path, int errorNumber) = 0;

  // Shows a modal file dialog. True when the user confirmed; `request.path`
  // then holds the chosen full path (unchanged otherwise).
  virtual bool ShowFileDialog(FileDialogRequest& request) { return false; }

  // Asks the user to choose one of `entries` (plain texts) from a list
  // below `text` (with markup). Returns the index of the chosen entry, -1
  // when the user cancelled or nothing can be shown.
  virtual int ChooseFromList(const std::string& text, const std::vector<std::string>& entries) {
    return -1;
  }

  // Puts `text` on the clipboard. False when the clipboard cannot take it.
  virtual bool CopyTextToClipboard(const std::string& text) { return false; }

  // Opens a document or a link with the desktop's program for it. False when
  // it could not be handed over.
  virtual bool OpenWithDesktop(const std::string& pathOrUrl) { return false; }
};

// The installed implementation; never null (a silent default that answers
// every question with its first button until one is installed).
IUserInterface& UserInterface();

// Installs `ui` (not owned; must outlive its use). Null restores the default.
void SetUserInterface(IUserInterface* ui);

// While a TellLater lives on a thread, what UserInterface() is asked there
// to tell without asking anything (a message with the OK button alone, a
// file error) is kept, and shown in its order when the last TellLater of
// the thread ends: a write that holds records of the book for other
// programs (data::RecordHolds) lets them go before the user reads. A
// question cannot wait for its answer: it is asked before a hold.
class TellLater {
 public:
  TellLater();
  ~TellLater();
  TellLater(const TellLater&) = delete;
  TellLater& operator=(const TellLater&) = delete;
};

// True while a TellLater lives on this thread.
bool TellingLater();

}  // namespace foundation
