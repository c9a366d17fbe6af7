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

// Deletes every stored transaction of the bank accounts of `ids` (walking
// again for those another program stores meanwhile), then each account
// that loads and has none left, with a last look afterwards; the accounts
// are held meanwhile. An account whose transactions could not all be
// deleted, or that another program holds, stays, and the user is told.
// Returns the ids actually deleted: none when the transactions cannot all
// be read (the user is told).
std::vector<int32_t> DeleteBankAccounts(const std::vector<int32_t>& ids);

// Asks whether to delete the accounts of the rows `rows` of `list` (their
// item data are the account ids); on OK deletes them and removes the rows of
// the accounts deleted. Returns the ids deleted, none when the user declined.
std::vector<int32_t> DeleteBankAccountRows(ui::CNewListCtrl6& list, const std::vector<int>& rows);
std::vector<int32_t> DeleteBankAccountRows(ui::CMultiListCtrl& list, const std::vector<int>& rows);

}  // namespace banking
