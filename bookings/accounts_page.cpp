/*
 * Shows the chart of accounts as a sortable list and runs the commands to create, edit, delete,
 * replace and print. Each row carries its account's record id as item data, which links it to the
 * book and to the account cache. `FillAccountList` reloads the cache and rebuilds the rows from
 * it, while changes to a single account update both in place. Deleting and replacing refresh the
 * settings first, because the cash account decides what they may do. Column widths and the sort
 * column are loaded on opening and stored when the page is destroyed.
 */
#include "bookings/accounts_page.h"

#include <algorithm>
#include <cstdlib>

#include "bookings/accounts_page_dialogs.h"
#include "bookings/core/account_dlg_rules.h"
#include "bookings/core/accounts_page_ops.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "printing/page_print_output.h"
#include "ui/controls/core/list_key_commands.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/controls/page_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/new_frame.h"

namespace bookings {
namespace {

constexpr unsigned kTextChartOfAccounts = 129;
constexpr unsigned kTextDeleteOne = 144;
constexpr unsigned kTextDeleteSeveral = 145;
constexpr unsigned kTextCashNotDeletable = 254;
constexpr unsigned kTextNoBookingsChanged = 404;
constexpr unsigned kTextBookingsChanged = 405;
constexpr unsigned kTextOneBookingChanged = 407;
constexpr unsigned kTextCashLocked = 506;
constexpr unsigned kStyleWarningOk = foundation::kMbIconWarning;

}  // namespace

CKontenDlg::CKontenDlg(QWidget* parent) : ui::CBasicDlg(kAccountsPageTemplate, parent) {
  // Set before anything else uses it: the columns, the cells and the number under which the list's
  // settings are stored all depend on this flag.
  m_bVatInUse = IsVatInUse();
  AddStandardBarButtons();
  AddBarButton(kCmdNewAccount, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdAccountsEditMenu, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrint);

  std::vector<int> defaults;
  std::vector<int> shown;
  for (const AccountColumn& column : AccountListColumns(m_bVatInUse)) {
    // Marks each column as shown, in its natural order: three columns would give 0, 1, 2.
    shown.push_back(static_cast<int>(defaults.size()));
    defaults.push_back(static_cast<int>(column.charWidth));
  }
  m_widths.Load(AccountListNumber(m_bVatInUse), defaults, shown);
}

CKontenDlg::~CKontenDlg() {
  // The list exists only after `OnInitDialog`; a page that was never initialised has no widths or
  // sort column to store.
  if (!m_pList) return;
  m_widths.Keep(*m_pList);
  foundation::CStammdaten().PutListSortColumn(AccountListNumber(m_bVatInUse),
                                              m_pList->m_nSortColumn);
}

bool CKontenDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(kCmdAccountsEditMenu, kMenuAccountsEdit);

  m_pList = controls::SetUpPageTaggedList(this, kIdAccountsList, 0);
  // Enter, Delete and a double click lead to the same commands as the menu, so `OnCommand` stays
  // the single place where they are run.
  m_pList->m_keys.enterCommand = kCmdEditAccount;
  m_pList->m_keys.deleteCommand = kCmdDeleteAccounts;
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
          [this] { ui::PostCommand(this, kCmdEditAccount); });

  const std::vector<AccountColumn> columns = AccountListColumns(m_bVatInUse);
  m_pList->SetColumnCount(static_cast<int>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    m_pList->SetColumn(static_cast<int>(i),
                       foundation::ConstructTranslatedString(columns[i].titleId),
                       columns[i].alignment, columns[i].numeric ? 1 : 0);
  }
  m_pList->SetColumnCharWidths(1, m_widths.Shown().data());
  // The stored column is limited to the columns that exist now. With five columns, a stored 7
  // becomes 4 and a negative value becomes 0.
  const int sortColumn =
      std::clamp(foundation::CStammdaten().GetListSortColumn(AccountListNumber(m_bVatInUse)), 0,
                 static_cast<int>(columns.size()) - 1);
  // Set before filling, since `FillAccountList` sorts by the list's current sort column once the
  // rows are in.
  m_pList->SortByColumn(sortColumn);
  FillAccountList();
  return true;
}

int CKontenDlg::SetAccountRow(const data::CKonto& account, int row) {
  // A negative row adds a new one, any other overwrites that row. The record id is attached only
  // on adding, so an existing row may be reused only for the account it already stands for.
  // Returns -1 if the row could not be added.
  if (row < 0) {
    row = m_pList->AddItem("", account.m_symbol);
    if (row < 0) return -1;
    m_pList->SetItemData(row, static_cast<uint32_t>(account.GetRecordId()));
  }
  // The cells must come in the order of `AccountListColumns` for the same VAT flag, as they are
  // placed by position.
  const std::vector<std::string> cells = AccountRowCells(account, m_bVatInUse);
  for (size_t c = 0; c < cells.size(); ++c)
    m_pList->SetCellText(row, static_cast<int>(c), cells[c]);
  m_pList->SetSubItemImage(row, 0, account.m_symbol);
  return row;
}

