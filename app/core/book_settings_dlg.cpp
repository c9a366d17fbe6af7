#include "app/core/book_settings_dlg.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/containers_string.h"
#include "foundation/file_helpers.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/trusted_time.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"

namespace app {
namespace {

constexpr unsigned kTextCopy = 363;
constexpr unsigned kTextComma = 307;
constexpr unsigned kTextPoint = 308;
constexpr unsigned kTextLockedUntil = 476;
constexpr unsigned kTextClosingActive = 4536;  // + mode
constexpr unsigned kTextSafetyCopyFailed = 30952;
using foundation::kMbDefaultButton2;
using foundation::kMbIconWarning;
using foundation::kMbYesNo;
constexpr int kIdYes = 6;
constexpr size_t kMaxLogo = 60000;

foundation::CDate FromYmd(int32_t ymd) {
  foundation::CDate date;
  if (ymd > 0) date.Set(ymd % 100, (ymd / 100) % 100, ymd / 10000);
  return date;
}

}  // namespace

BookSettings ReadBookSettings() {
  const data::COptionCache& options = data::GetOptionCache();
  BookSettings s;
  s.password = options.GetString(data::kOptPassword);
  s.currency = options.GetCurrency();
  s.dailyLockStart = FromYmd(options.GetInt(data::kOptCashLockStart, 0));
  s.usesVat = options.GetInt(data::kOptUsesVat, 1);
  s.adviserMail = options.GetMailRecipient();
  s.decimalSeparator = options.GetDecimalSeparator();
  s.lockMode = options.GetInt(data::kOptLockMode, 0);
  s.lockedUntil = options.GetLockedUntilDate();
  s.logo = options.GetString(data::kOptLogo);
  s.documentNumbering = options.GetInt(data::kOptDocumentNumbering, 1);
  s.autoDocumentNumber = options.GetInt(data::kOptAutoDocumentNumber, 0);
  return s;
}

namespace {

// The settings of the book dialog as the user knows them, in the order of
// their names in text kTextSettingNames.
enum BookSetting {
  kSettingPassword,
  kSettingCurrency,
  kSettingDailyLock,
  kSettingVat,
  kSettingMail,
  kSettingSeparator,
  kSettingClosing,
  kSettingLogo,
  kSettingNumbering,
  kSettingAutoNumber,
  // Not one the dialog shows, but one its writes hold: the cash account.
  kSettingCashAccount,
};

constexpr unsigned kTextChangedByBoth = 33253;
constexpr unsigned kTextSettingNames = 33254;
constexpr unsigned kTextSettingsHeld = 33275;
constexpr unsigned kTextNotActivated = 33276;
constexpr unsigned kTextClosingKept = 33296;
constexpr unsigned kTextWithoutVat = 483;          // + 1: with VAT
constexpr unsigned kTextContinuousNumbers = 4368;  // + numbering
constexpr unsigned kTextYes = 29027;
constexpr unsigned kTextNo = 29028;

// The records the dialog writes, besides those of the locks (which every
// settings hold takes).
const std::vector<int32_t> kDialogKeys = {
    data::kOptPassword,           data::kOptCurrency,      data::kOptUsesVat,
    data::kOptDocumentNumbering,  data::kOptMailRecipient, data::kOptDecimalSeparator,
    data::kOptAutoDocumentNumber, data::kOptLogo};

std::string SettingName(BookSetting setting) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextSettingNames), "|");
  return names.GetAt(static_cast<int>(setting));
}

// The dialog's setting that `key` is part of; none for a setting the
// dialog does not show.
std::optional<BookSetting> SettingOfKey(int32_t key) {
  switch (key) {
    case data::kOptPassword:
      return kSettingPassword;
    case data::kOptCurrency:
      return kSettingCurrency;
    case data::kOptCashLockStart:
    case data::kOptCashLockedUntil:
      return kSettingDailyLock;
    case data::kOptUsesVat:
      return kSettingVat;
    case data::kOptMailRecipient:
      return kSettingMail;
    case data::kOptDecimalSeparator:
      return kSettingSeparator;
    case data::kOptLockMode:
    case data::kOptLockedUntil:
      return kSettingClosing;
    case data::kOptLogo:
      return kSettingLogo;
    case data::kOptDocumentNumbering:
      return kSettingNumbering;
    case data::kOptAutoDocumentNumber:
      return kSettingAutoNumber;
    case data::kOptCashAccount:
      return kSettingCashAccount;
    default:
      return std::nullopt;
  }
}

