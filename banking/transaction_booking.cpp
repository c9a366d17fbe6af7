#include "banking/transaction_booking.h"

#include <algorithm>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/collective_summary.h"
#include "banking/record_reapply.h"
#include "banking/rule_booking.h"
#include "banking/rule_engine.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/booking_dialogs.h"
#include "data/booking_lock.h"
#include "data/booking_operations.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "data/vat_rate.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"

namespace banking {
namespace {

constexpr unsigned kMsgAmountTooHigh = 226;
constexpr unsigned kMsgBookedByRules = 251;
constexpr unsigned kMsgNothingRecognised = 252;
constexpr unsigned kMsgRecognisedLocked = 369;
constexpr unsigned kMsgCollectiveLocked = 371;
constexpr unsigned kMsgBookingsFailed = 5700;
constexpr unsigned kMsgBookingsKept = 5708;
constexpr unsigned kMsgOneBookedByRule = 5721;
constexpr unsigned kMsgOneBookingFailed = 5722;
constexpr unsigned kMsgOneBookingKept = 5723;
constexpr unsigned kMsgOneBookedElsewhere = 29163;
constexpr unsigned kMsgBookedElsewhere = 29164;
constexpr unsigned kMsgOneDeletedElsewhere = 29165;
constexpr unsigned kMsgDeletedElsewhere = 29166;
constexpr unsigned kMsgRefusedRates = 33167;
constexpr unsigned kTextRateOfRule = 33168;
constexpr unsigned kTextRateForAccount = 33169;
// Transactions a message names one by one; more are cut to "...".
constexpr size_t kListedTransactions = 10;

using foundation::kMbIconInformation;
using foundation::kMbIconWarning;
using foundation::kMbYesNo;
constexpr int kIdYes = 6;

constexpr size_t kPurposePatternLength = 54;

int64_t Magnitude(int64_t amount) { return amount < 0 ? -amount : amount; }

bool IsBooked(const CBankingItem& item) { return item.m_flags[kItemFlagBooked] != 0; }

void AppendBookingAccount(CBankingItem& item, int32_t account) {
  if (account <= 0) return;
  if (!item.m_bookingAccounts.empty()) item.m_bookingAccounts += ",";
  item.m_bookingAccounts += data::FormatAccountNumber(account);
}

// Booked sums are 32-bit cents; a sum beyond that range cannot be kept.
bool FitsCents(int64_t amount) { return amount >= INT32_MIN && amount <= INT32_MAX; }

int32_t ToCents(int64_t amount) {
  return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
}

// True, after telling the user why, when the walk of `record` that just
// ended could not read the whole book (another program held it).
bool WalkFailed(const data::CVarData& record) { return !data::WalkWasWhole(record); }

// Message 5708 for `count` bookings that stayed stored although their
// transaction stays open.
void ShowKeptBookingsMessage(int count) {
  if (count <= 0) return;
  std::string text;
  foundation::FormatTranslatedString(text, count == 1 ? kMsgOneBookingKept : kMsgBookingsKept,
                                     count);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

// True when `a` stands for booking as `b` does: the same amounts, the same
// booked part and still open.
bool SameBookingState(const CBankingItem& a, const CBankingItem& b) {
  return a.m_amount == b.m_amount && a.m_fee == b.m_fee &&
         a.m_originalAmount == b.m_originalAmount &&
         a.m_compensationAmount == b.m_compensationAmount && a.m_bookedSum == b.m_bookedSum &&
         a.m_bookingAccounts == b.m_bookingAccounts && IsBooked(a) == IsBooked(b);
}

// Notes `item` as left open because a booking of it would carry `rate`,
// which `source` (text 33168 or 33169 with the rate and `from`) names.
void NoteRefusedRate(const CBankingItem& item, int32_t rate, unsigned source,
                     const std::string& from, BankBookingCount& count) {
  std::string where;
  foundation::FormatTranslatedString(where, source, data::VatRateText(rate), from);
  count.refusedRates.push_back(foundation::EscapeMarkup(DescribeTransaction(item) + ": " + where));
}

// Notes `item` as booked (or taken off the new ones) by another program.
void NoteBookedElsewhere(const CBankingItem& item, BankBookingCount& count) {
  count.bookedElsewhere.push_back(foundation::EscapeMarkup(DescribeTransaction(item)));
}

// The number of distinct ids of `ids` beyond the `found` of them a walk
// met: the transactions another program deleted meanwhile.
int CountGone(const std::vector<int32_t>& ids, int found) {
  std::vector<int32_t> distinct = ids;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return std::max(0, static_cast<int>(distinct.size()) - found);
}

// Writes `item` (as the walk read it) booked as `booked` (its booked sum,
// booking accounts and booked flag) with the bookings `stored` for it. A
// transaction another program saved meanwhile is loaded again and booked
// the same way when it still stands as the walk read it (the other program
// changed something else, say its recognised rule). Otherwise the bookings
// are taken back (the transaction would not count them, and its next
// booking would book the amount again), and `count` notes why: another
// program booked it (or took it off the new ones) or deleted it, or the
// write failed; bookings that cannot be taken back are counted kept.
bool StoreBookedTransaction(CBankingItem& item, const CBankingItem& booked,
                            std::vector<data::CBuchung>& stored, BankBookingCount& count) {
  const CBankingItem walked = item;
  const auto book = [&] {
    if (!SameBookingState(item, walked)) return false;
    item.m_bookedSum = booked.m_bookedSum;
    item.m_bookingAccounts = booked.m_bookingAccounts;
    item.m_flags[kItemFlagBooked] = 1;
    return true;
  };
  const ReapplyResult result = UpdateReapplying(item, book);
  if (result == ReapplyResult::kWritten) return true;
  count.kept += static_cast<int>(TakeBackBookings(std::move(stored)).size());
  if (result == ReapplyResult::kSettled && IsBooked(item)) {
    NoteBookedElsewhere(item, count);
  } else if (result == ReapplyResult::kGone) {
    ++count.gone;
  } else {
    ++count.failed;
    count.failedIds.push_back(item.GetRecordId());
  }
  return false;
}

// The payer and the purpose of a collective booking as chosen.
std::string CollectiveText(const CBankingItem& item, const CollectiveBookingChoice& choice) {
  std::string text;
  if (choice.takePayer) text = item.m_counterpartyName;
  if (choice.takePurpose) {
    if (!text.empty()) text += "\r\n";
    text += item.m_purpose;
  }
  return text;
}

bool InsertBooking(data::CBuchung& booking) { return data::GetBookStore().InsertRecord(booking); }

// "%s %04d" of message 369 or 371: the lock date's month name and year.
void ShowLockMessage(unsigned id, unsigned flags, const foundation::CDate& lockDate) {
  std::string text;
  foundation::FormatTranslatedString(text, id, lockDate.GetMonthName(), lockDate.GetYear());
  foundation::UserInterface().ShowMessage(text, flags);
}

// The banking lock date as the book holds it under `settings`, noted in
// `count`; false, with the read failed, when the settings could not be
// held or read (the user was told why): nothing is booked.
bool ReadHeldLock(const data::SettingsHold& settings, BankBookingCount& count) {
  if (!settings.Held()) {
    count.readFailed = true;
    return false;
  }
  count.lockDate = GetBankingLockDate();
  return true;
}

// True when one of `bookings` (those of one transaction) is locked as the
// book holds the lock under the caller's hold; with the period lock checked
// by the transaction's date before, that is the daily cash lock of a booking
// on the cash account. The transaction is then counted as left for it.
bool LeftForTheCashLock(const std::vector<data::CBuchung>& bookings, BankBookingCount& count) {
  for (const data::CBuchung& booking : bookings) {
    const foundation::CDate lockDate = data::GetBookingLockDate(booking);
    if (lockDate.IsEmpty()) continue;
    ++count.cashLocked;
    count.cashLockDate = lockDate;
    return true;
  }
  return false;
}

// Sets and clears the booking dialog's bank-entry flag around the passes.
class BankEntryScope {
 public:
  BankEntryScope() { data::SetBankEntryFlag(1); }
  ~BankEntryScope() { data::SetBankEntryFlag(0); }
  BankEntryScope(const BankEntryScope&) = delete;
  BankEntryScope& operator=(const BankEntryScope&) = delete;
};

}  // namespace

foundation::CDate GetBankingLockDate() {
  const data::COptionCache& options = data::GetOptionCache();
  if (options.GetInt(data::kOptLockMode, 0) == 0) return {};
  return options.GetLockedUntilDate();
}

bool IsLockedForBanking(const foundation::CDate& date, const foundation::CDate& lockDate) {
  return lockDate.GetStoredDay() >= 1 && !(date > lockDate);
}

// --- Manual booking ---------------------------------------------------------

int32_t GetRemainingAmount(const CBankingItem& item) {
  int64_t remaining = int64_t{item.m_amount} - item.m_bookedSum;
  if (remaining < 0 && remaining == item.m_amount && item.m_compensationAmount != 0 &&
      Magnitude(item.m_amount) ==
          int64_t{item.m_compensationAmount} + int64_t{item.m_originalAmount}) {
    remaining = -Magnitude(item.m_originalAmount);
  }
  if (remaining == 0 && item.m_fee != 0) remaining = item.m_fee;
  return static_cast<int32_t>(std::clamp<int64_t>(remaining, INT32_MIN, INT32_MAX));
}

void ProposeManualBooking(const CBankingKonto& bankAccount, const CBankingItem& item,
                          const ManualBookingPasses& passes, data::CBuchung& booking) {
  booking.Reset();
  booking.m_createRule = passes.recognise;
  booking.m_financeAccount = bankAccount.m_bookingAccount;
  booking.m_amount = GetRemainingAmount(item);
  booking.m_text = item.m_counterpartyName;
  if (!booking.m_text.empty()) booking.m_text += "\r\n";
  booking.m_text += GetRulePurpose(item);
  booking.m_date = item.m_date;
  booking.m_bankItemId = item.GetRecordId();
}

void NotePassResult(const CBankingItem& item, const data::CBuchung& booking,
                    ManualBookingPasses& passes) {
  if (passes.account1 == 0) {
    passes.account1 = booking.m_bookingAccount;
  } else if (item.m_fee != 0 || item.m_compensationAmount != 0) {
    passes.account2 = booking.m_bookingAccount;
  }
  if (passes.euCountry == -1 && booking.m_euCountry != -1) passes.euCountry = booking.m_euCountry;
  passes.recognise = booking.m_createRule;
}

bool ExceedsTransactionAmount(const CBankingItem& item, const data::CBuchung& booking) {
  return Magnitude(int64_t{item.m_bookedSum} + booking.m_amount) > Magnitude(item.m_amount);
}

PassStoreResult StoreManualBooking(CBankingItem& item, data::CBuchung& booking) {
  if (booking.m_amount == 0) {
    data::SettleDocumentChange(booking, false);
    return PassStoreResult::kRefused;
  }
  data::CVarBase& store = data::GetBookStore();
  // Notes why a write failed and tells the user once, on leaving.
  data::StoreWriteFailures failure(store);
  const int64_t bookedSum = int64_t{item.m_bookedSum} + booking.m_amount;
  if (!FitsCents(bookedSum)) {
    data::SettleDocumentChange(booking, false);
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(data::kStoreWriteFailedMessage), kMbIconWarning);
    return PassStoreResult::kRefused;
  }
  // The dialog's document and cash-lock changes follow the booking: kept
  // when it stays stored, undone when it does not. The lock as the book
  // holds it now stays so until the pass is written: one another program
  // switched on since the dialog checked the booking refuses it. The
  // accounts it is put on stay while it is written; one another program
  // deleted or renumbered since the dialog checked the booking refuses it
  // (`accounts` tells).
  data::SettingsHold settings(data::SettingsUseForWriteOf(booking));
  if (!data::HoldSettingsForWriteOf(settings, booking) || data::IsLocked(booking)) {
    data::SettleDocumentChange(booking, false);
    return PassStoreResult::kRefused;
  }
  data::BookingAccountHolds accounts;
  if (!accounts.AdmitWrite(booking) || !failure.Check(InsertBooking(booking))) {
    data::SettleDocumentChange(booking, false);
    return PassStoreResult::kRefused;
  }
  accounts.Finish();
  const CBankingItem before = item;
  // The pass books the transaction as the dialog proposed it. A version
  // another program saved meanwhile is only looked at, never booked over:
  // its booked part may differ from the one the amount was proposed for.
  bool proposed = false;
  const auto book = [&] {
    if (proposed) return false;
    proposed = true;
    item.m_bookedSum = static_cast<int32_t>(bookedSum);
    AppendBookingAccount(item, booking.m_bookingAccount);
    if (bookedSum == int64_t{item.m_amount} + item.m_fee) item.m_flags[kItemFlagBooked] = 1;
    return true;
  };
  const ReapplyResult result = UpdateReapplying(item, book);
  if (result == ReapplyResult::kWritten) {
    data::SettleDocumentChange(booking, true);
    data::SetBookChanged();
    return PassStoreResult::kStored;
  }
  // Another program booked it (or took it off the new ones) or deleted it:
  // that is what happened, nothing failed and nothing is to be repeated.
  BankBookingCount elsewhere;
  if (result == ReapplyResult::kSettled && IsBooked(item)) {
    NoteBookedElsewhere(item, elsewhere);
  } else if (result == ReapplyResult::kGone) {
    elsewhere.gone = 1;
  } else {
    if (result == ReapplyResult::kFailed) failure.Check(false);  // notes why
    item = before;
  }
  // The transaction stays as stored, and so must its bookings: it would not
  // count this one, and its next booking would book the amount again.
  const std::vector<data::CBuchung> kept = TakeBackBookings({booking});
  data::SettleDocumentChange(booking, !kept.empty());
  if (!kept.empty()) data::SetBookChanged();
  if (elsewhere.NotBookedHere()) {
    ShowNotBookedHereMessage(elsewhere);
    ShowKeptBookingsMessage(static_cast<int>(kept.size()));
    return PassStoreResult::kNotBookedHere;
  }
  if (result == ReapplyResult::kSettled) {
    // Another program changed it otherwise (its booked part, say): the
    // pass was proposed for the version before and is refused.
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(data::kStoreWriteConflictMessage), kMbIconWarning);
  }
  failure.Show();
  ShowKeptBookingsMessage(static_cast<int>(kept.size()));
  return PassStoreResult::kFailed;
}