void CKontenDlg::FillAccountList() {
  if (!m_pList) return;
  m_pList->DeleteAllItems();
  // Accounts that could not all be read leave the list empty rather than
  // short (the user was told why).
  const std::optional<std::vector<data::CKonto>> accounts = data::ReloadAccountCache();
  if (!accounts) return;
  for (const data::CKonto& account : *accounts) SetAccountRow(account, -1);
  // Sorting moves rows, so row numbers taken before a refill no longer point to the same accounts.
  m_pList->SortByColumn(m_pList->m_nSortColumn);
}

std::vector<int> CKontenDlg::SelectedRows() const {
  return m_pList ? m_pList->GetSelectedRows() : std::vector<int>();
}

bool CKontenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdNewAccount:
      OnNewAccount();
      return true;
    case kCmdEditAccount:
      OnEditAccount();
      return true;
    case kCmdDeleteAccounts:
      OnDeleteAccounts();
      return true;
    case kCmdReplaceAccount:
      OnReplaceAccount();
      return true;
    case ui::kCmdPrint:
      OnPrint();
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool CKontenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  switch (cmd.m_nID) {
    // Replacing is left out here because it also works without a selected row.
    case kCmdEditAccount:
    case kCmdDeleteAccounts:
      cmd.Enable(!SelectedRows().empty());
      return true;
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

void CKontenDlg::OnNewAccount() {
  data::CKonto account;
  if (!account.EditWithDialog()) return;
  // The book is written first. If the insert is refused, the cache and the list are left as they
  // were and show no account that the book lacks.
  if (!data::CheckStoreWrite(data::GetBookStore().InsertRecord(account))) return;
  data::GetAccountCache().AddAccount(account);
  if (!m_pList) return;
  const int row = SetAccountRow(account, -1);
  if (row >= 0) m_pList->SelectAndShowItem(row);
}

void CKontenDlg::OnEditAccount() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // With several rows selected, only the first is edited.
  const int row = rows.front();
  const int32_t recordId = static_cast<int32_t>(m_pList->GetItemData(row));
  data::CKonto account;
  if (recordId == 0 || !data::GetBookStore().LoadRecord(account, recordId)) return;
  const std::optional<data::CKonto> saved = EditAndSaveAccount(account);
  if (!saved) {
    // A save refused because another program changed, deleted or renumbered
    // the account meanwhile: the list shows the book as it is now.
    data::CKonto now;
    // For example, if the account was loaded as 4400 and the book now holds 4500 under the same
    // record id, or no such record, the whole list is read again. Otherwise refreshing this row
    // and its cache entry is enough.
    if (!data::GetBookStore().LoadRecord(now, recordId) || now.m_number != account.m_number) {
      FillAccountList();
      return;
    }
    SetAccountRow(now, row);
    const int index = data::GetAccountCache().FindByRecordId(recordId);
    if (index >= 0) data::GetAccountCache().GetAt(index).SetFromAccount(now);
    return;
  }
  // An unchanged record id means the account was saved in place, so the row and the cache entry
  // are updated without reading the whole chart.
  if (saved->GetRecordId() == recordId) {
    SetAccountRow(*saved, row);
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByRecordId(recordId);
    if (index >= 0) cache.GetAt(index).SetFromAccount(*saved);
    m_pList->viewport()->update();
    return;
  }
  // A new number gave the account a new record, and the old one may stay
  // beside it: the list and the cache are read anew.
  FillAccountList();
  // The refill gave the rows new positions, so the saved account is found by its record id.
  for (int r = 0; r < m_pList->GetItemCount(); ++r) {
    if (static_cast<int32_t>(m_pList->GetItemData(r)) != saved->GetRecordId()) continue;
    m_pList->SelectAndShowItem(r);
    break;
  }
}

