#include "banking/transaction_merge.h"

#include "banking/record_reapply.h"
#include "data/record_store.h"
#include "data/store_write_check.h"

namespace banking {
namespace {

bool SameTransaction(const CBankingItem& a, const CBankingItem& b) {
  return a.m_amount == b.m_amount && a.m_date == b.m_date && a.m_currency == b.m_currency &&
         a.m_counterpartyBank == b.m_counterpartyBank &&
         a.m_counterpartyAccount == b.m_counterpartyAccount &&
         SameTextApartFromSpacing(a.m_purpose, b.m_purpose) &&
         SameTextApartFromSpacing(a.m_counterpartyName, b.m_counterpartyName) &&
         SameTextApartFromSpacing(a.m_bookingText, b.m_bookingText);
}

bool IsSpacing(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool SameTextApartFromSpacing(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    while (i < a.size() && IsSpacing(a[i])) ++i;
    while (j < b.size() && IsSpacing(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

BankAccountHold HoldBankAccount(data::RecordHolds& holds, const CBankingKonto& account,
                                CBankingKonto* held) {
  const int32_t id = account.GetRecordId();
  if (id == 0) return BankAccountHold::kGone;
  data::CVarBase& store = data::GetBookStore();
  if (!holds.Hold(id)) {
    return store.LastError() == data::CVarBase::Error::kLockBusy ? BankAccountHold::kBusy
                                                                 : BankAccountHold::kFailed;
  }
  CBankingKonto stored;
  if (store.LoadRecord(stored, id)) {
    if (held) *held = stored;
    return BankAccountHold::kHeld;
  }
  // A load that met no error found no record of the id.
  return store.LastError() == data::CVarBase::Error::kNone ? BankAccountHold::kGone
                                                           : BankAccountHold::kUnread;
}

bool ClearNewMark(CBankingItem& item) {
  if (item.m_flags[kItemFlagNew] == 0) return false;
  item.m_flags[kItemFlagNew] = 0;
  return true;
}

StoredUpdates SettleStoredTransactions(std::vector<CBankingItem>& items,
                                       const std::function<bool(CBankingItem&)>& settle) {
  StoredUpdates result;
  for (CBankingItem& item : items) {
    if (UpdateReapplying(item, [&] { return settle(item); }) != ReapplyResult::kFailed) continue;
    result.failed = true;
    if (item.GetStore().LastError() == data::CVarBase::Error::kLockBusy) result.held = true;
  }
  return result;
}

MergeResult MergeImportedItems(CBankingKonto& account, std::vector<CBankingItem>& work,
                               int32_t sourceKind, const ImportStillHolds& stillHolds) {
  MergeResult result;
  // The whole import reaches the disk with one sync at its end, and the
  // account stays while its transactions are stored.
  data::RecordHolds holds(data::GetBookStore());
  CBankingKonto held;
  switch (HoldBankAccount(holds, account, &held)) {
    case BankAccountHold::kHeld:
      // The import decided with the account as it was loaded; another
      // program's set-up since then waits now, and the decision is looked
      // at against the account as the book holds it.
      if (stillHolds && !stillHolds(held)) {
        result.decidedOtherwise = true;
        return result;
      }
      break;
    case BankAccountHold::kGone:
      result.accountGone = true;
      return result;
    case BankAccountHold::kUnread:
      // As a walk cut short: nothing is decided from part of the book.
      data::ShowCutWalk(data::GetBookStore(),
                        data::GetBookStore().LastError() == data::CVarBase::Error::kLockBusy);
      result.bookNotRead = true;
      return result;
    case BankAccountHold::kBusy:
      // Nothing failed: the account is not free to take transactions yet.
      result.accountHeld = true;
      return result;
    case BankAccountHold::kFailed:
      result.storeFailed = true;
      return result;
  }
  foundation::CDate earliest;
  foundation::CDate latest;
  for (const CBankingItem& item : work) {
    if (item.m_date.IsEmpty()) continue;
    if (earliest.IsEmpty() || item.m_date < earliest) earliest = item.m_date;
    if (latest.IsEmpty() || item.m_date > latest) latest = item.m_date;
  }

  // The duplicates are found in one whole walk before anything is written:
  // a walk cut short would take a stored transaction for a new one.
  std::vector<bool> duplicate(work.size(), false);
  std::vector<CBankingItem> noLongerNew;
  CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_bankAccountId != account.GetRecordId() || stored.m_sourceKind != sourceKind) {
      continue;
    }
    if (stored.m_flags[kItemFlagNew] != 0) noLongerNew.push_back(stored);
    if (stored.m_date.IsEmpty() || latest.IsEmpty()) continue;
    if (stored.m_date < earliest || stored.m_date > latest) continue;
    for (size_t i = 0; i < work.size(); ++i) {
      if (!duplicate[i] && SameTransaction(work[i], stored)) {
        duplicate[i] = true;
        break;
      }
    }
  }
  if (!data::WalkWasWhole(stored)) {
    result.bookNotRead = true;
    return result;
  }
  if (!latest.IsEmpty()) account.m_fetchDate = latest;
  // Notes a failed write, and whether another program held the book.
  const auto noteFailure = [&result](const CBankingItem& item) {
    result.storeFailed = true;
    if (item.GetStore().LastError() == data::CVarBase::Error::kLockBusy) result.storeHeld = true;
  };
  const StoredUpdates marks = SettleStoredTransactions(noLongerNew, ClearNewMark);
  result.storeFailed = marks.failed;
  result.storeHeld = marks.held;

  for (size_t i = 0; i < work.size(); ++i) {
    if (duplicate[i]) continue;
    CBankingItem& item = work[i];
    item.m_sourceKind = sourceKind;
    item.m_flags[kItemFlagNew] = 1;
    if (!item.GetStore().InsertRecord(item)) {
      noteFailure(item);
      continue;
    }
    if (!item.m_currency.empty() && account.m_currencies.Find(item.m_currency) < 0) {
      account.m_currencies.Add(item.m_currency);
    }
    ++result.imported;
  }
  return result;
}

unsigned GetMergeResultMessageId(int imported) {
  if (imported == 1) return 29123;
  return imported > 1 ? 29124 : 29122;
}

}  // namespace banking