ManualBookingResult BookTransactionManually(const CBankingKonto& bankAccount, CBankingItem& item,
                                            const EditBookingFunction& edit,
                                            ManualBookingPasses& passes) {
  if (IsBooked(item)) {
    // Another program booked it since the list showed it.
    BankBookingCount elsewhere;
    NoteBookedElsewhere(item, elsewhere);
    ShowNotBookedHereMessage(elsewhere);
    return ManualBookingResult::kNotBookedHere;
  }
  BankEntryScope bankEntry;
  while (!IsBooked(item)) {
    data::CBuchung booking;
    ProposeManualBooking(bankAccount, item, passes, booking);
    bool failed = false;
    bool elsewhere = false;
    // OK in the dialog: the pass ends (true) once its booking is stored, or
    // declined or of amount 0 (nothing stored; the next pass proposes the
    // same); a write refused with nothing written keeps the dialog open.
    const auto store = [&](data::CBuchung& typed) {
      ManualBookingPasses noted = passes;
      NotePassResult(item, typed, noted);
      bool declined = false;
      if (ExceedsTransactionAmount(item, typed)) {
        const int answer = foundation::UserInterface().ShowMessage(
            foundation::ConstructTranslatedString(kMsgAmountTooHigh), kMbYesNo);
        declined = answer != kIdYes;
      }
      if (declined || typed.m_amount == 0) {
        data::SettleDocumentChange(typed, false);
      } else {
        const PassStoreResult result = StoreManualBooking(item, typed);
        if (result == PassStoreResult::kRefused) return false;
        failed = result == PassStoreResult::kFailed;
        elsewhere = result == PassStoreResult::kNotBookedHere;
      }
      passes = noted;
      return true;
    };
    if (!edit(booking, store)) return ManualBookingResult::kCancelled;
    if (failed) return ManualBookingResult::kFailed;
    if (elsewhere) return ManualBookingResult::kNotBookedHere;
  }
  return ManualBookingResult::kBooked;
}

