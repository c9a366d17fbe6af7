/*
 * Shows the book's bank accounts in a modal list and lets the user add, edit, delete, synchronise
 * or, in choose mode, pick one. Each row carries its account's record id as item data; a command
 * goes from the selected row through that id to a freshly loaded record, so no account objects are
 * kept between commands. Button, menu and double-click commands meet in OnCommand. Adding, editing
 * and synchronising then rebuild the list and select the account again by id, while deletion takes
 * its rows out in place. m_bChanged is only ever set here, so it reports a change made at any time
 * while the dialog was open.
 */
#include "banking/ui/bank_accounts_dlg.h"

#include <algorithm>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/bank_account_creation.h"
#include "banking/ui/bank_account_deletion.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/bank_accounts_page.h"
#include "banking/ui/banking_rows.h"
#include "banking/ui/booking_account_dlg.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/button_bar.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"

namespace banking {
namespace {

// The four headings have consecutive text ids, so column 3 takes 4275.
constexpr unsigned kTextFirstColumn = 4272;
constexpr unsigned kTextAskResync = 195;
constexpr unsigned kTextSynchronized = 196;
constexpr unsigned kStyleQuestionOkCancel = foundation::kMbOkCancel | foundation::kMbIconQuestion;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr int kReplyOk = 1;

}  // namespace

CBankKontenDlg::CBankKontenDlg(QWidget* parent)
    : ui::CNewDialog(kBankAccountsDlgTemplate, parent) {}

bool CBankKontenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // FillList and SelectAccount use m_pList unchecked, so it has to be set before either runs.
  m_pList = controls::SetUpPageList(this, kIdAccountsDlgList, 0, 0).list;
  m_pList->SetColumnCount(4);
  const int formats[4] = {0, 0, 1, 2};
  const int widths[4] = {10, 20, 18, 10};
  for (int c = 0; c < 4; ++c)
    m_pList->SetColumnById(c, kTextFirstColumn + static_cast<unsigned>(c), formats[c], 0);
  m_pList->SetColumnCharWidths(0, widths);
  // The mode is read at the time of the click: a double click picks the account in choose mode and
  // edits it otherwise.
  connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this, [this](int, int) {
    ui::PostCommand(this, m_bChooseMode ? kIdAccountsDlgChoose : kCmdAccountsDlgEdit);
  });
  connect(m_pList, &ui::CNewListCtrl6::RowSelectionChanged, this,
          [this](int, int) { UpdateButtons(); });

  if (auto* bar = dynamic_cast<ui::CButtonBar*>(GetDlgItem(kIdAccountsDlgBar))) {
    bar->ParseButtons();
    // Position 0 has no command of its own but the menu set below, whose entries end in OnNew.
    // UpdateButtons relies on the same order.
    const unsigned commands[4] = {0, kCmdAccountsDlgEdit, kCmdAccountsDlgDelete,
                                  kCmdAccountsDlgSynchronize};
    for (int i = 0; i < bar->m_nCount && i < 4; ++i) bar->m_aCommandId[i] = commands[i];
    if (bar->m_nCount > 0) bar->m_aMenuId[0] = kMenuNewBankAccount;
  }
  if (QWidget* choose = GetDlgItem(kIdAccountsDlgChoose)) choose->setVisible(m_bChooseMode != 0);

  FillList();
  // Needs the filled list, because the account is found by the ids in the rows.
  if (m_bChooseMode && m_nAccount != 0) SelectAccount(m_nAccount);
  UpdateButtons();
  return true;
}

// Rebuilding drops the rows and sorting reorders them, so row numbers from before a call mean
// nothing after it; callers find their account again with SelectAccount.
void CBankKontenDlg::FillList() {
  m_pList->Table().DeleteAllRows();
  std::vector<CBankingKonto> accounts = ReadBankAccountsInOrder();
  for (CBankingKonto& a : accounts) ResealLegacyCredentials(a);
  ui::CListDataTable& table = m_pList->Table();
  for (const CBankingKonto& a : accounts) {
    // A FinTS account still to be synchronised has its name and kind greyed; the balance keeps its
    // own colouring.
    const bool grey = a.m_kind == kBankKindFinTs && !IsFinTsSynchronized(a);
    const std::string prefix = grey ? "<gray>" : "";
    const int32_t symbol = ShownBankSymbol(a);
    const int row = table.AddRow("", symbol, static_cast<uint32_t>(a.GetRecordId()), 0, -1);
    if (row < 0) continue;
    const std::string kind = BankKindLabel(a.m_kind);
    std::string balance;
    // Only the first balance is shown. An account without one gets an empty cell, not a zero.
    if (a.m_balances.GetCount() > 0) {
      balance = foundation::FormatAmountGroupedRedIfNegative(a.m_balances.GetValueAt(0),
                                                             a.m_balances.GetKeyAt(0));
    }
    table.SetCellText(row, 0, (prefix + a.m_name).c_str());
    table.SetCellText(row, 1, (prefix + kind).c_str());
    table.SetCellText(row, 2, balance.c_str());
    table.SetCellText(row, 3, data::FormatAccountNumber(a.m_bookingAccount).c_str());
    // Row images are numbered one above the symbols: symbol 4 shows image 5.
    table.SetRowImage(row, static_cast<uint32_t>(symbol + 1));
  }
  m_pList->SetItemCountEx(table.GetRowCount());
  m_pList->SortByColumn(0);
  // The character widths of the columns are wider together than the list: the kind, balance
  // and booking-account columns take what their texts need and the name the rest.
  m_pList->FitColumnsToTexts(0);
}

