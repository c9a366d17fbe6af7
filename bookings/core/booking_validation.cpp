/*
 * Takes a booking entry through a fixed series of checks, each of which returns a refusal or lets
 * the next one run. The order matters: settings are refreshed first, locks are tested before an
 * account may be created, and the later account checks need the resolved number. The entry is
 * changed in place, so values settled by early checks remain when a later one refuses.
 * CollectDocumentNumbers serves both the duplicate check and the proposal of the next number, and
 * both treat an incomplete read as a failure, not as an empty book.
 */
#include "bookings/core/booking_validation.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_numbers.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "data/vat_rate.h"
#include "foundation/text_lookup.h"

namespace bookings {
namespace {

constexpr unsigned kTextZeroAmount = 154;
constexpr unsigned kTextBadVatRate = 155;
constexpr unsigned kTextBadDate = 156;
constexpr unsigned kTextSameAccount = 157;
constexpr unsigned kTextIncomeOnExpenseAccount = 294;
constexpr unsigned kTextExpenseOnIncomeAccount = 295;
constexpr unsigned kTextPeriodLocked = 355;
constexpr unsigned kTextUnbookedBankItems = 368;
constexpr unsigned kTextChooseEuCountry = 453;
constexpr unsigned kTextFutureDate = 502;

// The message is the plain translated text; a caller whose text has a placeholder must format it
// over the result, as CheckLocks does.
ValidationResult Refuse(unsigned textId, unsigned style, int focusId) {
  ValidationResult result;
  result.textId = textId;
  result.style = style;
  result.message = foundation::ConstructTranslatedString(textId);
  result.focusId = focusId;
  return result;
}

// A refusal without a text, for when the user has declined a question or has already been told the
// reason.
ValidationResult Stay(int focusId = 0) {
  ValidationResult result;
  result.focusId = focusId;
  return result;
}

// Only differences between two results matter; they count months across a change of year: December
// 2025 is 24312 and January 2026 is 24313, one apart.
int MonthIndex(const foundation::CDate& date) { return date.GetYear() * 12 + date.GetMonth(); }

bool InNumberingPeriod(int32_t scope, const foundation::CDate& a, const foundation::CDate& b) {
  switch (scope) {
    case 0:
      return true;
    case 1:
      return a.GetYear() == b.GetYear();
    case 2:
      return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth();
    default:
      return false;
  }
}

// The booking account the lock applies to: the one the dialog resolved, else
// the number typed in the account text (the account itself is resolved
// after the lock step).
int32_t TypedAccountNumber(const BookingEntry& entry) {
  if (entry.bookingAccount > 0 || entry.accountText.empty()) return entry.bookingAccount;
  // Parsed from a copy, so that the entry's text reaches ResolveAccount as it was typed.
  std::string text = entry.accountText;
  int32_t number = 0;
  int32_t rate = 0;
  std::string standardText;
  data::ParseAccountEntryText(text, number, rate, standardText, -1);
  return number > 0 ? number : 0;
}

// The lock step: refuses a booking on or before its lock date; in month-end
// closing mode a booking two or more months after the lock date first asks
// to lock the previous month; a booking on the cash account notes the moved
// cash lock date in `entry` while the daily cash lock runs.
bool CheckLocks(BookingEntry& entry, IValidationQuestions& questions, ValidationResult& refusal) {
  // An empty date cannot be compared with a lock; it passes here and is refused later by
  // DateInRange.
  if (entry.date.IsEmpty()) return true;
  data::COptionCache& options = data::GetOptionCache();
  const int32_t bookingAccount = TypedAccountNumber(entry);
  const foundation::CDate lock =
      options.GetLockDateForAccounts(entry.financeAccount, bookingAccount);
  if (lock.IsEmpty()) return true;
  // The lock day itself is locked: with a lock on 31 January a booking of that day is refused and
  // one of 1 February passes.
  if (!(entry.date > lock)) {
    refusal = Refuse(kTextPeriodLocked, kStyleWarning, 0);
    foundation::FormatTranslatedString(refusal.message, kTextPeriodLocked, lock.Format());
    return false;
  }
  // With a lock on 31 January a booking in February is 1 month on and asks nothing; one on 5 March
  // is 2 months on and offers the last day of February as the new lock.
  if (options.GetInt(data::kOptLockMode, 0) == 1 && MonthIndex(entry.date) - MonthIndex(lock) > 1) {
    const foundation::CDate newLock = LastDayOfPreviousMonth(entry.date);
    if (!questions.ConfirmMonthLock(newLock)) {
      refusal = Stay();
      return false;
    }
    // The second question comes up only when unbooked bank items exist up to the new lock date.
    // Both questions come before the lock is stored, so declining either leaves it unchanged.
    if (!questions.NoUnbookedBankItemsUntil(newLock) &&
        questions.Ask(kTextUnbookedBankItems, kStyleOkCancelWarningDefCancel) != kAnswerOk) {
      refusal = Stay();
      return false;
    }
    // Another program may have locked further meanwhile: never back.
    if (!data::MovePeriodLockTo(newLock)) {
      refusal = Stay();
      return false;
    }
  }
  const int32_t cash = options.GetInt(data::kOptCashAccount, 0);
  if (!data::GetSettingYmdDate(data::kOptCashLockStart).IsEmpty() && cash != 0 &&
      bookingAccount == cash) {
    // The day before the booking, so that the booking's own day stays open: a booking on 5 March
    // proposes 4 March. It is handed out only if it is later than the stored date, so an older
    // booking does not move the lock back.
    foundation::CDate dayBefore = entry.date;
    dayBefore.AddDays(-1);
    const foundation::CDate current = data::GetSettingYmdDate(data::kOptCashLockedUntil);
    if (current.IsEmpty() || dayBefore > current) entry.cashLockUntil = dayBefore;
  }
  return true;
}

// Emptiness and validity come first, so that only a real date is compared as a yyyymmdd number,
// which orders like the calendar. Both limits are included.
bool DateInRange(const foundation::CDate& date) {
  if (date.IsEmpty() || !date.IsValid()) return false;
  const int ymd = date.GetYmdValue();
  return ymd >= 19900101 && ymd <= 20991231;
}

}  // namespace

// Stepping back from the first of the month leaves month lengths and the change of year to CDate:
// 5 March 2024 gives 29 February 2024, and a January date gives 31 December of the year before.
foundation::CDate LastDayOfPreviousMonth(const foundation::CDate& date) {
  foundation::CDate first(1, date.GetMonth(), date.GetYear());
  first.AddDays(-1);
  return first;
}

std::optional<std::vector<int32_t>> CollectDocumentNumbers(const foundation::CDate& date,
                                                           int32_t financeAccount,
                                                           int32_t recordId) {
  std::vector<int32_t> numbers;
  if (date.IsEmpty()) return numbers;
  const int32_t scope = data::GetOptionCache().GetInt(data::kOptDocumentNumbering, 1);
  if (scope < 0 || scope > 2) return numbers;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    // A number of 0 or less means that the booking has none, so it takes up nothing.
    if (booking.m_documentNumber <= 0) continue;
    if (booking.m_financeAccount != financeAccount && booking.m_bookingAccount != financeAccount)
      continue;
    // The booking being edited must not collide with its own stored number; recordId 0 is a new
    // booking, with nothing to leave out.
    if (recordId != 0 && booking.GetRecordId() == recordId) continue;
    if (!InNumberingPeriod(scope, booking.m_date, date)) continue;
    numbers.push_back(booking.m_documentNumber);
  }
  // ReadNext also ends the loop when reading fails, so the walk is checked before the list may
  // count as complete.
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  return numbers;
}