std::string MakePurposePattern(const std::string& purpose) {
  std::string text;
  text.reserve(purpose.size());
  for (char c : purpose) {
    if (c == '\r') continue;
    text.push_back(c == '\n' ? ' ' : c);
  }
  text.resize(platform::OffsetOfCodePoint(text, kPurposePatternLength));
  return text;
}

CRegel BuildRuleAfterManualBooking(const CBankingItem& item, const ManualBookingPasses& passes) {
  CRegel rule;
  rule.m_bankAccountId = item.m_bankAccountId;
  rule.SetPayerText(item.m_counterpartyName);
  rule.SetPurposePattern(MakePurposePattern(GetRulePurpose(item)));
  rule.m_amount = static_cast<int32_t>(std::min<int64_t>(Magnitude(item.m_amount), INT32_MAX));
  rule.m_signFilter = item.m_amount <= 0 ? kSignExpenses : kSignIncomes;
  rule.m_bookingMethod = passes.account2 != 0 ? kMethodAmountAndFee : kMethodAmount;
  rule.m_bookingAccount1 = passes.account1;
  rule.m_bookingAccount2 = passes.account2;
  rule.m_textMode1 = kTextPayer;
  rule.m_textMode2 = kTextPayer;
  if (item.m_flags[kItemFlagSepa] != 0 && !item.m_sepaPurpose.empty()) {
    rule.SetCreditorText(item.m_creditorId);
    rule.SetMandateText(item.m_mandateReference);
  }
  data::CAccountCache& accounts = data::GetAccountCache();
  if (passes.account1 > 0) {
    const int index = accounts.FindByNumber(passes.account1);
    if (index >= 0) {
      const data::CAccountCacheEntry& entry = accounts.GetAt(index);
      if (passes.euCountry != -1 && entry.euCountryVat != 0) {
        data::EuLandArray& countries = data::GetEuLandArray();
        if (countries.GetCount() == 0) countries.Load();
        const data::EuItem& country = countries.GetById(passes.euCountry);
        rule.m_euCountry = passes.euCountry;
        rule.m_vatRate1 = entry.euRateChoice == 1 ? country.reducedRate : country.normalRate;
      } else {
        rule.m_vatRate1 = entry.vatRate;
      }
    }
  }
  if (passes.account2 > 0) {
    const int index = accounts.FindByNumber(passes.account2);
    if (index >= 0) rule.m_vatRate2 = accounts.GetAt(index).vatRate;
  }
  return rule;
}

