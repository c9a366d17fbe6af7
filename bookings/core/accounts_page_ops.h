#pragma once
// What the chart-of-accounts page does to the book: its list columns and
// rows, deleting accounts (with replacement accounts for their bookings)
// and replacing one account number by another in all bookings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {
class AccountRefusals;
class CBuchung;
class CKonto;
class RecordHolds;
class UnchangedRecords;
}  // namespace data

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

// One account chosen for deletion.
struct AccountToDelete {
  int32_t recordId = 0;
  int32_t number = 0;
  // 0: the bookings keep the number, a bank account or rule the account
  int32_t replacement = 0;
  bool used = false;
};

// Marks the accounts that a booking uses as finance or booking account, or
// a bank account or recognition rule as a booking account. False when the
// bookings, bank accounts or rules could not all be read (the user was told
// why): an account not marked may still be used.
[[nodiscard]] bool MarkAccountsUsedInBookings(std::vector<AccountToDelete>& accounts);

// Writes the replacement number into every booking field that holds an
// account of `chosen` with a replacement (MoveBookingsOffNumbers), and
// into every bank account and recognition rule that books to one
// (IBankTransactions::MoveBankingOffNumbers), then deletes the records of
// `chosen` (never the cash account) and looks at the bookings, bank
// accounts and rules once more; the account cache is rebuilt. The accounts
// and their replacements are held meanwhile. A booking, bank account or rule
// that cannot be rewritten, and a bank account or rule of an account
// without a replacement, is named to the user, and the account it holds
// stays; an account that a booking, bank account or rule another program
// stored meanwhile still names comes back. A bank account takes its
// replacement only when it may book to it (IBankTransactions::
// BankAccountsMayTake), looked at under the holds before anything is
// written: another program's save of a bank account onto the replacement
// holds it too (data::BookingAccountHolds), so its choice since the
// question counts, and none is made until the delete ends. A rule takes
// any replacement.
// Returns the record ids that were deleted; none, after the lock message,
// when a booking to rewrite lies in a locked period, and none, with nothing
// changed, when the accounts or bookings could not all be read, an account
// or replacement was deleted or renumbered or is held by another program,
// or a bank account may not take its replacement (the user was told why).
// The cash account and the lock are read as the book holds them and held
// before the accounts (data::SettingsHold): an account of `chosen` that
// is the cash account then (another program may have made it so) is left
// out before anything moves, and named; the cash account is never deleted.
std::vector<int32_t> DeleteAccounts(const std::vector<AccountToDelete>& chosen);

// One account number moved in the bookings.
struct NumberMove {
  int32_t from = 0;
  int32_t to = 0;
};

// Writes the new number of `moves` into every booking field that holds an
// old one (the finance account; the booking account when the old number is
// above 0), each booking rewritten once and in its newer version when
// another program saved it meanwhile, and walks again until no booking
// holds an old number: one that another program stores on it meanwhile
// moves too. Returns the bookings left on an old number, as they were read
// (named in `unchanged`); none when the bookings could not all be read or
// one lies in a locked period (the user was told why). `written` counts the
// bookings rewritten.
std::optional<std::vector<data::CBuchung>> MoveBookingsOffNumbers(
    const std::vector<NumberMove>& moves, data::UnchangedRecords& unchanged, int& written);

// True when every booking that MoveBookingsOffNumbers would rewrite was read
// and none of them lies in a locked period (as stored or as it would be);
// false after telling the user why. Changes nothing.
bool CanMoveBookingsOffNumbers(const std::vector<NumberMove>& moves);

// An account, by its record id and the number it has.
struct HeldAccount {
  int32_t recordId = 0;
  int32_t number = 0;
};

// Holds the records of `accounts` in `holds` for a change of their bookings
// that relies on them staying (data::CVarBase::HoldRecord). False, with the
// account noted in `refusals`, when one stays held by another program past
// the wait, or was deleted or given another number meanwhile (and where it
// is now, when that can be told).
bool HoldAccounts(data::RecordHolds& holds, std::vector<HeldAccount> accounts,
                  data::AccountRefusals& refusals);

// True when every account of `shown` (record id and the number the list
// showed the user) is still stored under that number. Else false after
// telling, as a refused change of the chart is told (data::AccountRefusals),
// which account another program deleted or gave another number meanwhile
// (and under which number it is now) or holds past the wait, and that
// nothing was changed. Holds nothing past the look.
bool AccountsStillAsShown(std::vector<HeldAccount> shown);

// Writes `newNumber` into the finance account of every booking that holds
// `oldNumber` there, and into the booking account when `oldNumber` is above
// 0 (MoveBookingsOffNumbers), while the account of `newNumber` is held.
// Returns the count, or -1 (after the lock message, nothing changed) when
// one of them is locked or when the bookings could not all be read (the
// user was told why), -1 when no account has `newNumber` or another program
// holds it (named), and -1 when a booking could not be rewritten (named to
// the user; the others hold the new number, and a repeat changes the
// rest).
int ReplaceAccountInBookings(int32_t oldNumber, int32_t newNumber);

// True when the cash-account setting may move to account `number` as the
// book holds it now: it is a finance account (the cash account is one), and
// no bank account books to it (a bank account never books to the cash
// account). False after the message why, also when it is gone, or when the
// accounts or bank accounts could not all be read (the user was told why).
bool CashAccountMayMoveTo(int32_t number);

// After `oldNumber` was replaced by `newNumber` in the bookings: when
// `oldNumber` is the cash account and the setting may move to `newNumber`
// (CashAccountMayMoveTo), asks (406) whether `newNumber` is to be the cash
// account from now on. On Yes it looks again, as the book holds the cash
// account and the account then, holding both while the setting is written:
// a cash account another program moved meanwhile stays where it is now, and
// so does one whose new account was deleted, renumbered, held, given a bank
// account or made an income or expense account meanwhile, or whose settings
// were held or could not be written. Each such reason, and a new account
// another program deleted or renumbered before the question (while the
// replacement ran or its message was open), is told in one message with
// what was done: the bookings lie on `newNumber`, and only the cash account
// stays; while it is still `oldNumber`, the message names the way to move
// it (`oldNumber` replaced once more, and Yes to the question).
void OfferCashAccountMove(int32_t oldNumber, int32_t newNumber);

// True when the daily cash lock is on and the cash account is `a` or `b`,
// as the program's copy of the settings has them (read anew first):
// then the cash account's number cannot be replaced.
bool CashAccountLockedForReplace(int32_t a, int32_t b);

}  // namespace bookings
