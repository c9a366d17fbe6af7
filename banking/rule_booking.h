#pragma once
// The bookings a rule makes of a recognised transaction: their texts by
// text mode, their amounts by booking method, and their storing. The
// CRegel members BuildMainBooking, BuildSecondBooking and BookTransaction
// are defined in rule_booking.cpp.

#include <cstdint>
#include <string>
#include <vector>

namespace data {
class CBuchung;
}

namespace banking {

class CBankingItem;

// The booking text of `item` in text mode `mode` (RuleTextMode): the fixed
// text (modes 3, 4), the counterparty name (modes 0, 2, 4) and the purpose
// as received (modes 1, 2), each after a separator when text precedes it:
// CR LF in mode 2, a blank otherwise. Unknown modes give "".
std::string BuildRuleBookingText(const CBankingItem& item, const std::string& fixedText,
                                 int32_t mode);

// Sets the booking's contra account, VAT rate, date, source transaction and
// its text (BuildRuleBookingText); the other fields stay.
void FillRuleBooking(const CBankingItem& item, data::CBuchung& booking, int32_t bookingAccount,
                     const std::string& fixedText, int32_t textMode, int32_t vatRate);

// Deletes `bookings` from the book again: the bookings stored for a
// transaction that could not be booked whole. Returns those that could not
// be deleted (still stored; the caller tells the user).
std::vector<data::CBuchung> TakeBackBookings(std::vector<data::CBuchung> bookings);

}  // namespace banking