CRegel BuildRuleFromTransaction(const CBankingItem& item) {
  CRegel rule;
  rule.SetPayerText(item.m_counterpartyName);
  rule.m_amount = static_cast<int32_t>(std::min<int64_t>(Magnitude(item.m_amount), INT32_MAX));
  rule.m_bankAccountId = item.m_bankAccountId;
  rule.SetPurposePattern(MakePurposePattern(GetRulePurpose(item)));
  rule.m_textMode1 = kTextPayer;
  rule.m_textMode2 = kTextPayer;
  rule.m_bookingMethod =
      item.m_fee != 0 || item.m_compensationAmount != 0 ? kMethodAmountAndFee : kMethodAmount;
  rule.SetCreditorText(item.m_creditorId);
  rule.SetMandateText(item.m_mandateReference);
  return rule;
}

// --- Collective booking -------------------------------------------------------

BankBookingCount BookTransactionsCollectively(const CBankingKonto& bankAccount,
                                              const std::vector<int32_t>& ids,
                                              const CollectiveBookingChoice& choice) {
  BankBookingCount count;
  // The lock as the book holds it, held while the transactions are booked.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!ReadHeldLock(settings, count)) return count;
  const foundation::CDate lockDate = count.lockDate;
  // The accounts the bookings are put on, each held from its first booking
  // on: a transaction whose account another program deleted or renumbered
  // stays open (named by `accounts`).
  data::BookingAccountHolds accounts;
  // The marked transactions are gathered in one whole walk before any is
  // booked: a walk cut short books part of them.
  // A marked one another program booked since the list showed it is named,
  // one it deleted counted: neither is booked here.
  std::vector<CBankingItem> marked;
  BankBookingCount elsewhere;
  int found = 0;
  CBankingItem open;
  while (open.ReadNext()) {
    if (open.m_bankAccountId != bankAccount.GetRecordId()) continue;
    if (std::find(ids.begin(), ids.end(), open.GetRecordId()) == ids.end()) continue;
    ++found;
    if (IsBooked(open)) {
      NoteBookedElsewhere(open, elsewhere);
    } else {
      marked.push_back(open);
    }
  }
  if (WalkFailed(open)) {
    count.readFailed = true;
    return count;
  }
  count.bookedElsewhere = std::move(elsewhere.bookedElsewhere);
  count.gone = CountGone(ids, found);
  for (CBankingItem& item : marked) {
    if (IsLockedForBanking(item.m_date, lockDate)) {
      ++count.skipped;
      continue;
    }
    // What the hand bookings of the transaction left open; the rest of a
    // partly booked one is booked, never its whole amount again.
    const CollectiveParts open = OpenCollectiveParts(item);
    // A rate no VAT rate can be books no part of the transaction.
    bool rated = true;
    for (const bool isFee : {false, true}) {
      const int32_t rate = isFee ? choice.feeVatRate : choice.amountVatRate;
      if ((isFee ? open.fee : open.amount) == 0 || data::IsVatRate(rate) || !rated) continue;
      const int32_t account = isFee ? choice.feeAccount : choice.amountAccount;
      NoteRefusedRate(item, rate, kTextRateForAccount, data::FormatAccountNumber(account), count);
      count.failedIds.push_back(item.GetRecordId());
      rated = false;
    }
    if (!rated) continue;
    std::vector<data::CBuchung> planned;
    for (const bool isFee : {false, true}) {
      const int32_t part = ToCents(isFee ? open.fee : open.amount);
      if (part == 0) continue;
      data::CBuchung& booking = planned.emplace_back();
      booking.m_financeAccount = bankAccount.m_bookingAccount;
      booking.m_bookingAccount = isFee ? choice.feeAccount : choice.amountAccount;
      booking.m_amount = part;
      booking.m_vatRate = isFee ? choice.feeVatRate : choice.amountVatRate;
      booking.m_text = CollectiveText(item, choice);
      booking.m_date = item.m_date;
      booking.m_bankItemId = item.GetRecordId();
      if (!isFee) booking.m_euCountry = choice.euCountry;
    }
    if (LeftForTheCashLock(planned, count)) continue;
    std::vector<data::CBuchung> stored;
    bool complete = true;
    for (data::CBuchung& booking : planned) {
      if (!accounts.AdmitWrite(booking) || !InsertBooking(booking)) {
        complete = false;
        break;
      }
      stored.push_back(booking);
    }
    if (!complete) {
      // The transaction is booked completely or not at all: what was stored
      // of it is taken back and it stays open for another try.
      count.kept += static_cast<int>(TakeBackBookings(std::move(stored)).size());
      ++count.failed;
      count.failedIds.push_back(item.GetRecordId());
      continue;
    }
    CBankingItem booked = item;
    for (const data::CBuchung& booking : stored) {
      AppendBookingAccount(booked, booking.m_bookingAccount);
    }
    booked.m_bookedSum = ToCents(int64_t{item.m_bookedSum} + open.amount + open.fee);
    if (StoreBookedTransaction(item, booked, stored, count)) {
      ++count.processed;
      data::SetBookChanged();
    }
  }
  return count;
}

