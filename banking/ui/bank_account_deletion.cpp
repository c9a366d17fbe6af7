#include "banking/ui/bank_account_deletion.h"

#include <algorithm>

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
  // The transactions of the accounts are collected first, in one whole
  // walk: an account is never deleted while some of its transactions went
  // unread and would stay behind without it. The walk is not disturbed by
  // the deletions, which come afterwards.
  std::vector<CBankingItem> items;
  CBankingItem item;
  while (item.ReadNext()) {
    if (std::find(ids.begin(), ids.end(), item.m_bankAccountId) != ids.end()) items.push_back(item);
  }
  if (!data::WalkWasWhole(item)) return {};
  std::vector<int32_t> deleted;
  data::StoreWriteFailures failures;
  for (int32_t id : ids) {
    CBankingKonto account;
    if (id == 0 || !data::GetBookStore().LoadRecord(account, id)) continue;
    account.SetInUse(false);
    if (failures.Check(data::GetBookStore().UpdateRecord(account))) deleted.push_back(id);
  }
  // A transaction another program saved meanwhile goes in its newer
  // version, unless it moved to an account that stays.
  auto remove = [&deleted](CBankingItem& item) {
    if (std::find(deleted.begin(), deleted.end(), item.m_bankAccountId) == deleted.end())
      return false;
    item.SetInUse(false);
    return true;
  };
  data::ChangeRecords(items, remove, DescribeTransaction, true);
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
