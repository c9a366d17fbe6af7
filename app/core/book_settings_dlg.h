#pragma once
// The per-book settings that the current-book settings dialog edits: read
// from the open book's settings, written back after OK (with the safety
// copy before a lock is switched on for the first time), and the texts and
// dates the dialog derives from them.

#include <optional>
#include <string>

#include "foundation/date.h"

namespace app {

struct BookSettings {
  std::string password;  // the stored value (a hash); see passwordChanged
  bool passwordChanged = false;
  std::string newPassword;  // the new password in clear when changed; "" = none
  std::string currency;
  foundation::CDate dailyLockStart;
  int dailyLockBox = 0;
  int usesVat = 1;
  std::string adviserMail;
  std::string decimalSeparator = ",";
  int lockMode = 0;
  foundation::CDate lockedUntil;
  std::string logo;  // Base64
  int documentNumbering = 1;
  int autoDocumentNumber = 0;
};

// The settings of the open book as the program's copy holds them (defaults
// for missing options); the dialog reads the book anew first.
BookSettings ReadBookSettings();

// Writes `settings` into the open book in the order the dialog's caller
// uses; makes the safety copy first when a closing mode or the daily lock
// is switched on for the first time. When that copy fails the user is told
// and the lock is switched on only when the user agrees. A closing mode
// already on (also one another program switched on) is kept as stored,
// with its lock date. With `shown` (the settings as the dialog showed it)
// only the settings that differ from it are written. The records of the
// settings are held (data::SettingsHold) from before the first write to
// after the last, after the question: when another program holds one past
// the wait, nothing is written and the user is told which setting, and
// false. False also when a write failed (told): the program's copy of the
// settings then holds what the book holds, not the refused value.
bool WriteBookSettings(const BookSettings& settings, const BookSettings* shown = nullptr);

// Saves what the user changed in the dialog (`settings` against `shown`, as
// the dialog showed them) into the book as it holds it now: another
// program's change of the other settings stays. A setting that program
// changed as well (stored now differently from both) is not decided in
// silence: nothing is written, the user is told which settings and what
// the book holds for each now, and `shown` takes their stored values, so
// that another OK writes the user's entry over them. Looked at once more
// under the hold of the write. False when nothing was written (the user
// was told why; also when the book could not be read whole, or another
// program holds a setting: WriteBookSettings).
bool StoreBookSettings(BookSettings& shown, const BookSettings& settings);

// "Komma (34,56 EUR)" or "Punkt (34.56 EUR)": the separator's name and its
// sample.
std::string SeparatorText(const std::string& separator, const std::string& currency);

// What a closing mode that is on shows: "Abgeschlossen bis [DATUM]" with
// its lock date, without one the mode's own text.
std::string ClosingText(int lockMode, const foundation::CDate& lockedUntil);

// The safety copy's path for `bookPath`: every ".tdr" removed, " " + text
// 363 ("Kopie") + ".tdr" appended, made unique.
std::string SafetyCopyPath(const std::string& bookPath);

// The proposed lock date when month closing is switched on: the last day
// of the month before the month of `latestBooking`.
foundation::CDate ProposedLockDate(const foundation::CDate& latestBooking);

// The latest booking date of the open book; the empty date without bookings.
// None when the bookings could not all be read (the user was told why): a
// lock date proposed from part of the book could lock too little.
std::optional<foundation::CDate> LatestBookingDate();

// The sample amount of the decimal-separator link: "34" + separator + "56 "
// + currency.
std::string SeparatorSample(const std::string& separator, const std::string& currency);

// Today as the trusted clock has it.
foundation::CDate TrustedToday();

}  // namespace app
