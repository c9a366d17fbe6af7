#pragma once
// Deleting bank accounts from the book together with every transaction
// stored for them (booked or not). Bookings made from the transactions stay.

#include <cstdint>
#include <vector>

namespace banking {

// Deletes each bank account of `ids` that loads, then every stored
// transaction of a deleted account. Returns the ids actually deleted.
std::vector<int32_t> DeleteBankAccounts(const std::vector<int32_t>& ids);

}  // namespace banking
