#include "bookings/core/accounts_page_ops.h"

#include <algorithm>
#include <optional>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"

namespace bookings {
namespace {

const AccountToDelete* FindDeleted(const std::vector<AccountToDelete>& accounts, int32_t number) {
  for (const AccountToDelete& a : accounts) {
    if (a.number == number) return &a;
  }
  return nullptr;
}

// Every stored account in store order; none when the walk was cut short
// (the user was told why).
std::optional<std::vector<data::CKonto>> ReadAccounts() {
  std::vector<data::CKonto> accounts;
  data::CKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  if (!data::WalkWasWhole(account)) return std::nullopt;
  return accounts;
}

// The account cache made of `accounts` (but those of `leftOut`), sorted by
// number.
void FillAccountCache(const std::vector<data::CKonto>& accounts,
                      const std::vector<int32_t>& leftOut = {}) {
  data::CAccountCache& cache = data::GetAccountCache();
  cache.RemoveAll();
  for (const data::CKonto& account : accounts) {
    if (std::find(leftOut.begin(), leftOut.end(), account.GetRecordId()) == leftOut.end())
      cache.AddAccount(account);
  }
  cache.SortByNumber();
}

}  // namespace

std::vector<AccountColumn> AccountListColumns(bool withVat) {
  std::vector<AccountColumn> columns = {
      {4096, 0, true, 10}, {4097, 0, false, 30}, {4099, 0, false, 25}, {4100, 1, true, 17}};
  if (withVat) columns.insert(columns.begin() + 2, AccountColumn{4098, 2, true, 17});
  return columns;
}

std::vector<std::string> AccountRowCells(const data::CKonto& account, bool withVat) {
  std::vector<std::string> cells;
  cells.push_back(data::FormatAccountNumber(account.m_number));
  cells.push_back(account.m_name);
  if (withVat) {
    std::string vat;
    if (account.m_vatRate > 0) {
      vat = foundation::FormatAmount(account.m_vatRate, "%");
      if (account.m_taxFreeEu != 0) vat = "<gray>" + vat;
    }
    cells.push_back(vat);
  }
  const int32_t kind = account.m_kind >= 0 && account.m_kind <= 2 ? account.m_kind : 0;
  cells.push_back(foundation::ConstructTranslatedString(4112 + static_cast<unsigned>(kind)));
  cells.push_back(account.m_kind == data::kKindFinance
                      ? foundation::FormatAmountGroupedRedIfNegative(
                            account.m_openingBalance, foundation::GetGlobalCurrency())
                      : std::string());
  return cells;
}

std::optional<std::vector<data::CKonto>> ReloadAccounts() {
  std::optional<std::vector<data::CKonto>> accounts = ReadAccounts();
  if (accounts) FillAccountCache(*accounts);
  return accounts;
}

bool MarkAccountsUsedInBookings(std::vector<AccountToDelete>& accounts) {
  data::CBuchung booking;
  while (booking.ReadNext()) {
    for (AccountToDelete& a : accounts) {
      if (booking.m_financeAccount == a.number || booking.m_bookingAccount == a.number) {
        a.used = true;
      }
    }
  }
  return data::WalkWasWhole(booking);
}

std::vector<int32_t> DeleteAccounts(const std::vector<AccountToDelete>& accounts) {
  // The accounts the cache keeps afterwards, read before anything changes.
  const std::optional<std::vector<data::CKonto>> stored = ReadAccounts();
  if (!stored) return {};
  // The bookings that get a replacement number; a locked one stops it all.
  std::vector<data::CBuchung> changes;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    bool change = false;
    const AccountToDelete* finance = FindDeleted(accounts, booking.m_financeAccount);
    if (finance && finance->replacement != 0) {
      booking.m_financeAccount = finance->replacement;
      change = true;
    }
    const AccountToDelete* contra = FindDeleted(accounts, booking.m_bookingAccount);
    if (contra && contra->replacement != 0) {
      booking.m_bookingAccount = contra->replacement;
      change = true;
    }
    if (change) changes.push_back(booking);
  }
  // Bookings the walk missed would keep the number of a deleted account.
  if (!data::WalkWasWhole(booking)) return {};
  // The lock holds the bookings as they are stored: check the stored dates
  // and accounts, not only the new ones.
  std::vector<data::CBuchung> before;
  for (const data::CBuchung& changed : changes) {
    data::CBuchung old;
    if (data::GetBookStore().LoadRecord(old, changed.GetRecordId())) before.push_back(old);
  }
  if (data::AnyLocked(before) || data::AnyLocked(changes)) return {};

  std::vector<int32_t> deleted;
  data::StoreWriteFailures failures;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  for (const AccountToDelete& a : accounts) {
    data::CKonto account;
    if (!data::GetBookStore().LoadRecord(account, a.recordId)) continue;
    if (cash > 0 && account.m_number == cash) continue;
    account.SetInUse(false);
    if (failures.Check(data::GetBookStore().UpdateRecord(account))) deleted.push_back(a.recordId);
  }
  for (data::CBuchung& changed : changes)
    failures.Check(data::GetBookStore().UpdateRecord(changed));
  if (!deleted.empty()) data::SetBookChanged();
  FillAccountCache(*stored, deleted);
  return deleted;
}

int ReplaceAccountInBookings(int32_t oldNumber, int32_t newNumber) {
  std::vector<data::CBuchung> stored;
  std::vector<data::CBuchung> changes;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    const data::CBuchung before = booking;
    bool change = false;
    if (booking.m_financeAccount == oldNumber) {
      booking.m_financeAccount = newNumber;
      change = true;
    }
    if (oldNumber > 0 && booking.m_bookingAccount == oldNumber) {
      booking.m_bookingAccount = newNumber;
      change = true;
    }
    if (!change) continue;
    stored.push_back(before);
    changes.push_back(booking);
  }
  // Every booking or none: one the walk missed would keep the old number.
  if (!data::WalkWasWhole(booking)) return -1;
  // Every booking or none: a locked one stops the replacement.
  if (data::AnyLocked(stored) || data::AnyLocked(changes)) return -1;
  int changed = 0;
  data::StoreWriteFailures failures;
  for (data::CBuchung& update : changes) {
    if (failures.Check(data::GetBookStore().UpdateRecord(update))) ++changed;
  }
  if (changed > 0) data::SetBookChanged();
  return changed;
}

bool CashAccountLockedForReplace(int32_t a, int32_t b) {
  // The daily cash lock is on only while its start is a date ("0" is off).
  if (data::GetSettingYmdDate(data::kOptCashLockStart).IsEmpty()) return false;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  return cash == a || cash == b;
}

}  // namespace bookings