// One line of a refusal: the setting's name and, where it is a value one
// can read, what the book holds now (`now`).
std::string SettingLine(BookSetting setting, const BookSettings& now) {
  auto text = foundation::ConstructTranslatedString;
  std::string value;
  switch (setting) {
    case kSettingCurrency:
      value = "'" + now.currency + "'";
      break;
    case kSettingDailyLock:
      value = now.dailyLockStart.IsEmpty() ? text(kTextNotActivated) : now.dailyLockStart.Format();
      break;
    case kSettingVat:
      value = text(kTextWithoutVat + (now.usesVat ? 1 : 0));
      break;
    case kSettingMail:
      value = "'" + now.adviserMail + "'";
      break;
    case kSettingSeparator:
      value = SeparatorText(now.decimalSeparator, now.currency);
      break;
    case kSettingClosing:
      value =
          now.lockMode == 0 ? text(kTextNotActivated) : ClosingText(now.lockMode, now.lockedUntil);
      break;
    case kSettingNumbering:
      value = text(kTextContinuousNumbers +
                   static_cast<unsigned>(std::clamp(now.documentNumbering, 0, 2)));
      break;
    case kSettingAutoNumber:
      value = text(now.autoDocumentNumber != 0 ? kTextYes : kTextNo);
      break;
    case kSettingPassword:
    case kSettingLogo:
    case kSettingCashAccount:
      // None is a value of the dialog to read in a message.
      break;
  }
  const std::string name = SettingName(setting);
  return foundation::EscapeMarkup(value.empty() ? name : name + ": " + value);
}

// Looks for the settings the user changed (`settings` against `shown`, as
// the dialog showed them) that the book holds otherwise by now than the
// dialog showed, and not as the user typed them (the program's copy, read
// anew). They are told, naming each with what the book holds now, and
// count as shown from then on (`shown` takes their stored values), so that
// another OK writes the entry over them. True when there were such.
bool RefusedForConflicts(BookSettings& shown, const BookSettings& settings) {
  const BookSettings now = ReadBookSettings();
  std::vector<BookSetting> conflicts;
  auto both = [&](BookSetting setting, auto... members) {
    const bool ours = (... || !(settings.*members == shown.*members));
    const bool theirs = (... || !(now.*members == shown.*members));
    const bool same = (... && (now.*members == settings.*members));
    if (!ours || !theirs || same) return;
    conflicts.push_back(setting);
    (..., (shown.*members = now.*members));
  };
  if (settings.passwordChanged && now.password != shown.password) {
    conflicts.push_back(kSettingPassword);
    shown.password = now.password;
  }
  both(kSettingCurrency, &BookSettings::currency);
  both(kSettingDailyLock, &BookSettings::dailyLockStart);
  both(kSettingVat, &BookSettings::usesVat);
  both(kSettingMail, &BookSettings::adviserMail);
  both(kSettingSeparator, &BookSettings::decimalSeparator);
  both(kSettingClosing, &BookSettings::lockMode, &BookSettings::lockedUntil);
  both(kSettingLogo, &BookSettings::logo);
  both(kSettingNumbering, &BookSettings::documentNumbering);
  both(kSettingAutoNumber, &BookSettings::autoDocumentNumber);
  if (conflicts.empty()) return false;
  std::string lines;
  for (BookSetting setting : conflicts) {
    if (!lines.empty()) lines += "<br>";
    lines += SettingLine(setting, now);
  }
  std::string text;
  foundation::FormatTranslatedString(text, kTextChangedByBoth, lines);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
  return true;
}

// The closing as `settings` have it, in the words of a refusal.
std::string ClosingValue(const BookSettings& settings) {
  if (settings.lockMode == 0) return foundation::ConstructTranslatedString(kTextNotActivated);
  return ClosingText(settings.lockMode, settings.lockedUntil);
}

// Tells that the closing the user chose was not written: the book holds
// another one by now (`now`), which stays as it is.
void TellClosingKept(const BookSettings& now) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextClosingKept,
                                     foundation::EscapeMarkup(ClosingValue(now)));
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

