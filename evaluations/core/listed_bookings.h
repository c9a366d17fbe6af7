#pragma once
// The bookings of a list page that an export writes: the stored bookings
// whose record ids the list shows, in the list's order, kept only when
// their date lies in the exported period.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/booking.h"
#include "foundation/period.h"

namespace evaluations {

// Walks the stored bookings once and returns, in the order of `listedIds`,
// those with a valid date inside `period` (CPeriod::Contains). Ids without
// such a booking are left out; an id listed twice gives the booking twice.
// Nothing when the walk was cut short (the user has been told).
std::optional<std::vector<data::CBuchung>> LoadListedBookings(const std::vector<int32_t>& listedIds,
                                                              const foundation::CPeriod& period);

}  // namespace evaluations
