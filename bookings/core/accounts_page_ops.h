#pragma once
// What the chart-of-accounts page does to the book: its list columns and
// rows, deleting accounts (with replacement accounts for their bookings)
// and replacing one account number by another in all bookings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {
class CKonto;
}

namespace bookings {

// Columns of the account list; the VAT column only with VAT in use.
struct AccountColumn {
  unsigned titleId = 0;
  int alignment = 0;  // 0 left, 1 right, 2 centre
  bool numeric = false;
  uint32_t charWidth = 10;
};
std::vector<AccountColumn> AccountListColumns(bool withVat);
// The settings' list number of the page's column widths and sort column.
inline int AccountListNumber(bool withVat) { return withVat ? 1 : 0; }

// The cells of one account's row.
std::vector<std::string> AccountRowCells(const data::CKonto& account, bool withVat);

// Empties the account cache and fills it from every stored account, sorted
// by number; returns the accounts in store order. None, the cache kept as it
// was, when the accounts could not all be read (the user was told why).
std::optional<std::vector<data::CKonto>> ReloadAccounts();

// One account chosen for deletion.
struct AccountToDelete {
  int32_t recordId = 0;
  int32_t number = 0;
  int32_t replacement = 0;  // 0: the bookings keep the number
  bool used = false;
};

// Marks the accounts that a booking uses as finance or booking account.
// False when the bookings could not all be read (the user was told why):
// an account not marked may still be used.
[[nodiscard]] bool MarkAccountsUsedInBookings(std::vector<AccountToDelete>& accounts);

// Writes the replacement number into every booking field that holds an
// account of `accounts` with a replacement, then deletes the records of
// `accounts` (never the cash account); the account cache is rebuilt. A
// booking another program saved meanwhile gets the replacement in its newer
// version; one that cannot be rewritten is named to the user, and the
// accounts it holds stay. Returns the record ids that were deleted; none,
// after the lock message, when a booking to rewrite lies in a locked period,
// and none when the accounts or bookings could not all be read (the user was
// told why).
std::vector<int32_t> DeleteAccounts(const std::vector<AccountToDelete>& accounts);

// Writes `newNumber` into the finance account of every booking that holds
// `oldNumber` there, and into the booking account when `oldNumber` is above
// 0; each changed booking is rewritten once, in its newer version when
// another program saved it meanwhile. Returns the count, or -1 (after the
// lock message, nothing changed) when one of them is locked or when the
// bookings could not all be read (the user was told why), and -1 when a
// booking could not be rewritten (named to the user; the others hold the new
// number, and a repeat changes the rest).
int ReplaceAccountInBookings(int32_t oldNumber, int32_t newNumber);

// True when the daily cash lock is on and the cash account is `a` or `b`:
// then the cash account's number cannot be replaced.
bool CashAccountLockedForReplace(int32_t a, int32_t b);

}  // namespace bookings
