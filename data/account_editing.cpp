/*
 * Runs the dialogs and menus that edit an account or a country's rates, or choose a finance
 * account. For an edit, the fields are copied into separate values, the dialog from
 * RecordDialogs() works on those, and only OK copies them back, so Cancel leaves the record as it
 * was. The choice of an account filters the account cache by the cash account setting and returns
 * the picked number. Saving is left to the caller or to the store function it hands in.
 */
#include "data/account_editing.h"

#include <string>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/text_lookup.h"

namespace data {
namespace {

constexpr unsigned kTextChooseAccount = 431;
constexpr int kMaxMenuAccounts = 20;
// Menu commands: the first item, "Konto wählen...", then one per account.
constexpr int kCommandFirstItem = 1;
constexpr int kCommandDialog = 2;
constexpr int kCommandAccount0 = 100;

}  // namespace

// The same `take` turns dialog values into account fields in two places: on a copy for each
// attempt to save through `store`, and on this account after OK. That way the account stored and
// the account kept here follow the same rules.
bool CKonto::EditWithDialog(bool* moveBookings,
                            const std::function<bool(const CKonto&, bool)>& store) {
  // Shown as the book holds the cash account now, where it can be read
  // (the save looks again, under its hold, and tells what it cannot read).
  static_cast<void>(GetOptionCache().Reload(false));
  COptionCache& options = GetOptionCache();
  const int32_t cashAccount = options.GetInt(kOptCashAccount, 0);
  // Number 0 is ruled out because the setting also reads 0 when it is not there, and an account
  // without a number would then pass for the cash account.
  const bool isCashAccount = m_number != 0 && m_number == cashAccount;

  AccountDialogValues values;
  values.recordId = GetRecordId();
  values.symbol = m_symbol;
  values.number = m_number;
  values.name = m_name;
  values.kind = isCashAccount ? kKindFinance : m_kind;
  values.isPrivate = m_private;
  values.vatRate = m_vatRate;
  values.openingBalance = m_openingBalance;
  values.standardText = m_standardText;
  values.groupName = m_groupName;
  values.mergeBookings = m_mergeBookings;
  values.replaceNumber = m_replaceNumber;
  values.replacementNumber = m_replacementNumber;
  values.datevAutomatic = m_datevAutomatic;
  values.taxFreeEu = m_taxFreeEu;
  values.kindFixed = m_kindFixed;
  values.euCountryVat = m_euCountryVat;
  values.euRateChoice = m_euRateChoice;
  values.kindLocked = m_kindFixed != 0 || isCashAccount;
  // Uses the kind set above, so this is false for the cash account whatever kind it was stored
  // with.
  values.showVat = options.GetInt(kOptUsesVat, 0) == 1 && values.kind != kKindFinance;
  // The account as the values of the dialog make it.
  auto take = [isCashAccount](CKonto& account, const AccountDialogValues& v) {
    account.m_symbol = v.symbol;
    account.m_number = v.number;
    account.m_name = v.name;
    // The cash account stays a finance account; a fixed kind stays as it is.
    if (!v.kindLocked) account.m_kind = v.kind;
    // Also corrects a cash account stored with another kind, which the locked kind above would
    // leave as it is.
    if (isCashAccount) account.m_kind = kKindFinance;
    account.m_vatRate = v.vatRate;
    account.m_openingBalance = v.openingBalance;
    account.m_standardText = v.standardText;
    account.m_mergeBookings = v.mergeBookings;
    account.m_replaceNumber = v.replaceNumber;
    account.m_replacementNumber = v.replacementNumber;
    account.m_datevAutomatic = v.datevAutomatic;
    account.m_taxFreeEu = v.taxFreeEu;
    account.m_kindFixed = v.kindFixed;
    account.m_private = v.isPrivate;
    account.m_euRateChoice = v.euRateChoice;
    account.m_groupName = v.groupName;
    // Must come after the kind is settled: an account changed from income to expense in the dialog
    // loses its EU-country VAT here.
    account.m_euCountryVat = account.m_kind == kKindIncome ? v.euCountryVat : 0;
  };
  if (store) {
    // Works on a copy, so a save that `store` refuses leaves this account untouched and the next
    // attempt starts from the same fields. The captured references hold only while this function
    // runs, so the function must not be called after it returns.
    values.store = [this, &take, &store](const AccountDialogValues& v) {
      CKonto edited = *this;
      take(edited, v);
      return store(edited, v.moveBookings);
    };
  }
  if (!RecordDialogs().RunAccountDialog(values)) return false;
  // Written on OK alone; after Cancel it still holds the caller's value.
  if (moveBookings) *moveBookings = values.moveBookings;
  take(*this, values);
  SetBookChanged();
  return true;
}

bool CKonto::EditExportOptions() {
  ExportOptionValues values;
  // Passed in for the dialog but not taken back; the number itself is changed through
  // EditWithDialog.
  values.accountNumber = m_number;
  values.mergeBookings = m_mergeBookings;
  values.replaceNumber = m_replaceNumber;
  values.replacementNumber = m_replacementNumber;
  values.datevAutomatic = m_datevAutomatic;
  values.taxFreeEu = m_taxFreeEu;
  if (!RecordDialogs().RunExportOptionsDialog(values)) return false;
  m_mergeBookings = values.mergeBookings;
  m_replaceNumber = values.replaceNumber;
  m_replacementNumber = values.replaceNumber ? values.replacementNumber : 0;
  m_datevAutomatic = values.datevAutomatic;
  m_taxFreeEu = values.taxFreeEu;
  SetBookChanged();
  return true;
}

bool EuLand::RunEditDialog(const std::function<bool(int32_t, int32_t)>& store) {
  int32_t normal = m_normalRate;
  int32_t reduced = m_reducedRate;
  if (!RecordDialogs().RunCountryDialog(m_countryIndex, normal, reduced, store)) return false;
  m_normalRate = normal;
  m_reducedRate = reduced;
  return true;
}

namespace {

// The finance-account choice; `markCurrent` makes the current number's item
// the menu's default.
bool ChooseFromFinanceAccounts(int32_t& number, bool includeCash, bool includeOthers,
                               unsigned firstItemTextId, int x, int y, bool markCurrent) {
  const int32_t cashAccount = GetOptionCache().GetInt(kOptCashAccount, 0);
  CAccountCache& cache = GetAccountCache();
  // Holds positions in the cache, not account numbers, so the cache must not be reloaded or sorted
  // until the choice is made.
  std::vector<int> candidates;
  for (int i = 0; i < cache.GetCount(); ++i) {
    const CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.kind != kKindFinance) continue;
    const bool isCash = entry.number == cashAccount;
    if ((isCash && includeCash) || (!isCash && includeOthers)) candidates.push_back(i);
  }