void ShowCollectiveBookingMessage(const BankBookingCount& count) {
  ShowFailedBookingMessage(count);
  ShowNotBookedHereMessage(count);
  ShowRefusedRatesMessage(count);
  if (count.skipped > 0) ShowLockMessage(kMsgCollectiveLocked, kMbIconWarning, count.lockDate);
  if (count.cashLocked > 0) data::ShowBookingLockMessage(count.cashLockDate);
}

// --- Booking recognised transactions --------------------------------------

BankBookingCount BookRecognisedTransactions(const CBankingKonto& bankAccount,
                                            const std::vector<int32_t>& shown) {
  BankBookingCount count;
  data::CVarBase& store = data::GetBookStore();
  // The lock as the book holds it, held while the transactions are booked.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!ReadHeldLock(settings, count)) return count;
  const foundation::CDate lockDate = count.lockDate;
  // The accounts the rules book on, each held from its first booking on.
  data::BookingAccountHolds accounts(store);
  std::vector<CRegel> rules;
  CRegel rule;
  while (rule.ReadNext()) rules.push_back(rule);
  if (WalkFailed(rule)) {
    count.readFailed = true;
    return count;
  }
  std::vector<bool> used(rules.size(), false);

  // The recognised transactions are gathered in one whole walk before any
  // is booked: a walk cut short books part of them. One the user saw listed
  // as recognised that another program booked since is named, one it
  // deleted counted.
  std::vector<CBankingItem> recognised;
  BankBookingCount elsewhere;
  int found = 0;
  CBankingItem open;
  while (open.ReadNext()) {
    if (open.m_bankAccountId != bankAccount.GetRecordId()) continue;
    const bool listed = std::find(shown.begin(), shown.end(), open.GetRecordId()) != shown.end();
    if (listed) ++found;
    if (IsBooked(open)) {
      if (listed) NoteBookedElsewhere(open, elsewhere);
      continue;
    }
    if (open.m_ruleId != 0) recognised.push_back(open);
  }
  if (WalkFailed(open)) {
    count.readFailed = true;
    return count;
  }
  count.bookedElsewhere = std::move(elsewhere.bookedElsewhere);
  count.gone = CountGone(shown, found);
  for (CBankingItem& item : recognised) {
    if (IsLockedForBanking(item.m_date, lockDate)) {
      ++count.skipped;
      continue;
    }
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const CRegel& r) {
      return r.GetRecordId() == item.m_ruleId;
    });
    if (found == rules.end()) continue;
    const CRegel& byRule = *found;
    // A rule an earlier version stored with a rate no VAT rate can be books
    // nothing: the transaction stays open, named with the rate and the rule.
    std::vector<data::CBuchung> planned = byRule.BuildBookings(item);
    const auto unrated = std::find_if(planned.begin(), planned.end(), [](const data::CBuchung& b) {
      return !data::IsVatRate(b.m_vatRate);
    });
    if (unrated != planned.end()) {
      NoteRefusedRate(item, unrated->m_vatRate, kTextRateOfRule, byRule.m_name, count);
      continue;
    }
    for (data::CBuchung& booking : planned) booking.m_financeAccount = bankAccount.m_bookingAccount;
    if (LeftForTheCashLock(planned, count)) continue;
    std::vector<data::CBuchung> stored;
    if (!byRule.BookTransaction(bankAccount, item, accounts, &stored)) {
      // No booking of it is kept: the transaction stays open instead of
      // being shown as booked without (or with half of) its bookings.
      count.kept += static_cast<int>(stored.size());
      ++count.failed;
      count.failedIds.push_back(item.GetRecordId());
      continue;
    }
    CBankingItem booked = item;
    int64_t bookedSum = item.m_bookedSum;
    for (const data::CBuchung& booking : stored) bookedSum += booking.m_amount;
    if (item.m_bookedSum != 0) {
      // The hand bookings keep their accounts; the rest booking adds its own.
      for (const data::CBuchung& booking : stored) {
        AppendBookingAccount(booked, booking.m_bookingAccount);
      }
    } else {
      booked.m_bookingAccounts.clear();
      AppendBookingAccount(booked, byRule.m_bookingAccount1);
      if (byRule.m_bookingMethod > kMethodAmount) {
        AppendBookingAccount(booked, byRule.m_bookingAccount2);
      }
    }
    booked.m_bookedSum = ToCents(bookedSum);
    if (!StoreBookedTransaction(item, booked, stored, count)) continue;
    ++count.processed;
    used[static_cast<size_t>(found - rules.begin())] = true;
  }

  accounts.Finish();
  foundation::CDate today;
  today.SetToday();
  // The last-use date of a rule another program saved meanwhile goes onto
  // that version; one it deleted needs none.
  data::StoreWriteFailures ruleFailures(store);
  auto setUsed = [&today](CRegel& rule) {
    rule.SetLastUsedDate(today);
    return true;
  };
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!used[i]) continue;
    ruleFailures.Check(data::ChangeRecord(rules[i], setUsed) != data::ChangeOutcome::kFailed);
  }
  if (count.processed > 0) data::SetBookChanged();
  return count;
}

