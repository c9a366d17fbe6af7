/*
 * Turns a recognised bank transaction into bookings as its rule prescribes and stores them.
 * BuildBookings takes the main booking, adds the second one where the method has one, or books
 * just the open rest of a partly booked transaction. BookTransaction stores the result one by one
 * and, when one fails, has TakeBackBookings remove those already stored. Sums are formed in 64
 * bits and cut to 32-bit cents at the end.
 */
#include "banking/rule_booking.h"

#include <algorithm>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/record_store.h"

namespace banking {
namespace {

// The separator goes in only after existing text, so an empty fixed text leaves no leading blank
// before the payer.
void AppendPart(std::string& text, const std::string& part, const char* separator) {
  if (!text.empty()) text += separator;
  text += part;
}

// True for a return debit: an expense that is the original amount plus the
// compensation amount the bank charged on top.
bool IsReturnDebit(const CBankingItem& item) {
  // An amount of -4300 with original 4000 and compensation 300 qualifies, as 4300 = 4000 + 300;
  // without a compensation amount nothing does.
  if (item.m_amount >= 0 || item.m_compensationAmount == 0) return false;
  return -int64_t{item.m_amount} ==
         int64_t{item.m_originalAmount} + int64_t{item.m_compensationAmount};
}

// Widened before negating, because the negative of INT32_MIN does not fit 32 bits.
int64_t Magnitude(int32_t amount) { return amount < 0 ? -int64_t{amount} : int64_t{amount}; }

// The fixed amount with the transaction's direction.
int64_t SignedFixedAmount(const CBankingItem& item, int32_t fixedAmount) {
  // A fixed 2000 becomes -2000 for an expense; a fixed amount entered as negative keeps its sign
  // in either direction.
  if (item.m_amount < 0 && fixedAmount > 0) return -int64_t{fixedAmount};
  return fixedAmount;
}

// Booking amounts are 32-bit cents; a sum beyond that range is held at its end.
int32_t ToCents(int64_t amount) {
  if (amount > INT32_MAX) return INT32_MAX;
  if (amount < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(amount);
}

}  // namespace

// Parts follow in the order fixed text, payer, purpose. A mode outside RuleTextMode matches no
// branch and gives an empty text.
std::string BuildRuleBookingText(const CBankingItem& item, const std::string& fixedText,
                                 int32_t mode) {
  const char* separator = mode == kTextPayerAndPurpose ? "\r\n" : " ";
  std::string text;
  if (mode == kTextFixed || mode == kTextFixedAndPayer) text = fixedText;
  if (mode == kTextPayer || mode == kTextPayerAndPurpose || mode == kTextFixedAndPayer) {
    AppendPart(text, item.m_counterpartyName, separator);
  }
  if (mode == kTextPurpose || mode == kTextPayerAndPurpose) {
    AppendPart(text, item.m_purpose, separator);
  }
  return text;
}

// Fills what both bookings have in common and links them to the transaction by its record id. The
// amount is left to the caller, and the finance account to BookTransaction.
void FillRuleBooking(const CBankingItem& item, data::CBuchung& booking, int32_t bookingAccount,
                     const std::string& fixedText, int32_t textMode, int32_t vatRate) {
  booking.m_vatRate = vatRate;
  booking.m_bookingAccount = bookingAccount;
  booking.m_date = item.m_date;
  booking.m_bankItemId = item.GetRecordId();
  booking.m_text = BuildRuleBookingText(item, fixedText, textMode);
}

bool CRegel::BuildMainBooking(const CBankingItem& item, data::CBuchung& booking) const {
  booking.Reset();
  FillRuleBooking(item, booking, m_bookingAccount1, m_fixedText1, m_textMode1, m_vatRate1);
  switch (m_bookingMethod) {
    case kMethodAmount:
      booking.m_amount = item.m_amount;
      break;
    case kMethodAmountAndFee:
      // For the return debit of -4300 above, -4000 goes here and the second booking takes the -300
      // compensation.
      booking.m_amount =
          IsReturnDebit(item) ? ToCents(-Magnitude(item.m_originalAmount)) : item.m_amount;
      break;
    case kMethodFixedAndRest:
      booking.m_amount = ToCents(SignedFixedAmount(item, m_fixedAmount));
      break;
    default:
      booking.m_amount = 0;
      break;
  }
  return true;
}

bool CRegel::BuildSecondBooking(const CBankingItem& item, data::CBuchung& booking) const {
  booking.Reset();
  FillRuleBooking(item, booking, m_bookingAccount2, m_fixedText2, m_textMode2, m_vatRate2);
  int64_t amount = 0;
  if (m_bookingMethod == kMethodAmountAndFee) {
    amount = IsReturnDebit(item) ? -Magnitude(item.m_compensationAmount) : int64_t{item.m_fee};
  } else if (m_bookingMethod == kMethodFixedAndRest) {
    // The rest includes the fee: amount -5000, fee -100 and fixed 2000 give -100 - 5000 + 2000 =
    // -3100, so both bookings together make -5100.
    amount = int64_t{item.m_fee} + item.m_amount - SignedFixedAmount(item, m_fixedAmount);
  }
  booking.m_amount = ToCents(amount);
  return booking.m_amount != 0;
}

std::vector<data::CBuchung> CRegel::BuildBookings(const CBankingItem& item) const {
  std::vector<data::CBuchung> bookings;
  data::CBuchung booking;
  // Needed in the partly booked case too: account, text and VAT rate come from here, and only the
  // amount is replaced.
  BuildMainBooking(item, booking);
  if (item.m_bookedSum != 0) {
    // Partly booked by hand: only the open rest is booked, in one booking
    // on account 1, so that nothing is booked twice.
    const int64_t total =
        int64_t{item.m_amount} + (m_bookingMethod > kMethodAmount ? item.m_fee : 0);
    const int64_t rest = total - item.m_bookedSum;
    // Hand bookings beyond the amount (and beyond amount plus fee) leave
    // nothing to book.
    const int64_t reach = std::max(Magnitude(item.m_amount), total < 0 ? -total : total);
    const int64_t booked = item.m_bookedSum < 0 ? -int64_t{item.m_bookedSum} : item.m_bookedSum;
    if (rest == 0 || booked > reach) return bookings;
    booking.m_amount = ToCents(rest);
    bookings.push_back(booking);
    return bookings;
  }
  if (booking.m_amount != 0) bookings.push_back(booking);
  // Reusing `booking` is fine, since the vector holds its own copy and BuildSecondBooking resets
  // the object first.
  if (m_bookingMethod > kMethodAmount && BuildSecondBooking(item, booking)) {
    bookings.push_back(booking);
  }
  return bookings;
}

// Deletes by clearing the in-use mark and rewriting the record. Where that write fails, the mark
// is set again, so the returned booking matches what is still in the store.
std::vector<data::CBuchung> TakeBackBookings(std::vector<data::CBuchung> bookings) {
  data::CVarBase& store = data::GetBookStore();
  std::vector<data::CBuchung> kept;
  for (data::CBuchung& booking : bookings) {
    booking.SetInUse(false);
    if (store.UpdateRecord(booking)) continue;
    booking.SetInUse(true);
    kept.push_back(booking);
  }
  return kept;
}

bool CRegel::BookTransaction(const CBankingKonto& bankAccount, const CBankingItem& item,
                             data::BookingAccountHolds& accounts,
                             std::vector<data::CBuchung>* stored) const {
  data::CVarBase& store = data::GetBookStore();
  std::vector<data::CBuchung> bookings = BuildBookings(item);
  for (size_t i = 0; i < bookings.size(); ++i) {
    // Set before AdmitWrite, which has to see every account the booking is put on.
    bookings[i].m_financeAccount = bankAccount.m_bookingAccount;
    if (accounts.AdmitWrite(bookings[i]) && store.InsertRecord(bookings[i])) continue;
    // A transaction is booked by its rule completely or not at all: the
    // bookings already stored for it are taken back.
    bookings.resize(i);
    std::vector<data::CBuchung> kept = TakeBackBookings(std::move(bookings));
    if (stored) *stored = std::move(kept);
    return false;
  }
  if (stored) *stored = std::move(bookings);
  return true;
}

}  // namespace banking
