#pragma once
// The dialogs that the book's life and the record editing open, as one
// narrow interface per area. The Qt layer installs the implementations at
// start-up; tests install scripted fakes. Until one is installed every
// dialog counts as cancelled.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/message_box_flags.h"

namespace data {

// Message-box flags used by this layer (the values of the message box).
using foundation::kMbIconInformation;
using foundation::kMbIconWarning;
using foundation::kMbOk;
using foundation::kMbOkCancel;
inline constexpr int kIdOk = 1;

// What the new-book dialog chose.
struct NewBookChoice {
  std::string path;
  int chartType = 1;  // 0..7
  int usesVat = 1;
  std::string sourcePath;  // chart type 7
  int standardVatRate = -1;
  int reducedVatRate = -1;
  int lockMode = 0;            // setting 26 when above 0
  bool dailyCashLock = false;  // setting 46 = today
  std::string logo;            // Base64; setting 49 when not empty
};

// Dialogs of the application shell around opening and creating books.
class IBookFileDialogs {
 public:
  virtual ~IBookFileDialogs() = default;

  // The password dialog for the book `bookFileName`. `accept` tells whether
  // an entry is the password; the dialog shows its refusal message and stays
  // open while it is not. True when it ended with an accepted entry.
  virtual bool RunPasswordDialog(const std::string& bookFileName,
                                 const std::function<bool(const std::string&)>& accept) {
    return false;
  }
  // Asks for a new book password after the user was told that the old one
  // cannot be checked. True with `password` set when the user gave one.
  virtual bool AskNewBookPassword(const std::string& bookFileName, std::string& password) {
    return false;
  }
  // The open dialog with the recent books; `path` in: the initial folder,
  // out: the chosen book path.
  virtual bool RunOpenDialog(const std::vector<std::string>& recentBooks, std::string& path) {
    return false;
  }
  // The dialog that asks where the book of the container `containerPath` is
  // unpacked; `targetPath` in: the proposal, out: the chosen book path.
  virtual bool RunOpenContainerDialog(const std::string& containerPath, std::string& targetPath) {
    return false;
  }
  // The progress of unpacking a container: `done` of `total` entries. Called
  // with 0 before the first entry and with `total` when the unpacking ends
  // (also when it ends early); the window shows it meanwhile.
  virtual void ShowUnpackProgress(size_t done, size_t total) {}
  // The new-book dialog. True with the choice filled on OK.
  virtual bool RunNewBookDialog(NewBookChoice& choice) { return false; }
};

// The installed implementation (never null; a default that cancels).
IBookFileDialogs& BookFileDialogs();
// Installs `dialogs` (not owned); null restores the default.
void SetBookFileDialogs(IBookFileDialogs* dialogs);

// Reading an old-format book and taking its data over into the open book.
// The takeover side installs it; without it old books cannot be converted.
class IOldBookConverter {
 public:
  virtual ~IOldBookConverter() = default;
  // Reads the old book file; false when it cannot be read, after telling the
  // user why (the caller adds no message of its own).
  virtual bool ReadOldBook(const std::string& oldPath) = 0;
  // Runs the takeover into the open (new) book; true when it ended with OK.
  virtual bool RunTakeover(const std::string& oldFileName) = 0;
};

// The installed converter, or null.
IOldBookConverter* OldBookConverter();
void SetOldBookConverter(IOldBookConverter* converter);

// The values the account dialog edits.
struct AccountDialogValues {
  int32_t recordId = 0;  // the account's record id; 0 for a new account
  int32_t symbol = -1;
  int32_t number = 0;
  std::string name;
  int32_t kind = 0;
  int32_t isPrivate = 0;
  int32_t vatRate = 0;
  int32_t openingBalance = 0;
  std::string standardText;
  std::string groupName;
  int32_t mergeBookings = 0;
  int32_t replaceNumber = 0;
  int32_t replacementNumber = 0;
  int32_t datevAutomatic = 0;
  int32_t taxFreeEu = 0;
  int32_t kindFixed = 0;
  int32_t euCountryVat = 0;
  int32_t euRateChoice = 0;
  // Read-only facts for the dialog: the kind cannot be changed, the VAT
  // field is shown.
  bool kindLocked = false;
  bool showVat = false;
  // Out: OK of an existing account's new number was answered "Yes": the
  // bookings of the old number are to take the new one when it is saved.
  bool moveBookings = false;
  // Out: OK of a renamed group was answered "Yes" while the values have a
  // store: the other accounts of the previous group are to follow once the
  // account is saved.
  bool groupFollows = false;
  // Saves the values on OK once the dialog's own checks passed (set by a
  // caller that saves an existing account); false keeps the dialog open
  // with the user's entry (the save was refused and the user told why).
  std::function<bool(const AccountDialogValues&)> store;
};

// The values of the export-options dialog.
struct ExportOptionValues {
  int32_t accountNumber = 0;
  int32_t mergeBookings = 0;
  int32_t replaceNumber = 0;
  int32_t replacementNumber = 0;
  int32_t datevAutomatic = 0;
  int32_t taxFreeEu = 0;
};

// One item of a popup menu: command 0 with an empty text is a separator.
struct PopupMenuItem {
  int command = 0;
  std::string text;
  int32_t image = -1;
  bool isDefault = false;  // drawn bold as the menu's default item
};

// The dialogs and menus of the account and country editing.
class IRecordDialogs {
 public:
  virtual ~IRecordDialogs() = default;
  virtual bool RunAccountDialog(AccountDialogValues& values) { return false; }
  virtual bool RunExportOptionsDialog(ExportOptionValues& values) { return false; }
  // The pick-one-account dialog; `number` in: the current, out: the chosen.
  virtual bool RunSelectAccountDialog(bool includeCash, bool includeOthers, int32_t& number) {
    return false;
  }
  // The country dialog; the rates in: current, out: edited. When `store`
  // is given, OK hands it the edited rates (normal, reduced), and false
  // (the save was refused and the user told why) keeps the dialog open
  // with the user's entry.
  virtual bool RunCountryDialog(int32_t countryIndex, int32_t& normalRate, int32_t& reducedRate,
                                const std::function<bool(int32_t, int32_t)>& store = {}) {
    return false;
  }
  // Shows a popup menu at the screen position; the chosen command, or 0
  // when the menu was closed without a choice.
  virtual int TrackPopupMenu(const std::vector<PopupMenuItem>& items, int x, int y) { return 0; }
};

IRecordDialogs& RecordDialogs();
void SetRecordDialogs(IRecordDialogs* dialogs);

}  // namespace data