  std::vector<PopupMenuItem> items;
  if (firstItemTextId != 0) {
    items.push_back({kCommandFirstItem, foundation::ConstructTranslatedString(firstItemTextId), -1,
                     markCurrent && number == 0});
    items.push_back({});
  }
  const auto runDialog = [&]() {
    int32_t chosen = number;
    if (!RecordDialogs().RunSelectAccountDialog(includeCash, includeOthers, chosen)) return false;
    number = chosen;
    return true;
  };

  // 20 candidates still make a menu; 21 go to the dialog, which is given the two filters and not
  // this list.
  if (static_cast<int>(candidates.size()) > kMaxMenuAccounts) {
    if (firstItemTextId == 0) return runDialog();
    items.push_back({kCommandDialog, foundation::ConstructTranslatedString(kTextChooseAccount)});
    const int command = RecordDialogs().TrackPopupMenu(items, x, y);
    if (command == kCommandFirstItem) {
      number = 0;
      return true;
    }
    // Any other command counts as cancel, and so does a cancel in the dialog.
    return command == kCommandDialog && runDialog();
  }

  for (size_t k = 0; k < candidates.size(); ++k) {
    const CAccountCacheEntry& entry = cache.GetAt(candidates[k]);
    // At most 20 accounts get this far, so their commands are 100 to 119 and cannot meet the first
    // item's 1.
    items.push_back({kCommandAccount0 + static_cast<int>(k),
                     FormatAccountNumber(entry.number) + " " + entry.name, entry.symbol,
                     markCurrent && entry.number == number});
  }
  const int command = RecordDialogs().TrackPopupMenu(items, x, y);
  if (command == kCommandFirstItem && firstItemTextId != 0) {
    number = 0;
    return true;
  }
  // Turns the command back into a position: 103 is the fourth candidate. A command of 0 gives -100
  // and is treated as cancel.
  const int k = command - kCommandAccount0;
  if (k < 0 || k >= static_cast<int>(candidates.size())) return false;
  number = cache.GetAt(candidates[static_cast<size_t>(k)]).number;
  return true;
}

}  // namespace

bool ChooseFinanceAccount(int32_t& number, bool includeCash, bool includeOthers,
                          unsigned firstItemTextId, int x, int y) {
  return ChooseFromFinanceAccounts(number, includeCash, includeOthers, firstItemTextId, x, y,
                                   false);
}

bool ChooseAccountFromMenu(int32_t& number, bool includeCash, bool includeOthers,
                           unsigned firstItemTextId, int x, int y) {
  return ChooseFromFinanceAccounts(number, includeCash, includeOthers, firstItemTextId, x, y, true);
}

}  // namespace data