void ShowRecognisedBookingMessages(const BankBookingCount& count) {
  if (count.processed == 0 && count.skipped == 0 && count.cashLocked == 0 && count.failed == 0 &&
      !count.readFailed && !count.NotBookedHere() && count.refusedRates.empty()) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kMsgNothingRecognised), kMbIconInformation);
    return;
  }
  if (count.processed > 0) {
    std::string text;
    foundation::FormatTranslatedString(
        text, count.processed == 1 ? kMsgOneBookedByRule : kMsgBookedByRules, count.processed);
    foundation::UserInterface().ShowMessage(text, kMbIconInformation);
  }
  ShowFailedBookingMessage(count);
  ShowNotBookedHereMessage(count);
  ShowRefusedRatesMessage(count);
  if (count.skipped > 0) {
    ShowLockMessage(kMsgRecognisedLocked, kMbIconInformation, count.lockDate);
  }
  if (count.cashLocked > 0) data::ShowBookingLockMessage(count.cashLockDate);
}

void ShowRefusedRatesMessage(const BankBookingCount& count) {
  if (count.refusedRates.empty()) return;
  std::string list;
  for (size_t i = 0; i < count.refusedRates.size() && i < kListedTransactions; ++i) {
    if (!list.empty()) list += "<br>";
    list += count.refusedRates[i];
  }
  if (count.refusedRates.size() > kListedTransactions) list += "<br>...";
  std::string text;
  foundation::FormatTranslatedString(text, kMsgRefusedRates, data::VatRateText(data::kMinVatRate),
                                     data::VatRateText(data::kMaxVatRate), list);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

void ShowFailedBookingMessage(const BankBookingCount& count) {
  if (count.failed > 0) {
    std::string text;
    foundation::FormatTranslatedString(
        text, count.failed == 1 ? kMsgOneBookingFailed : kMsgBookingsFailed, count.failed);
    foundation::UserInterface().ShowMessage(text, kMbIconWarning);
  }
  ShowKeptBookingsMessage(count.kept);
}

void ShowNotBookedHereMessage(const BankBookingCount& count) {
  const size_t listed = count.bookedElsewhere.size();
  if (listed > 0) {
    std::string list;
    for (size_t i = 0; i < listed && i < kListedTransactions; ++i) {
      if (!list.empty()) list += "<br>";
      list += count.bookedElsewhere[i];
    }
    if (listed > kListedTransactions) list += "<br>...";
    std::string text;
    if (listed == 1) {
      foundation::FormatTranslatedString(text, kMsgOneBookedElsewhere, list);
    } else {
      foundation::FormatTranslatedString(text, kMsgBookedElsewhere, static_cast<int>(listed), list);
    }
    foundation::UserInterface().ShowMessage(text, kMbIconInformation);
  }
  if (count.gone > 0) {
    std::string text;
    foundation::FormatTranslatedString(
        text, count.gone == 1 ? kMsgOneDeletedElsewhere : kMsgDeletedElsewhere, count.gone);
    foundation::UserInterface().ShowMessage(text, kMbIconInformation);
  }
}

}  // namespace banking
