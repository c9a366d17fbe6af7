#include "data/booking_list_entry.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"

namespace data {

int CBuchungArray::AddCopy(const CBuchungInfo& entry) {
  CBuchungInfo* copy = NewBuchungInfo();
  if (!copy) return -1;
  *copy = entry;
  return Add(copy);
}

CBuchungInfo* NewBuchungInfo() { return new (std::nothrow) CBuchungInfo(); }

namespace {

// The first entry of the account cache with `number`, or null.
const CAccountCacheEntry* FindAccount(int32_t number) {
  CAccountCache& cache = GetAccountCache();
  const int index = cache.FindByNumber(number);
  return index >= 0 ? &cache.GetAt(index) : nullptr;
}

// The kind of `account`; for an account not in the cache (null) the kind
// its amount suggests.
int32_t KindOfAccount(const CAccountCacheEntry* account, int64_t amount) {
  if (account) return account->kind;
  if (amount == 0) return kKindFinance;
  return amount > 0 ? kKindIncome : kKindExpense;
}

// numerator / denominator (denominator > 0) rounded half away from zero.
int64_t DivideRounded(int64_t numerator, int64_t denominator) {
  const int64_t magnitude = (2 * std::llabs(numerator) + denominator) / (2 * denominator);
  return numerator < 0 ? -magnitude : magnitude;
}

// -value; the one amount without a positive counterpart stays the largest.
int32_t Negated(int32_t value) { return value == INT32_MIN ? INT32_MAX : -value; }

}  // namespace

int32_t GetBookingAccountKind(int32_t number, int64_t amount) {
  return KindOfAccount(FindAccount(number), amount);
}

void SplitNetAndVat(int64_t gross, int32_t vatRate, bool taxFreeEu, int64_t& net, int64_t& vat) {
  if (vatRate <= 0) {
    net = gross;
    vat = 0;
  } else if (vatRate == 10000) {
    net = 0;
    vat = gross;
  } else if (taxFreeEu) {
    net = gross;
    vat = DivideRounded(gross * vatRate, 10000);
  } else {
    net = DivideRounded(gross * 10000, int64_t{vatRate} + 10000);
    vat = gross - net;
  }
}

void ComputeNetAndVat(const CBuchung& booking, CBuchungInfo& entry) {
  int64_t net = 0;
  int64_t vat = 0;
  SplitNetAndVat(entry.gross, booking.m_vatRate, entry.taxFreeEu != 0, net, vat);
  entry.net = static_cast<int32_t>(net);
  entry.vat = static_cast<int32_t>(vat);
}

BookingAmountFields AmountFieldsOf(const CBuchung& booking) {
  BookingAmountFields fields;
  fields.date = booking.m_date;
  fields.financeAccount = booking.m_financeAccount;
  fields.bookingAccount = booking.m_bookingAccount;
  fields.amount = booking.m_amount;
  fields.vatRate = booking.m_vatRate;
  fields.euCountry = booking.m_euCountry;
  return fields;
}

void FillBuchungInfo(const CBuchung& booking, int32_t viewAccount, CBuchungInfo& entry) {
  entry.text = booking.m_text;
  entry.documentNumber = booking.m_documentNumber;
  FillBuchungAmounts(AmountFieldsOf(booking), viewAccount, entry);
}

void FillBuchungAmounts(const BookingAmountFields& booking, int32_t viewAccount,
                        CBuchungInfo& entry) {
  FillBuchungAmounts(booking, viewAccount, FindAccount(booking.financeAccount),
                     FindAccount(booking.bookingAccount), entry);
}

void FillBuchungAmounts(const BookingAmountFields& booking, int32_t viewAccount,
                        const CAccountCacheEntry* finance, const CAccountCacheEntry* contra,
                        CBuchungInfo& entry) {
  entry.date = booking.date;
  entry.vatRate = booking.vatRate;
  entry.gross = booking.amount;
  entry.financeAccount = booking.financeAccount;
  entry.bookingAccount = booking.bookingAccount;
  entry.taxFreeEu = 0;
  entry.isPrivate = 0;
  entry.noFinance = 0;

  const int32_t financeKind = KindOfAccount(finance, 0);
  int32_t bookingKind = KindOfAccount(contra, booking.amount);
  if (booking.bookingAccount == 0) bookingKind = booking.amount < 0 ? kKindExpense : kKindIncome;

  entry.noFinance = (financeKind != kKindFinance && bookingKind != kKindFinance) ? 1 : 0;
  entry.sameClass =
      ((financeKind == kKindFinance && bookingKind == kKindFinance) || entry.noFinance) ? 1 : 0;
  entry.kind = bookingKind;

  // The account the row is booked against: the booking account, or the
  // finance account when the row is turned round.
  const CAccountCacheEntry* rowAccount = contra;
  if (entry.sameClass) {
    if (viewAccount > 0 && viewAccount == booking.bookingAccount) {
      entry.bookingAccount = booking.financeAccount;
      entry.financeAccount = viewAccount;
      entry.gross = Negated(entry.gross);
      entry.net = Negated(entry.net);
      entry.vat = Negated(entry.vat);
      rowAccount = finance;
    }
    entry.kind = entry.gross < 0 ? kKindExpense : kKindIncome;
  }

  if (entry.bookingAccount > 0) {
    // An account not in the cache reads as a cleared entry.
    static const CAccountCacheEntry kUnknown;
    const CAccountCacheEntry& account = rowAccount ? *rowAccount : kUnknown;
    entry.symbol = account.symbol;
    entry.taxFreeEu = account.taxFreeEu;
    entry.isPrivate = account.isPrivate;
    entry.euCountryVat = account.euCountryVat;
    if (account.euCountryVat) entry.euCountry = booking.euCountry;
  }

  int64_t net = 0;
  int64_t vat = 0;
  SplitNetAndVat(entry.gross, booking.vatRate, entry.taxFreeEu != 0, net, vat);
  entry.net = static_cast<int32_t>(net);
  entry.vat = static_cast<int32_t>(vat);
}

bool OwesOutputVat(const CBuchungInfo& entry) {
  if (!entry.isPrivate || entry.sameClass || entry.vat == 0) return false;
  // The account's kind tells a withdrawal from a deposit whatever the sign:
  // a negative amount on an income account is booked as the reversal of
  // income (the booking dialog asks before it books one), a positive amount
  // on an expense account as the reversal of an expense.
  return entry.kind == kKindExpense;
}

namespace {

bool OwesNoVat(const CBuchungInfo& entry) { return entry.isPrivate && !OwesOutputVat(entry); }

}  // namespace

int32_t CountedNet(const CBuchungInfo& entry) { return OwesNoVat(entry) ? entry.gross : entry.net; }

int32_t CountedVat(const CBuchungInfo& entry) { return OwesNoVat(entry) ? 0 : entry.vat; }

}  // namespace data
