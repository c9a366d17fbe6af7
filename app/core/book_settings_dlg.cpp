#include "app/core/book_settings_dlg.h"

#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/file_helpers.h"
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

void WriteBookSettings(const BookSettings& s) {
  data::COptionCache& options = data::GetOptionCache();
  options.SetInt(data::kOptUsesVat, s.usesVat);
  options.SetString(data::kOptCurrency, s.currency);
  options.SetString(22, s.decimalSeparator);
  options.SetInt(7, s.documentNumbering);
  options.SetInt(34, s.autoDocumentNumber);
  options.SetString(20, s.adviserMail);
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
  if (lockAllowed || !dailySwitchedOn) {
    options.SetUInt(
        data::kOptCashLockStart,
        s.dailyLockStart.IsEmpty() ? 0u : static_cast<uint32_t>(s.dailyLockStart.GetYmdValue()));
  }
  if (s.logo != options.GetString(49) && s.logo.size() < kMaxLogo) options.SetString(49, s.logo);

  foundation::GetGlobalCurrency(s.currency.c_str());
  foundation::GetGlobalDecimalSeparator(s.decimalSeparator.c_str());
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