std::vector<int> CBankKontenDlg::SelectedRows() const { return controls::SelectedRows(m_pList); }

void CBankKontenDlg::UpdateButtons() {
  const bool selected = !SelectedRows().empty();
  if (auto* bar = dynamic_cast<ui::CButtonBar*>(GetDlgItem(kIdAccountsDlgBar))) {
    // "Neu" is always there; the others need a selected row.
    for (int i = 0; i < bar->m_nCount && i < 4; ++i)
      bar->m_aDisabled[i] = (i == 0 || selected) ? 0 : 1;
    // The flags are plain array entries, so the bar must be repainted to show them.
    bar->update();
  }
  if (QWidget* choose = GetDlgItem(kIdAccountsDlgChoose)) choose->setEnabled(selected);
}

bool CBankKontenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdAccountsDlgDelete:
      OnDelete();
      return true;
    case kIdAccountsDlgChoose:
      OnChoose();
      return true;
    case kCmdAccountsDlgEdit:
      OnEdit();
      return true;
    case kCmdAccountsDlgSynchronize:
      OnSynchronize();
      return true;
    case kCmdNewFinTsAccount:
    case kCmdNewPaypalAccount:
    case kCmdNewCsvAccount:
    case kCmdNewMt940Account:
    case kCmdNewStripeAccount:
      OnNew(id);
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

// The deletion asks the user and removes the rows itself. If one of three marked accounts is held
// by another program, two ids come back and the third row stays; an empty result leaves m_bChanged
// alone.
void CBankKontenDlg::OnDelete() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const std::vector<int32_t> deleted = DeleteBankAccountRows(*m_pList, rows);
  if (!deleted.empty()) m_bChanged = 1;
  UpdateButtons();
}

void CBankKontenDlg::OnNew(unsigned command) {
  // Any command not named here becomes an MT940 account, so a new kind needs its case both here
  // and in OnCommand.
  const int kind = command == kCmdNewFinTsAccount    ? kBankKindFinTs
                   : command == kCmdNewPaypalAccount ? kBankKindPaypal
                   : command == kCmdNewCsvAccount    ? kBankKindCsv
                   : command == kCmdNewStripeAccount ? kBankKindStripe
                                                     : kBankKindMt940;
  CBankingKonto account;
  if (!CreateBankAccount(account, kind, this)) return;
  // Set before the synchronisation, so the new account counts as a change even if that is declined
  // or fails.
  m_bChanged = 1;
  if (kind == kBankKindFinTs && AskSynchronizeNewAccount()) {
    SynchronizeAndStore(account, this);
  }
  FillList();
  SelectAccount(account.GetRecordId());
  UpdateButtons();
}

void CBankKontenDlg::OnEdit() {
  CBankingKonto account;
  if (!LoadFirstSelected(account)) return;
  if (EditAndStoreBankAccount(account, this)) {
    m_bChanged = 1;
    FillList();
    SelectAccount(account.GetRecordId());
  }
  UpdateButtons();
}

void CBankKontenDlg::OnSynchronize() {
  CBankingKonto account;
  if (!LoadFirstSelected(account) || account.m_kind != kBankKindFinTs) return;
  // Only a repeated synchronisation needs confirming; an account not yet synchronised goes
  // straight on.
  if (IsFinTsSynchronized(account) &&
      foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(kTextAskResync),
                                              kStyleQuestionOkCancel) != kReplyOk) {
    return;
  }
  const bool done = SynchronizeAndStore(account, this);
  // Set whatever the outcome, and the list is refilled after a failed run too; only the closing
  // message depends on success.
  m_bChanged = 1;
  FillList();
  SelectAccount(account.GetRecordId());
  if (done) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextSynchronized), kStyleInformation);
  }
}

// Only the first selected row counts, even if several are marked. False also covers a record that
// can no longer be loaded, in which case the calling command ends without a message.
bool CBankKontenDlg::LoadFirstSelected(CBankingKonto& account) const {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return false;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  return id != 0 && data::GetBookStore().LoadRecord(account, id);
}

// Visits every row to clear the others, leaving just this account selected. An id of 0, or one not
// in the list, clears the whole selection.
void CBankKontenDlg::SelectAccount(int32_t id) {
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    const bool match = id != 0 && static_cast<int32_t>(m_pList->GetItemData(row)) == id;
    m_pList->SetRowSelected(row, match);
    if (match) m_pList->EnsureRowVisible(row, true);
  }
}

void CBankKontenDlg::OnChoose() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Written only on choosing, so after a cancel m_nAccount still holds the preselected id and the
  // caller has to check the dialog result.
  m_nAccount = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  EndDialog(ui::kIdOk);
}

}  // namespace banking