int32_t NextDocumentNumber(const foundation::CDate& date, int32_t financeAccount,
                           int32_t recordId) {
  const std::optional<std::vector<int32_t>> collected =
      CollectDocumentNumbers(date, financeAccount, recordId);
  if (!collected) return 0;
  const std::vector<int32_t>& numbers = *collected;
  const int32_t highest = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
  // The limit is tested before adding, so that highest + 1 cannot overflow: 41 gives 42, an empty
  // list gives 1, and at the top of the range the result stays at INT32_MAX.
  return highest >= INT32_MAX - 1 ? INT32_MAX : std::max(highest + 1, 1);
}

ValidationResult ValidateBooking(BookingEntry& entry, IValidationQuestions& questions,
                                 const foundation::CDate& today) {
  // The lock, the cash account and the use of VAT as the book holds them
  // now: another program may have changed them since this one read them.
  if (!data::SettingsAsTheBookHoldsThem()) return Stay();
  data::COptionCache& options = data::GetOptionCache();
  ValidationResult refusal;
  // Cleared on each run, so that a date from an earlier refused attempt is not stored with this
  // one.
  entry.cashLockUntil = foundation::CDate();
  // Must run before the account step: ResolveAccount may create an account, which a booking
  // refused by a lock should not leave behind. It also still reads the bookingAccount that is
  // reset just below.
  if (!CheckLocks(entry, questions, refusal)) return refusal;

  // The booking account, found or created.
  entry.bookingAccount = 0;
  // An empty account text is allowed: bookingAccount stays 0 and the account checks further down
  // are skipped.
  if (!entry.accountText.empty()) {
    int32_t number = 0;
    const int32_t kind = entry.expense ? data::kKindExpense : data::kKindIncome;
    if (!questions.ResolveAccount(entry.accountText, number, kind) || number <= 0) {
      return Stay(kIdBookingAccount);
    }
    entry.bookingAccount = number;
  }

  // Set before the range check, so that a rate left in the entry is not tested when the book uses
  // no VAT.
  if (options.GetInt(data::kOptUsesVat, 1) == 0) entry.vatRate = 0;
  if (entry.vatRate < data::kMinVatRate || entry.vatRate > data::kMaxVatRate) {
    return Refuse(kTextBadVatRate, kStyleWarning, kIdBookingVat);
  }

  if (!DateInRange(entry.date)) return Refuse(kTextBadDate, kStyleInformation, kIdBookingDate);

  const int32_t cash = options.GetInt(data::kOptCashAccount, 0);
  if (entry.date > today && cash != 0 && entry.financeAccount == cash &&
      !data::GetSettingYmdDate(data::kOptCashLockStart).IsEmpty()) {
    return Refuse(kTextFutureDate, kStyleInformation, kIdBookingDate);
  }

  if (entry.bookingAccount > 0 && entry.bookingAccount == entry.financeAccount) {
    return Refuse(kTextSameAccount, kStyleWarning, kIdBookingAccount);
  }

  entry.renumber = false;
  // An edited booking that keeps its number is not checked, so a duplicate accepted earlier does
  // not raise the question again. A new booking is checked whenever it has a number.
  if (entry.documentNumber > 0 &&
      (entry.recordId == 0 || entry.documentNumber != entry.openedDocumentNumber)) {
    const std::optional<std::vector<int32_t>> used =
        CollectDocumentNumbers(entry.date, entry.financeAccount, entry.recordId);
    // Whether the number is taken cannot be decided from part of the book:
    // the booking is not stored (the user was told why).
    if (!used) return Stay(kIdBookingNumber);
    const bool taken = std::find(used->begin(), used->end(), entry.documentNumber) != used->end();
    // A positive splitRemainder lets a number that is already taken pass without a question.
    if (taken && entry.splitRemainder <= 0) {
      const int answer = questions.AskDuplicateNumber();
      if (answer == 0) return Stay(kIdBookingNumber);
      entry.renumber = answer == 2;
      if (entry.renumber) {
        // No number follows the highest one: a booking holding it cannot
        // make room, so nothing is stored that would have to raise it.
        const std::optional<std::vector<data::CBuchung>> later =
            data::BookingsToRaise(entry.date, entry.documentNumber, entry.recordId);
        if (!later) return Stay(kIdBookingNumber);
        if (const data::CBuchung* atLimit = data::BookingAtNumberLimit(*later)) {
          ValidationResult result = Stay(kIdBookingNumber);
          // Filled by hand instead of through Refuse, because the message is built from the
          // booking that holds the highest number.
          result.textId = data::kNumberAtLimitMessage;
          result.style = kStyleWarning;
          result.message = data::NumberAtLimitMessage(*atLimit, data::kBookingNotStoredYet);
          return result;
        }
      }
    }
  }

  if (entry.amount == 0 && questions.Ask(kTextZeroAmount, kStyleOkCancelInformation) != kAnswerOk) {
    return Stay(kIdBookingAmount);
  }

  if (entry.bookingAccount > 0) {
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByNumber(entry.bookingAccount);
    if (index >= 0) {
      // Held as a copy, so the account's values stay readable whatever the questions below do to
      // the cache.
      const data::CAccountCacheEntry account = cache.GetAt(index);
      const int32_t expected = entry.expense ? data::kKindExpense : data::kKindIncome;
      // A finance account takes both types. Any other mismatch is only a question, which the user
      // may confirm.
      if (account.kind != data::kKindFinance && account.kind != expected) {
        const unsigned text =
            entry.expense ? kTextExpenseOnIncomeAccount : kTextIncomeOnExpenseAccount;
        if (questions.Ask(text, kStyleOkCancelQuestion) != kAnswerOk) return Stay();
      }
      if (account.taxFreeEu != 0 && data::ExtractIdFromBookingText(entry.text).empty()) {
        std::string id;
        if (!questions.AskVatId(entry.bookingAccount, id)) return Stay();
        if (!id.empty()) {
          // The id goes on a line of its own because BuildCardBodyText recognises it only at the
          // start of a line: "Rent" with the id DE123 becomes "Rent\r\nID:DE123". An empty answer
          // is accepted and leaves the text alone.
          if (!entry.text.empty()) entry.text += "\r\n";
          entry.text += "ID:" + id;
        }
      }
      if (account.euCountryVat != 0) {
        if (entry.euCountry < 0) return Refuse(kTextChooseEuCountry, kStyleInformation, 0);
      } else {
        // Drops a country left over from an account chosen before, so that it is not kept with an
        // account that needs none.
        entry.euCountry = -1;
      }
    } else {
      entry.euCountry = -1;
    }
  }

  ValidationResult accepted;
  accepted.accepted = true;
  return accepted;
}