void CKontenDlg::OnDeleteAccounts() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  if (AskText(rows.size() == 1 ? kTextDeleteOne : kTextDeleteSeveral,
              kStyleOkCancelDefaultCancel) != kReplyOk) {
    return;
  }
  // The cash account as the book holds it now (another program may have
  // moved it); the delete looks again as it runs.
  if (!data::SettingsAsTheBookHoldsThem()) return;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  // The accounts as the list showed them when the user confirmed: one that
  // another program deleted or renumbered meanwhile is named, nothing is
  // deleted, and the list shows the chart as the book holds it.
  std::vector<HeldAccount> shown;
  for (int row : rows) {
    const int32_t recordId = static_cast<int32_t>(m_pList->GetItemData(row));
    if (recordId == 0) continue;
    const std::string number = m_pList->GetCellText(row, 0);
    // Takes the number the user saw from the first column, so that column has to remain the
    // account number. Using the cache or the book here would hide the very change the next check
    // looks for.
    shown.push_back({recordId, static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10))});
  }
  if (!AccountsStillAsShown(shown)) {
    FillAccountList();
    return;
  }
  std::vector<AccountToDelete> accounts;
  for (const HeldAccount& account : shown) {
    // Only the cash account is dropped; the rest of the selection goes on. With cash account 1000
    // and rows 1000 and 4400 selected, the message appears and 4400 remains. A cash number of 0
    // means none is set.
    if (cash > 0 && account.number == cash) {
      AskText(kTextCashNotDeletable, kStyleInfo);
      continue;
    }
    accounts.push_back({account.recordId, account.number, 0, false});
  }
  // An account whose bookings were not all read is not deleted unasked.
  if (!MarkAccountsUsedInBookings(accounts)) return;
  // Each replacement dialog receives the ids of all accounts about to go, including those without
  // bookings, not just the one it asks about.
  std::vector<int32_t> ids;
  for (const AccountToDelete& a : accounts) ids.push_back(a.recordId);
  for (AccountToDelete& a : accounts) {
    if (!a.used) continue;
    CKontoLoeschenDlg dialog(this);
    dialog.m_nRecordId = a.recordId;
    dialog.m_aDeletedIds = ids;
    // Cancelling any one of these dialogs gives up the whole deletion. Nothing has been deleted
    // yet, because all answers are collected before `DeleteAccounts` runs.
    if (dialog.DoModal() != ui::kIdOk) return;
    a.replacement = dialog.m_nReplacement;
  }
  const std::vector<int32_t> deleted = DeleteAccounts(accounts);
  // Only rows whose accounts were really deleted are removed. Going backwards through the
  // ascending row numbers keeps the remaining ones valid: of rows 2 and 5, removing 2 first would
  // turn 5 into 4.
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    const int row = rows[static_cast<size_t>(i)];
    const int32_t id = static_cast<int32_t>(m_pList->GetItemData(row));
    if (std::find(deleted.begin(), deleted.end(), id) != deleted.end()) m_pList->DeleteItem(row);
  }
}

void CKontenDlg::OnReplaceAccount() {
  CKontoErsetzenDlg dialog(this);
  const std::vector<int> rows = SelectedRows();
  if (!rows.empty()) {
    data::CKonto account;
    // The first selected account is offered as the old number. If it cannot be loaded, the dialog
    // opens without that suggestion.
    if (data::GetBookStore().LoadRecord(account,
                                        static_cast<int32_t>(m_pList->GetItemData(rows.front())))) {
      dialog.m_nOldNumber = account.m_number;
    }
  }
  if (dialog.DoModal() != ui::kIdOk) return;
  // Done before the checks below, so an account created in the dialog shows in the list even if
  // the replacement is then refused.
  if (dialog.m_bCreated) FillAccountList();
  const int32_t oldNumber = dialog.m_nOldNumber;
  const int32_t newNumber = dialog.m_nNewNumber;
  // The daily cash lock and the cash account as the book holds them now.
  if (!data::SettingsAsTheBookHoldsThem()) return;
  if (CashAccountLockedForReplace(oldNumber, newNumber)) {
    AskText(kTextCashLocked, kStyleWarningOk);
    return;
  }
  const int changed = ReplaceAccountInBookings(oldNumber, newNumber);
  // A negative result ends the command without a message or the cash account offer. Zero is a
  // normal outcome: it is reported, and the offer still follows.
  if (changed < 0) return;
  if (changed > 0) {
    std::string text;
    foundation::FormatTranslatedString(
        text, changed == 1 ? kTextOneBookingChanged : kTextBookingsChanged, changed);
    foundation::UserInterface().ShowMessage(text, kStyleInfo);
  } else {
    AskText(kTextNoBookingsChanged, kStyleInfo);
  }
  OfferCashAccountMove(oldNumber, newNumber);
}

void CKontenDlg::OnPrint() {
  if (!m_pList) return;
  std::string title;
  foundation::FormatTranslatedString(title, kTextChartOfAccounts);
  title += "  (" + data::GetBookFileTitle() + ")";
  printing::PrintPageList(this, *m_pList, title);
}

// The page is created without a parent, so the caller has to place it in a window or delete it.
ui::CMainChildDlg* BuildAccountsPage() { return new CKontenDlg(); }

}  // namespace bookings
