/*
 * Reads the stored bookings once into a map by record id, then picks from it in list order, so the
 * list's length does not add further walks over the store.
 */
#include "evaluations/core/listed_bookings.h"

#include <unordered_map>

#include "data/store_write_check.h"

namespace evaluations {

std::optional<std::vector<data::CBuchung>> LoadListedBookings(const std::vector<int32_t>& listedIds,
                                                              const foundation::CPeriod& period) {
  std::unordered_map<int32_t, data::CBuchung> inPeriod;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_date.IsValid() && period.Contains(booking.m_date)) {
      inPeriod.emplace(booking.GetRecordId(), booking);
    }
  }
  // Checked before anything is picked, so a partial walk cannot pass for a complete list.
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  std::vector<data::CBuchung> bookings;
  bookings.reserve(listedIds.size());
  for (int32_t id : listedIds) {
    const auto found = inPeriod.find(id);
    if (found != inPeriod.end()) bookings.push_back(found->second);
  }
  return bookings;
}

}  // namespace evaluations
