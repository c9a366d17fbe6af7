#pragma once
// Document numbers of bookings: unique within the scope of setting 7
// (0 the whole book, 1 per calendar year (default), 2 per month; any other
// value compares no booking), or the later numbers raised to make room.

#include <cstdint>

namespace data {

class CBuchung;

// Raises by one the document number of every other booking in the scope
// whose number is at least that of booking `recordId`, whatever its finance
// account, and stores it. The number of bookings renumbered; 0 when the
// booking cannot be loaded or has no document number, and (nothing
// renumbered, the user told why) when the bookings could not all be read.
int IncrementLaterDocumentNumbers(int32_t recordId);

// Gives `booking` a document number of at least 1; when another booking of
// the scope on the same finance account (as finance or booking account)
// has that number, the highest such number plus one. False (unchanged) when
// the booking has no date, or when the bookings could not all be read (the
// user was told why): no number is given that may be taken.
bool MakeDocumentNumberUnique(CBuchung& booking);

}  // namespace data