// Searches from the end for the last pair of quotes; a text with fewer than two comes back
// unchanged. The test for close == 0 keeps close - 1 from wrapping round.
std::string DateHelpInDateFormat(std::string text) {
  const size_t close = text.rfind('\'');
  const size_t open =
      close == std::string::npos || close == 0 ? std::string::npos : text.rfind('\'', close - 1);
  if (open == std::string::npos) return text;
  foundation::CDate today;
  today.SetToday();
  // Day 11 and month 3 differ, so the formatted text reveals which of them the format puts first.
  const foundation::CDate example(11, 3, today.IsEmpty() ? 2000 : today.GetYear());
  // The whole date shows the format's order and separator: "11.03.2026",
  // "03/11/2026", "2026-03-11".
  const std::string whole = example.Format();
  std::string shown = whole;
  // The fifth character tells the formats apart: "11.03.2026" and "03/11/2026" have a digit there,
  // "2026-03-11" has its separator and is shown whole. In the first two the third character is the
  // separator, giving "11.3" and "3/11".
  if (std::isdigit(static_cast<unsigned char>(whole[4]))) {
    const char separator = whole[2];
    shown = whole.rfind("11", 0) == 0 ? std::string("11") + separator + "3"
                                      : std::string("3") + separator + "11";
  }
  // Only the piece between the quotes is replaced; the quotes themselves stay.
  return text.replace(open + 1, close - open - 1, shown);
}

}  // namespace bookings
