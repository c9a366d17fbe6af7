#pragma once
// Document numbers of bookings: unique within the scope of setting 7
// (0 the whole book, 1 per calendar year (default), 2 per month; any other
// value compares no booking), or the later numbers raised to make room.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/date.h"

namespace data {

class CBuchung;

// The highest document number a booking can hold: no number follows it, so
// a booking holding it cannot move on to make room, and no number is given
// after it.
inline constexpr int32_t kMaxDocumentNumber = INT32_MAX;

// The string-table ids of what a number at kMaxDocumentNumber left undone:
// the message (see NumberAtLimitMessage) and the consequences it names.
inline constexpr unsigned kNumberAtLimitMessage = 33161;
inline constexpr unsigned kLaterNumbersNotRaised = 33162;
inline constexpr unsigned kBookingNotStoredYet = 33163;
inline constexpr unsigned kBookingsNotPasted = 33164;
// The reason a booking another program gave kMaxDocumentNumber meanwhile
// was left as it was.
inline constexpr unsigned kNumberAtLimitReason = 33165;

// The bookings "Nachfolgende erhöhen" raises to make room for document
// number `number` at `date`: every booking but `recordId` in the numbering
// scope of `date` whose number is at least `number`, whatever its finance
// account. None when the bookings could not all be read (the user was told
// why).
std::optional<std::vector<CBuchung>> BookingsToRaise(const foundation::CDate& date, int32_t number,
                                                     int32_t recordId);

// The first of `bookings` whose number is kMaxDocumentNumber; null when
// every one can rise by one.
const CBuchung* BookingAtNumberLimit(const std::vector<CBuchung>& bookings);

// The message naming `booking`, which holds the highest document number,
// with the consequence text `consequenceId` (kLaterNumbersNotRaised, ...).
std::string NumberAtLimitMessage(const CBuchung& booking, unsigned consequenceId);

// Raises by one the document number of every other booking in the scope
// whose number is at least that of booking `recordId` (BookingsToRaise),
// and stores it. The number of bookings renumbered; 0 when the booking
// cannot be loaded or has no document number, and (nothing renumbered, the
// user told why) when the bookings could not all be read, one of them is
// locked or one holds kMaxDocumentNumber. A booking another program gave
// that number meanwhile keeps it and is named.
int IncrementLaterDocumentNumbers(int32_t recordId);

// Gives `booking` a document number of at least 1; when another booking of
// the scope on the same finance account (as finance or booking account)
// has that number, the highest such number plus one. False (unchanged) when
// the booking has no date, when the bookings could not all be read, or when
// the highest number is kMaxDocumentNumber (the user was told why): no
// number is given that may be taken.
bool MakeDocumentNumberUnique(CBuchung& booking);

}  // namespace data
