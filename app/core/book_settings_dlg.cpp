#include "app/core/book_settings_dlg.h"

#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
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
  s.logo = options.GetString(49);
  s.documentNumbering = options.GetInt(7, 1);
  s.autoDocumentNumber = options.GetInt(34, 0);
  return s;
}

void WriteBookSettings(const BookSettings& s, const BookSettings* shown) {
  data::COptionCache& options = data::GetOptionCache();
  auto changed = [&s, shown](auto member) { return !shown || !(s.*member == shown->*member); };
  if (changed(&BookSettings::usesVat)) options.SetInt(data::kOptUsesVat, s.usesVat);
  if (changed(&BookSettings::currency)) options.SetString(data::kOptCurrency, s.currency);
  if (changed(&BookSettings::decimalSeparator)) options.SetString(22, s.decimalSeparator);
  if (changed(&BookSettings::documentNumbering)) options.SetInt(7, s.documentNumbering);
  if (changed(&BookSettings::autoDocumentNumber)) options.SetInt(34, s.autoDocumentNumber);
  if (changed(&BookSettings::adviserMail)) options.SetString(20, s.adviserMail);
  if (s.passwordChanged) options.SetBookPassword(s.newPassword);

  const bool lockSwitchedOn = options.GetInt(data::kOptLockMode, 0) == 0 && s.lockMode >= 1;
  const bool dailySwitchedOn =
      options.GetInt(data::kOptCashLockStart, 0) <= 0 && !s.dailyLockStart.IsEmpty();
  // A lock cannot be switched off again: without its safety copy it is
  // switched on only when the user says so.
  bool lockAllowed = true;
  const std::string book = data::GetCurrentBookFilePath();
  if ((lockSwitchedOn || dailySwitchedOn) && !book.empty()) {
    const std::string copy = SafetyCopyPath(book);
    if (!platform::CopyFileReplacing(book, copy)) {
      std::string question;
      foundation::FormatTranslatedString(question, kTextSafetyCopyFailed, copy);
      lockAllowed = foundation::UserInterface().ShowMessage(
                        question, kMbYesNo | kMbIconWarning | kMbDefaultButton2) == kIdYes;
    }
  }

  // A closing mode, once on, is never switched off or changed here; the
  // lock date then moves only through locking itself.
  if (lockSwitchedOn && lockAllowed) {
    options.SetInt(data::kOptLockMode, s.lockMode);
    options.SetUInt(data::kOptLockedUntil,
                    s.lockedUntil.IsEmpty() ? 0u : s.lockedUntil.GetPacked());
  }
  if ((lockAllowed || !dailySwitchedOn) && changed(&BookSettings::dailyLockStart)) {
    options.SetUInt(
        data::kOptCashLockStart,
        s.dailyLockStart.IsEmpty() ? 0u : static_cast<uint32_t>(s.dailyLockStart.GetYmdValue()));
  }
  if (changed(&BookSettings::logo) && s.logo != options.GetString(49) && s.logo.size() < kMaxLogo) {
    options.SetString(49, s.logo);
  }

  foundation::GetGlobalCurrency(options.GetCurrency().c_str());
  foundation::GetGlobalDecimalSeparator(options.GetDecimalSeparator().c_str());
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
};

constexpr unsigned kTextChangedByBoth = 33253;
constexpr unsigned kTextSettingNames = 33254;

// Reads the settings the book holds now into the cache: another program
// may have changed them since it was filled. False when they could not all
// be read (the user was told why); the cache stays as it was then.
bool ReloadSettingsCache() {
  std::vector<data::COptionItem> items;
  data::COptionItem item;
  while (item.ReadNext()) items.push_back(item);
  if (!data::WalkWasWhole(item)) return false;
  size_t next = 0;
  data::GetOptionCache().Load([&items, &next](data::CVarData& record) {
    if (next == items.size()) return false;
    static_cast<data::COptionItem&>(record) = items[next++];
    return true;
  });
  return true;
}

}  // namespace

bool StoreBookSettings(BookSettings& shown, const BookSettings& settings) {
  if (!ReloadSettingsCache()) return false;
  const BookSettings now = ReadBookSettings();
  std::vector<BookSetting> conflicts;
  // A setting the user changed that the book holds otherwise by now than
  // the dialog showed, and not as the user typed it, is noted; the user is
  // told of it, so it counts as shown: another OK writes the entry over it.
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
  if (conflicts.empty()) {
    WriteBookSettings(settings, &shown);
    return true;
  }
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextSettingNames), "|");
  std::string lines;
  for (BookSetting setting : conflicts) {
    if (!lines.empty()) lines += "<br>";
    lines += foundation::EscapeMarkup(names.GetAt(static_cast<int>(setting)));
  }
  std::string text;
  foundation::FormatTranslatedString(text, kTextChangedByBoth, lines);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
  return false;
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
