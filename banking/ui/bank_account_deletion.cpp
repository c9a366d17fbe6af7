#include "banking/ui/bank_account_deletion.h"

#include <algorithm>
#include <optional>
#include <string>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/multiline_list.h"
#include "ui/controls/owner_data_list.h"

namespace banking {

std::vector<int32_t> DeleteBankAccounts(const std::vector<int32_t>& ids) {
  constexpr unsigned kTextAccountsKept = 33109;
  data::CVarBase& store = data::GetBookStore();
  data::UnchangedRecords unchanged(true);
  // The accounts stay as they are until they go: another program's save of
  // one waits, and is refused past the wait.
  data::RecordHolds holds(store);
  std::vector<CBankingKonto> accounts;
  for (int32_t id : ids) {
    CBankingKonto account;
    if (id == 0 || !store.LoadRecord(account, id)) continue;
    const std::string name = account.m_name;
    const bool held = holds.Hold(id);
    if (held && store.LoadRecord(account, id)) {
      accounts.push_back(account);
      continue;
    }
    // Gone meanwhile is what was asked.
    if (held && store.LastError() == data::CVarBase::Error::kNone) continue;
    if (store.LastError() == data::CVarBase::Error::kLockBusy) {
      // Another program stores its transactions, or deletes it, and holds
      // it past the wait: nothing is wrong with the book.
      store.NoteBusyWaitTold();
      unchanged.NoteReason(name, data::kRecordHeldReason);
    } else {
      unchanged.Note(data::ChangeOutcome::kFailed, name);
    }
    return {};
  }
  // The transactions of `targets` go first, walk after whole walk, until
  // none is left: one another program stores meanwhile (an import, a
  // fetch) goes too. A transaction another program saved meanwhile goes in
  // its newer version, unless it moved to an account that stays.
  std::vector<int32_t> targets;
  for (const CBankingKonto& account : accounts) targets.push_back(account.GetRecordId());
  auto targeted = [&targets](int32_t accountId) {
    return std::find(targets.begin(), targets.end(), accountId) != targets.end();
  };
  auto gather = [&targeted]() -> std::optional<std::vector<CBankingItem>> {
    std::vector<CBankingItem> items;
    CBankingItem item;
    while (item.ReadNext()) {
      if (targeted(item.m_bankAccountId)) items.push_back(item);
    }
    // An account is never deleted while some of its transactions went
    // unread and would stay behind without it.
    if (!data::WalkWasWhole(item)) return std::nullopt;
    return items;
  };
  auto remove = [&targeted](CBankingItem& item) {
    if (!targeted(item.m_bankAccountId)) return false;
    item.SetInUse(false);
    return true;
  };
  int written = 0;
  std::optional<std::vector<CBankingItem>> left = data::ChangeUntilNoneLeft<CBankingItem>(
      gather, remove, DescribeTransaction, unchanged, written);
  // The transactions' deletes are on the disk before an account goes.
  if (!left || !store.Sync()) return {};
  auto keeps = [&left](const CBankingKonto& account) {
    return !left || std::any_of(left->begin(), left->end(), [&account](const CBankingItem& i) {
      return i.m_bankAccountId == account.GetRecordId();
    });
  };
  std::string keptNames;
  auto keep = [&keptNames](const CBankingKonto& account) {
    keptNames += (keptNames.empty() ? "" : ", ") + account.m_name;
  };
  std::vector<CBankingKonto> gone;
  for (CBankingKonto& account : accounts) {
    if (keeps(account)) {
      keep(account);
      continue;
    }
    const CBankingKonto seen = account;
    account.SetInUse(false);
    if (!store.UpdateRecord(account)) {
      unchanged.Note(data::ChangeOutcome::kFailed, seen.m_name);
      continue;
    }
    gone.push_back(seen);
  }
  // A last look, for a transaction another program stored for a deleted
  // account since: it goes too, or its account comes back.
  targets.clear();
  for (const CBankingKonto& account : gone) targets.push_back(account.GetRecordId());
  if (!targets.empty()) {
    left = data::ChangeUntilNoneLeft<CBankingItem>(gather, remove, DescribeTransaction, unchanged,
                                                   written);
  }
  std::vector<int32_t> deleted;
  for (CBankingKonto& account : gone) {
    if (keeps(account)) {
      account.SetInUse(true);
      if (data::CheckStoreWrite(store.InsertRecord(account, false))) {
        keep(account);
        continue;
      }
    }
    deleted.push_back(account.GetRecordId());
  }
  if (!keptNames.empty()) {
    std::string consequence;
    foundation::FormatTranslatedString(consequence, kTextAccountsKept, keptNames);
    unchanged.AddConsequence(consequence);
  }
  return deleted;
}

namespace {

// Asks, deletes the accounts of `rows` (item data of `list`) and removes
// the rows of those deleted through `deleteRow`, bottom up.
template <typename List, typename DeleteRow>
std::vector<int32_t> AskAndDeleteRows(List& list, const std::vector<int>& rows,
                                      DeleteRow deleteRow) {
  constexpr unsigned kTextAskDeleteAccounts = 197;
  constexpr unsigned kStyle =
      foundation::kMbOkCancel | foundation::kMbIconWarning | foundation::kMbDefaultButton2;
  constexpr int kReplyOk = 1;
  if (foundation::UserInterface().ShowMessage(
          foundation::ConstructTranslatedString(kTextAskDeleteAccounts), kStyle) != kReplyOk) {
    return {};
  }
  std::vector<int32_t> ids;
  for (int row : rows) ids.push_back(static_cast<int32_t>(list.GetItemData(row)));
  const std::vector<int32_t> deleted = DeleteBankAccounts(ids);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int32_t id = static_cast<int32_t>(list.GetItemData(*it));
    if (std::find(deleted.begin(), deleted.end(), id) != deleted.end()) deleteRow(*it);
  }
  return deleted;
}

}  // namespace

std::vector<int32_t> DeleteBankAccountRows(ui::CNewListCtrl6& list, const std::vector<int>& rows) {
  const std::vector<int32_t> deleted =
      AskAndDeleteRows(list, rows, [&list](int row) { list.DeleteRow(row); });
  list.SetItemCountEx(list.Table().GetRowCount());
  return deleted;
}

std::vector<int32_t> DeleteBankAccountRows(ui::CMultiListCtrl& list, const std::vector<int>& rows) {
  return AskAndDeleteRows(list, rows, [&list](int row) { list.DeleteItem(row); });
}

}  // namespace banking