// Tells that the hold of the settings failed: another program holds the
// record of `key` past the wait (named), or the book could not be reached
// or read (key 0: told as a write refused).
void TellSettingsHeld(int32_t key) {
  const std::optional<BookSetting> setting = SettingOfKey(key);
  if (!setting) {
    data::ShowStoreWriteFailure(data::GetBookStore());
    return;
  }
  data::GetBookStore().NoteBusyWaitTold();
  std::string text;
  foundation::FormatTranslatedString(text, kTextSettingsHeld,
                                     foundation::EscapeMarkup(SettingName(*setting)));
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

// WriteBookSettings; with `recheck`, the settings the user changed are
// looked at once more under the hold (RefusedForConflicts on `*shown`):
// another program may have changed one while the safety copy was asked.
bool WriteSettings(const BookSettings& s, BookSettings* shown, bool recheck) {
  data::COptionCache& options = data::GetOptionCache();
  auto changed = [&s, shown](auto member) { return !shown || !(s.*member == shown->*member); };
  // A lock cannot be switched off again: without its safety copy it is
  // switched on only when the user says so. Asked before anything is held,
  // so that no other program waits while the user reads.
  const auto switchedOn = [&s, &options] {
    return std::pair{
        options.GetInt(data::kOptLockMode, 0) == 0 && s.lockMode >= 1,
        options.GetInt(data::kOptCashLockStart, 0) <= 0 && !s.dailyLockStart.IsEmpty()};
  };
  bool lockAllowed = true;
  const std::string book = data::GetCurrentBookFilePath();
  if (const auto [lockOn, dailyOn] = switchedOn(); (lockOn || dailyOn) && !book.empty()) {
    const std::string copy = SafetyCopyPath(book);
    if (!platform::CopyFileReplacing(book, copy)) {
      std::string question;
      foundation::FormatTranslatedString(question, kTextSafetyCopyFailed, copy);
      lockAllowed = foundation::UserInterface().ShowMessage(
                        question, kMbYesNo | kMbIconWarning | kMbDefaultButton2) == kIdYes;
    }
  }

  bool written = true;
  {
    // The records of the settings written stay held, read anew, until all
    // are written: a setting another program holds past the wait refuses
    // the whole OK before anything is written.
    data::SettingsHold hold(data::SettingsHold::kToChange, kDialogKeys, false);
    if (!hold.Held()) {
      TellSettingsHeld(hold.HeldElsewhere());
      return false;
    }
    if (recheck && RefusedForConflicts(*shown, s)) return false;
    auto write = [&written](bool done) { written = done && written; };
    if (changed(&BookSettings::usesVat)) write(options.SetInt(data::kOptUsesVat, s.usesVat));
    if (changed(&BookSettings::currency)) write(options.SetString(data::kOptCurrency, s.currency));
    if (changed(&BookSettings::decimalSeparator)) {
      write(options.SetString(data::kOptDecimalSeparator, s.decimalSeparator));
    }
    if (changed(&BookSettings::documentNumbering)) {
      write(options.SetInt(data::kOptDocumentNumbering, s.documentNumbering));
    }
    if (changed(&BookSettings::autoDocumentNumber)) {
      write(options.SetInt(data::kOptAutoDocumentNumber, s.autoDocumentNumber));
    }
    if (changed(&BookSettings::adviserMail)) {
      write(options.SetString(data::kOptMailRecipient, s.adviserMail));
    }
    if (s.passwordChanged) write(options.SetBookPassword(s.newPassword));

    // As the book holds the locks now: one another program switched on
    // meanwhile stays as it is.
    const auto [lockSwitchedOn, dailySwitchedOn] = switchedOn();
    const bool closingChanged =
        changed(&BookSettings::lockMode) || changed(&BookSettings::lockedUntil);
    if (lockSwitchedOn && lockAllowed) {
      // The date reaches the disk before the mode: a power cut never leaves
      // the mode on without the date the user chose (nothing would be
      // locked then).
      write(options.SetUInt(data::kOptLockedUntil,
                            s.lockedUntil.IsEmpty() ? 0u : s.lockedUntil.GetPacked()));
      if (written && data::GetBookStore().Sync()) {
        write(options.SetInt(data::kOptLockMode, s.lockMode));
      } else {
        written = false;
      }
    } else if (closingChanged && !lockSwitchedOn && s.lockMode != 0) {
      // A closing mode, once on, is never switched off or changed here, and
      // its date moves only forward: a later date of the same mode is
      // written (the book may hold the mode without a date), anything else
      // is told as not written.
      const BookSettings now = ReadBookSettings();
      const bool later =
          !s.lockedUntil.IsEmpty() && (now.lockedUntil.IsEmpty() || s.lockedUntil > now.lockedUntil);
      if (now.lockMode == s.lockMode && later) {
        write(options.SetUInt(data::kOptLockedUntil, s.lockedUntil.GetPacked()));
      } else if (now.lockMode != s.lockMode || !(now.lockedUntil == s.lockedUntil)) {
        TellClosingKept(now);
      }
    }
    if ((lockAllowed || !dailySwitchedOn) && changed(&BookSettings::dailyLockStart)) {
      write(options.SetUInt(
          data::kOptCashLockStart,
          s.dailyLockStart.IsEmpty() ? 0u : static_cast<uint32_t>(s.dailyLockStart.GetYmdValue())));
    }
    if (changed(&BookSettings::logo) && s.logo != options.GetString(data::kOptLogo) &&
        s.logo.size() < kMaxLogo) {
      write(options.SetString(data::kOptLogo, s.logo));
    }
    // A write that failed was told; the copy holds what the book holds
    // again, not the value refused.
    if (!written) static_cast<void>(options.Reload());
  }

  foundation::GetGlobalCurrency(options.GetCurrency().c_str());
  foundation::GetGlobalDecimalSeparator(options.GetDecimalSeparator().c_str());
  return written;
}

}  // namespace

