#pragma once
// Deleting bank accounts from the book together with every transaction
// stored for them (booked or not). Bookings made from the transactions stay.

#include <cstdint>
#include <vector>

namespace ui {
class CMultiListCtrl;
class CNewListCtrl6;
}  // namespace ui

namespace banking {

// Deletes each bank account of `ids` that loads, then every stored
// transaction of a deleted account. Returns the ids actually deleted: none
// when the transactions cannot all be read (the user is told).
std::vector<int32_t> DeleteBankAccounts(const std::vector<int32_t>& ids);

// Asks whether to delete the accounts of the rows `rows` of `list` (their
// item data are the account ids); on OK deletes them and removes the rows of
// the accounts deleted. Returns the ids deleted, none when the user declined.
std::vector<int32_t> DeleteBankAccountRows(ui::CNewListCtrl6& list, const std::vector<int>& rows);
std::vector<int32_t> DeleteBankAccountRows(ui::CMultiListCtrl& list, const std::vector<int>& rows);

}  // namespace banking
