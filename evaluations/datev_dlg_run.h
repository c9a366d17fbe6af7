#pragma once
// The DATEV export of a list page: the DATEV export dialog, the target
// file (a save dialog, or the data folder when mailing), the EXTF file of
// the listed bookings of the period, and the success message or the mail.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/period.h"

namespace evaluations {

// A prepared mail with one attachment.
struct DatevMail {
  std::string recipient;  // book option 20
  std::string subject;
  std::string body;  // plain text, lines separated by "\n"
  std::string attachmentPath;
};

// What the calling page adds to the run.
struct DatevExportHooks {
  // Runs after the dialog's OK and before a file is chosen (the month lock
  // of the bookings page side asks for its date); false ends the export with
  // nothing written.
  std::function<bool()> lockPeriod;
  // Runs once the file is written: sets the lock that lockPeriod asked for,
  // so a cancelled or failed export locks no month.
  std::function<void()> commitLock;
  // Hands the mail to the mail program; without it a mailed export is left
  // in the data folder and announced like a saved one.
  std::function<bool(const DatevMail&)> sendMail;
};

// Runs the whole DATEV export of the bookings `bookingIds` (record ids in
// list order; those dated in `period` are written). True when the file was
// written (and mailed, when asked); false on cancel or after a failure that
// has been shown.
bool RunDatevExportDialog(QWidget* parent, const std::vector<int32_t>& bookingIds,
                          const foundation::CPeriod& period, const DatevExportHooks& hooks = {});

// The DATEV export dialog alone for `rows` listed bookings: in DATEV mode
// it stores options 14, 15, 16 and 50, in text mode (`textMode`) the
// setting "Trennzeichen". True on OK, with `mail` telling whether
// "per E-Mail..." was used.
bool RunDatevSettingsDialog(QWidget* parent, bool textMode, int rows, bool& mail);

// Shows the export options of all accounts (dialog 185).
void RunExportOptionsList(QWidget* parent);

}  // namespace evaluations