bool WriteBookSettings(const BookSettings& s, const BookSettings* shown) {
  BookSettings seen = shown ? *shown : BookSettings();
  return WriteSettings(s, shown ? &seen : nullptr, false);
}

bool StoreBookSettings(BookSettings& shown, const BookSettings& settings) {
  if (!data::SettingsAsTheBookHoldsThem()) return false;
  if (RefusedForConflicts(shown, settings)) return false;
  return WriteSettings(settings, &shown, true);
}

std::string SeparatorText(const std::string& separator, const std::string& currency) {
  return foundation::ConstructTranslatedString(separator == "." ? kTextPoint : kTextComma) + " (" +
         SeparatorSample(separator, currency) + ")";
}

std::string ClosingText(int lockMode, const foundation::CDate& lockedUntil) {
  if (!lockedUntil.IsEmpty()) {
    std::string text = foundation::ConstructTranslatedString(kTextLockedUntil);
    const size_t at = text.find("[DATUM]");
    if (at != std::string::npos) text.replace(at, 7, lockedUntil.Format());
    return text;
  }
  return foundation::ConstructTranslatedString(kTextClosingActive +
                                               static_cast<unsigned>(std::clamp(lockMode, 1, 2)));
}

std::string SafetyCopyPath(const std::string& bookPath) {
  std::string base = bookPath;
  for (size_t at = base.find(".tdr"); at != std::string::npos; at = base.find(".tdr", at)) {
    base.erase(at, 4);
  }
  return foundation::MakeUniquePath(base + " " + foundation::ConstructTranslatedString(kTextCopy) +
                                    ".tdr");
}

foundation::CDate ProposedLockDate(const foundation::CDate& latestBooking) {
  foundation::CDate date;
  if (latestBooking.IsEmpty()) return date;
  int month = latestBooking.GetMonth() - 1;
  int year = latestBooking.GetYear();
  if (month < 1) {
    month = 12;
    --year;
  }
  date.Set(1, month, year);
  date.Set(date.GetDaysInMonth(), month, year);
  return date;
}

std::optional<foundation::CDate> LatestBookingDate() {
  foundation::CDate latest;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    const foundation::CDate& date = booking.m_date;
    if (date.IsEmpty()) continue;
    if (latest.IsEmpty() || date > latest) latest = date;
  }
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  return latest;
}

std::string SeparatorSample(const std::string& separator, const std::string& currency) {
  return "34" + separator + "56 " + currency;
}

foundation::CDate TrustedToday() {
  foundation::CDateTime now;
  foundation::GetTrustedNow(now);
  return now.GetDate();
}

}  // namespace app
