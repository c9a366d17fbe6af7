#include "bookings/core/accounts_page_ops.h"

#include <algorithm>
#include <optional>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"

namespace bookings {
namespace {

constexpr unsigned kTextAccountsKept = 33109;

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

// The bookings a change of account numbers reaches, as a whole walk read
// them, none of them locked: none when they could not all be read or one is
// locked (the user was told why).
template <class Change>
std::optional<std::vector<data::CBuchung>> GatherBookingChanges(Change& change) {
  std::vector<data::CBuchung> stored;
  std::vector<data::CBuchung> changed;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    data::CBuchung copy = booking;
    if (!change(copy)) continue;
    stored.push_back(booking);
    changed.push_back(copy);
  }
  // Every booking or none: one the walk missed would keep the old number.
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  // The lock holds the bookings as they are stored and as they would be.
  if (data::AnyLocked(stored) || data::AnyLocked(changed)) return std::nullopt;
  return stored;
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
  auto replace = [&accounts](data::CBuchung& booking) {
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
    return change;
  };
  std::optional<std::vector<data::CBuchung>> bookings = GatherBookingChanges(replace);
  if (!bookings) return {};

  // The bookings first: an account whose bookings did not all get the
  // replacement stays, so that no booking is left on the number of an
  // account that is gone, and the delete can be repeated.
  std::vector<int32_t> kept;
  std::vector<int32_t> deleted;
  bool changed = false;
  {
    data::UnchangedRecords unchanged;
    for (data::CBuchung& booking : *bookings) {
      const int32_t finance = booking.m_financeAccount;
      const int32_t contra = booking.m_bookingAccount;
      const data::ChangeOutcome outcome = data::ChangeRecord(booking, replace);
      changed = changed || outcome == data::ChangeOutcome::kWritten;
      if (unchanged.Check(outcome, [&] { return data::DescribeBooking(booking); })) continue;
      kept.push_back(finance);
      kept.push_back(contra);
    }
    const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
    std::string keptNames;
    for (const AccountToDelete& a : accounts) {
      const bool held = std::find(kept.begin(), kept.end(), a.number) != kept.end();
      data::CKonto account;
      if (held || !data::GetBookStore().LoadRecord(account, a.recordId)) {
        if (held)
          keptNames += (keptNames.empty() ? "" : ", ") + data::FormatAccountNumber(a.number);
        continue;
      }
      if (cash > 0 && account.m_number == cash) continue;
      // An account another program gave another number meanwhile is not the
      // one whose bookings were given the replacement.
      auto remove = [&a](data::CKonto& record) {
        if (record.m_number != a.number) return false;
        record.SetInUse(false);
        return true;
      };
      const data::ChangeOutcome outcome = data::ChangeRecord(account, remove);
      if (outcome == data::ChangeOutcome::kWritten || outcome == data::ChangeOutcome::kGone) {
        deleted.push_back(a.recordId);
      } else {
        unchanged.Check(outcome,
                        [&] { return data::FormatAccountNumber(a.number) + " " + account.m_name; });
      }
    }
    if (!keptNames.empty()) {
      std::string consequence;
      foundation::FormatTranslatedString(consequence, kTextAccountsKept, keptNames);
      unchanged.AddConsequence(consequence);
    }
  }
  if (!deleted.empty() || changed) data::SetBookChanged();
  FillAccountCache(*stored, deleted);
  return deleted;
}

int ReplaceAccountInBookings(int32_t oldNumber, int32_t newNumber) {
  auto replace = [oldNumber, newNumber](data::CBuchung& booking) {
    bool change = false;
    if (booking.m_financeAccount == oldNumber) {
      booking.m_financeAccount = newNumber;
      change = true;
    }
    if (oldNumber > 0 && booking.m_bookingAccount == oldNumber) {
      booking.m_bookingAccount = newNumber;
      change = true;
    }
    return change;
  };
  std::optional<std::vector<data::CBuchung>> bookings = GatherBookingChanges(replace);
  if (!bookings) return -1;
  const data::ChangeCount count = data::ChangeRecords(*bookings, replace, data::DescribeBooking);
  if (count.written > 0) data::SetBookChanged();
  // Bookings left on the old number (they were named): the replacement is
  // not done, and repeating it changes the rest.
  return count.left > 0 ? -1 : count.written;
}

bool CashAccountLockedForReplace(int32_t a, int32_t b) {
  // The daily cash lock is on only while its start is a date ("0" is off).
  if (data::GetSettingYmdDate(data::kOptCashLockStart).IsEmpty()) return false;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  return cash == a || cash == b;
}

}  // namespace bookings
