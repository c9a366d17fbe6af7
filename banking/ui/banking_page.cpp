/*
 * Shows the transactions of one bank account, the new ones on tab 0 or the booked ones of a period
 * on tab 1, and fetches, books and deletes them. Tab, account and period live in the shared
 * banking page values, so another page can set them before this one opens. ShowTab builds the
 * whole view from them: rules first, then columns, rows, totals and header, as the rows need the
 * rule names and the totals read the rows. Commands find a transaction by the record id in its
 * row, change the store, and then remove single rows or refill the list.
 */
#include "banking/ui/banking_page.h"

#include <algorithm>
#include <utility>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/record_reapply.h"
#include "banking/sepa_purpose.h"
#include "banking/transaction_booking.h"
#include "banking/ui/bank_accounts_dlg.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_rows.h"
#include "banking/ui/collective_booking_dlg.h"
#include "banking/ui/details_dlg.h"
#include "banking/ui/rule_dlgs.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_operations.h"
#include "data/option_cache.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/ini_settings.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "printing/page_print_output.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_key_commands.h"
#include "ui/controls/multiline_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

constexpr unsigned kTextBookingAccount = 190;
constexpr unsigned kTextNewTransactions = 191;
constexpr unsigned kTextAskRemove = 198;
constexpr unsigned kTextAskDelete = 199;
constexpr unsigned kTextAddBankAccount = 218;
constexpr unsigned kTextFirstColumn = 4256;
constexpr unsigned kTextRecognitionColumn = 4259;
constexpr unsigned kTextDeactivated = 491;
constexpr unsigned kReasonNoSelection = 5701;
constexpr unsigned kReasonBookedTab = 5702;
constexpr unsigned kReasonNoAccount = 5703;
constexpr unsigned kReasonNewTabOnly = 5704;
constexpr unsigned kReasonDeactivated = 5705;
constexpr unsigned kReasonNoFetch = 5706;
constexpr unsigned kReasonBookedTabOnly = 5707;
constexpr unsigned kBankSymbolsBitmap = 162;
// The second button, Cancel, is the default, so pressing Enter by reflex removes nothing.
constexpr unsigned kStyleAskOkCancel =
    foundation::kMbOkCancel | foundation::kMbIconQuestion | foundation::kMbDefaultButton2;
constexpr int kReplyOk = 1;
// Up to this many selected transactions are loaded one by one and lose their rows singly. Above
// it, one walk through the book collects them and the list is filled anew.
constexpr int kRowByRowLimit = 10;

struct Column {
  int format;  // 0 left, 1 right
  unsigned sortType;
  int chars;
};
// Captions are the texts from kTextFirstColumn on, in this order. Column 3 is the exception:
// SetupColumns gives it a caption and format that depend on the tab.
constexpr Column kColumns[6] = {{0, 2, 14}, {0, 0, 25}, {0, 0, 25},
                                {0, 0, 14}, {1, 1, 14}, {1, 1, 13}};

std::string Translated(unsigned id) { return foundation::ConstructTranslatedString(id); }

// The quiet counterpart of LoadForChange, for display: a failed read just returns false. Id 0 does
// not reach the store.
bool LoadAccount(int32_t id, CBankingKonto& account) {
  return id != 0 && data::GetBookStore().LoadRecord(account, id);
}

// Loads record `id` for a command that changes the book (a booking, a
// rule). When it cannot be read (another program holds the book),
// tells the user so: the change is not made.
bool LoadForChange(int32_t id, data::CVarData& record) {
  // For id 0 the && stops before the read, so false comes back without a message.
  return id != 0 && data::CheckStoreWrite(data::GetBookStore().LoadRecord(record, id));
}

// The account list keeps an account's deactivated flag as its entry's text.
bool IsDeactivatedEntry(const ui::CPopupItem& entry) { return entry.text == "1"; }

}  // namespace

CBankingDlg::CBankingDlg(QWidget* parent) : ui::CBasicDlg(kBankingPageTemplate, parent) {
  InstallRuleDialog();
  AddStandardBarButtons();
  AddBarButton(kCmdFetchTransactions, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdTransactionMenu, 0x800, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdBookRecognised, 0x800, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdRules, 0x802, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrintOutput);
}

CBankingDlg::~CBankingDlg() = default;

int CBankingDlg::CurrentTab() const { return GetBankingPageValues().tab; }

int32_t CBankingDlg::CurrentAccount() const { return GetBankingPageValues().currentAccount; }

bool CBankingDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(kCmdTransactionMenu, kMenuTransactionDropDown);
  SetBarButtonMenu(ui::kCmdPrintOutput, ui::kMenuPageOutput);

  // dynamic_cast gives null for a missing control as well as for one of another type; both are
  // passed over.
  if (auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBankingAccountLink)))
    link->m_nSymbolBitmap = kBankSymbolsBitmap;

  // Payer and purpose share a cell: the rows are two text lines high.
  m_pList =
      ui::SetUpPageMultiList(this, kIdBankingList, kIdBankingTotals, kMenuBankingList, &m_pTotals);
  m_pList->m_keys.deleteCommand = kCmdDeleteTransactions;
  // Holds only until ShowTab, called at the end of this method, sets the enter command that fits
  // the tab.
  m_pList->m_keys.enterCommand = kCmdBookManually;
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] {
    // The tab is read at the double click and not when the connection is made, so the command
    // follows later tab changes.
    ui::PostCommand(this, CurrentTab() == 1 ? kCmdShowTransaction : kCmdBookManually);
  });
  RecordLayout(TemplateId());

  // Has to come before ShowTab: it replaces a current account that is no longer in the book, and
  // ShowTab shows whichever account is current then.
  RebuildAccountList();
  ShowTab(CurrentTab());
  return true;
}

// Reads the accounts into a local list and swaps it in once the walk is known to be whole. It may
// also change the current account in the shared values, so callers show the tab again afterwards.
void CBankingDlg::RebuildAccountList() {
  ui::CPopupItemList accounts;
  int32_t first = 0;
  CBankingKonto account;
  while (account.ReadNext()) {
    if (first == 0) first = account.GetRecordId();
    accounts.Add(account.m_name, account.GetRecordId(), ShownBankSymbol(account),
                 account.m_deactivated != 0 ? "1" : "0");
  }
  // A book that cannot be read whole keeps the list it had.
  if (!data::WalkWasWhole(account)) return;
  accounts.SortByName();
  m_accounts = std::move(accounts);
  // An id of 0 or one no longer listed falls back to the first account in reading order, not the
  // first by name. With accounts read as 7 (Savings) and 9 (Giro), 7 is taken although Giro sorts
  // first. Without accounts the value becomes 0, the state for no account.
  int32_t& current = GetBankingPageValues().currentAccount;
  if (current == 0 || !FindAccountEntry(current)) current = first;
}

// Null for an id that is not listed. The pointer leads into m_accounts and holds only until
// RebuildAccountList replaces the list.
const ui::CPopupItem* CBankingDlg::FindAccountEntry(int32_t id) const {
  const int index = m_accounts.FindById(id);
  return index < 0 ? nullptr : &m_accounts.GetAt(index);
}

// Refreshes the rule names and symbols that SetRow uses and drops the result. AfterRulesChanged
// calls the function directly because it needs to know whether something changed.
void CBankingDlg::RunRules() { RunRecognitionRules(CurrentAccount(), m_ruleNames, m_ruleSymbols); }

// The full refresh after a change of tab, account or account data. The order below matters, as
// each step uses what the earlier ones left.
void CBankingDlg::ShowTab(int tab) {
  BankingPageValues& values = GetBankingPageValues();
  // Values other than 1 become tab 0, so the rest of the page can rely on 0 or 1.
  values.tab = tab == 1 ? 1 : 0;
  if (m_pList)
    m_pList->m_keys.enterCommand = values.tab == 0 ? kCmdBookManually : kCmdShowTransaction;
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdBankingTabs))) {
    // Touches the control only when it shows another tab. OnCommand in turn ignores a tab that is
    // already current, so the two do not set each other off.
    if (tabs->m_nSelected != values.tab) {
      tabs->m_nSelected = values.tab;
      tabs->update();
    }
  }
  // Cleared first: if the account cannot be read, the header shows no name rather than that of the
  // account before.
  m_accountName.clear();
  CBankingKonto account;
  if (LoadAccount(values.currentAccount, account)) m_accountName = account.m_name;
  // Before FillList, whose rows show what the rules recognised. Tab 1 lists booked transactions
  // and starts no run.
  if (values.tab == 0 && values.currentAccount != 0) RunRules();
  UpdateAccountLink();
  SetupColumns();
  FillList();
  // Needs the finished rows, since the totals are computed from their texts.
  UpdateTotals();
  UpdateHeader();
  // The arrows belong to the period in the header, which is there on tab 1 only.
  SetCaptionArrows(kIdBankingHeader, values.tab == 1);
}

void CBankingDlg::UpdateAccountLink() {
  const int32_t current = CurrentAccount();
  const ui::CPopupItem& entry = m_accounts.GetAt(m_accounts.FindById(current));
  const std::string text = IsDeactivatedEntry(entry)
                               ? "<h1><link><gray>" + entry.name + "</gray></link>"
                               : "<h1><link>" + entry.name + "</link>";
  ui::SetItemText(*this, kIdBankingAccountLink, text);
  if (auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBankingAccountLink))) {
    link->m_nSymbol = entry.image;
    // Without a current account there is nothing to choose from here, so the link is hidden.
    link->setVisible(current != 0);
  }
}

void CBankingDlg::SetupColumns() {
  if (!m_pList) return;
  m_pList->SetColumnCount(6);
  std::vector<int> widths;
  for (int c = 0; c < 6; ++c) {
    const Column& column = kColumns[c];
    m_pList->SetColumn(c, Translated(kTextFirstColumn + static_cast<unsigned>(c)), column.format,
                       column.sortType);
    widths.push_back(column.chars);
  }
  // The loop has already given column 3 the text 4256 + 3 = 4259, the recognition caption. On tab
  // 1 the column shows the booking account and takes that title.
  if (CurrentTab() == 1) {
    const std::string title = Translated(kTextBookingAccount);
    m_pList->SetColumn(3, title, 0, 0);
  } else {
    m_pList->SetColumn(3, Translated(kTextRecognitionColumn), 0, 0);
  }
  m_pList->SetColumnCharWidths(2, widths.data());
}

// Reads the whole book's transactions, keeps those of the current account and lists the ones that
// belong on the tab. Rows get new indexes here, so an index from before the call must not be used
// after it.
void CBankingDlg::FillList() {
  if (!m_pList) return;
  m_pList->DeleteAllItems();
  const int32_t accountId = CurrentAccount();
  const int tab = CurrentTab();
  const foundation::CPeriod& period = GetBankingPageValues().bookedPeriod;
  // Collected first, so the walk is over before the updates below write to the store.
  std::vector<CBankingItem> items;
  CBankingItem item;
  while (item.ReadNext()) {
    // With no account chosen the list stays empty, even if a transaction carries the account id 0.
    if (accountId == 0 || item.m_bankAccountId != accountId) continue;
    items.push_back(item);
  }
  // Part of the transactions is never shown as the list: it stays empty.
  if (!data::WalkWasWhole(item)) return;
  for (CBankingItem& listed : items) {
    // The SEPA fields are stored in passing, not by the user: a transaction
    // another program saved meanwhile is parsed as it stands now, and a
    // write that still fails is left to the next fill, without a message.
    const auto parse = [&listed] {
      // Returning false means there is nothing to store. The test sits inside the step so that it
      // is made again on a newer version of the transaction, which may have been booked or parsed
      // in the meantime.
      if (listed.m_flags[kItemFlagBooked] != 0 || !NeedsSepaParsing(listed)) return false;
      ParseSepaPurpose(listed);
      return true;
    };
    // Only a transaction that no longer exists is left out; after a failed write it is still
    // listed, with the fields parsed in memory.
    if (UpdateReapplying(listed, parse) == ReapplyResult::kGone) continue;
    if (ShowsOnTab(listed, tab, period)) SetRow(listed, -1);
  }
  m_pList->SortByColumn(0);
}

// Writes the transaction into the given row, or appends one for -1, and returns the row's index,
// or -1 if there is no list or no row could be added. The cells depend on the current tab and on
// the names and symbols of the last rule run. SortByColumn in FillList may move the row
// afterwards.
int CBankingDlg::SetRow(const CBankingItem& item, int row) {
  if (!m_pList) return -1;
  const TransactionRow cells = BuildTransactionRow(item, CurrentTab(), m_ruleNames, m_ruleSymbols);
  if (row < 0) {
    row = m_pList->AddItem(cells.cells[0], cells.image);
    if (row < 0) return -1;
    m_pList->SetItemData(row, static_cast<uint32_t>(item.GetRecordId()));
  }
  for (int c = 0; c < 6; ++c) m_pList->SetCellText(row, c, cells.cells[static_cast<size_t>(c)]);
  m_pList->SetSubItemImage(row, 0, cells.image);
  return row;
}

// Adds up the texts shown in the list, not the stored transactions, so it has to be called after
// each change to the rows.
void CBankingDlg::UpdateTotals() {
  if (!m_pList) return;
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    std::vector<std::string> cells;
    for (int c = 0; c < m_pList->GetColumnCount(); ++c)
      cells.push_back(m_pList->QueryItemText(row, c));
    rows.push_back(std::move(cells));
  }
  const TransactionTotals totals = BuildTransactionTotals(rows);
  // One text per column of the band, with blanks for columns 1 and 3; the fee goes under column 5
  // if the list has one.
  std::vector<std::string> texts = {totals.recognised, "", totals.count, "", totals.amount};
  if (m_pList->GetColumnCount() > 5) texts.push_back(totals.fee);
  controls::ShowTotals(m_pTotals, texts);
}

// Tab 1 names the account with its period as a link. Tab 0 names the account, in grey with a note
// if it is deactivated, or without an account shows the text that OnHeaderClicked answers with the
// accounts dialog.
void CBankingDlg::UpdateHeader() {
  std::string text;
  const BankingPageValues& values = GetBankingPageValues();
  if (values.tab == 1) {
    text = "<h1>" + m_accountName + "   <link>" + values.bookedPeriod.Format() + "</link>";
  } else if (values.currentAccount != 0) {
    const ui::CPopupItem* entry = FindAccountEntry(values.currentAccount);
    if (entry && IsDeactivatedEntry(*entry)) {
      text = "<h1><gray>" + m_accountName + " (" + Translated(kTextDeactivated) + ")   " +
             Translated(kTextNewTransactions);
    } else {
      text = "<h1>" + m_accountName + "    " + Translated(kTextNewTransactions);
    }
  } else {
    text = Translated(kTextAddBankAccount);
  }
  ui::SetItemText(*this, kIdBankingHeader, text);
}

std::vector<int> CBankingDlg::SelectedRows() const {
  return m_pList ? m_pList->GetSelectedRows() : std::vector<int>();
}

bool CBankingDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdBankingTabs:
      if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdBankingTabs))) {
        // A command for the tab already shown is ignored, which spares a rule run and a refill.
        if (tabs->m_nSelected != CurrentTab()) ShowTab(tabs->m_nSelected);
      }
      return true;
    case kIdBankingAccountLink:
      OnAccountLinkClicked();
      return true;
    case kIdBankingHeader:
      OnHeaderClicked();
      return true;
    case ui::kCmdChoosePeriod:
      OnChoosePeriod();
      return true;
    case kCmdBankAccounts:
      OnBankAccounts();
      return true;
    case kCmdFetchTransactions:
      OnFetchTransactions();
      return true;
    case kCmdBookManually:
      OnBookManually();
      return true;
    case kCmdBookRecognised:
      OnBookRecognised();
      return true;
    case kCmdDeleteTransactions:
      OnDeleteTransactions();
      return true;
    case kCmdShowTransaction:
      OnShowTransaction();
      return true;
    case kCmdRules:
      OnRules();
      return true;
    case kCmdNewRuleFromTransaction:
      OnNewRuleFromTransaction();
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool CBankingDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const bool selected = !SelectedRows().empty();
  const bool newTab = CurrentTab() == 0;
  const ui::CPopupItem* account = FindAccountEntry(CurrentAccount());
  // Enables `cmd` when `ok`, else disables it with the reason `textId`.
  auto enableOr = [&cmd](bool ok, unsigned textId) {
    if (ok) {
      cmd.Enable(true);
    } else {
      cmd.Disable(Translated(textId));
    }
  };
  switch (cmd.m_nID) {
    case kCmdFetchTransactions:
      // The first condition that fails gives the reason shown, from no account over the wrong tab
      // and a deactivated account to no fetch function.
      if (!account) {
        cmd.Disable(Translated(kReasonNoAccount));
      } else if (!newTab) {
        cmd.Disable(Translated(kReasonNewTabOnly));
      } else if (IsDeactivatedEntry(*account)) {
        cmd.Disable(Translated(kReasonDeactivated));
      } else {
        enableOr(static_cast<bool>(GetBankFetchFunction()), kReasonNoFetch);
      }
      return true;
    case kCmdBookManually:
      if (!newTab) {
        cmd.Disable(Translated(kReasonBookedTab));
      } else {
        enableOr(selected, kReasonNoSelection);
      }
      return true;
    case kCmdTransactionMenu:
    case kCmdDeleteTransactions:
    case kCmdShowTransaction:
    case kCmdNewRuleFromTransaction:
      enableOr(selected, kReasonNoSelection);
      return true;
    case kCmdBookRecognised:
      if (!newTab) {
        cmd.Disable(Translated(kReasonBookedTab));
      } else {
        // Asks for an account but for no selection, because OnBookRecognised goes through the
        // whole list.
        enableOr(account != nullptr, kReasonNoAccount);
      }
      return true;
    case ui::kCmdChoosePeriod:
      enableOr(!newTab, kReasonBookedTabOnly);
      return true;
    case kCmdRules:
    case kCmdBankAccounts:
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

// A new period changes neither tab, account nor rules, so this does less than ShowTab. The totals
// come after the rows they are read from.
void CBankingDlg::AfterPeriodChange() {
  FillList();
  UpdateHeader();
  UpdateTotals();
}

void CBankingDlg::OnHeaderClicked() {
  if (CurrentTab() == 0) {
    if (CurrentAccount() == 0) {
      // Set before the command is posted, as OnBankAccounts reads it to open the dialog for
      // choosing and resets it.
      m_bChooseAccount = true;
      ui::PostCommand(this, kCmdBankAccounts);
    }
    return;
  }
  // A reference into the shared values: the new period is in place by the time the list is
  // refilled.
  foundation::CPeriod& period = GetBankingPageValues().bookedPeriod;
  if (ChangePeriodByCaption(
          kIdBankingHeader, period,
          foundation::kPeriodChoiceQuartersAndYears | foundation::kPeriodChoiceDialog)) {
    AfterPeriodChange();
  }
}

void CBankingDlg::OnChoosePeriod() {
  if (CurrentTab() != 1) return;
  if (GetBankingPageValues().bookedPeriod.EditInDialog(this)) AfterPeriodChange();
}

void CBankingDlg::OnAccountLinkClicked() {
  auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdBankingAccountLink));
  // If the link control is not there, the menu opens at the page's top left corner.
  const QPoint point = link ? link->GetMenuPoint(0, true) : mapToGlobal(QPoint(0, 0));
  int choice = CurrentAccount();
  // choice goes in as the current account and comes back as the one picked. A false result leaves
  // account and view as they were.
  if (!m_accounts.ShowPopupMenu(choice, this, 0, point.x(), point.y())) return;
  GetBankingPageValues().currentAccount = choice;
  ShowTab(CurrentTab());
}

void CBankingDlg::OnBankAccounts() {
  CBankKontenDlg dialog(this);
  dialog.m_bChooseMode = m_bChooseAccount ? 1 : 0;
  dialog.m_nAccount = m_bChooseAccount ? CurrentAccount() : 0;
  if (dialog.DoModal() == ui::kIdOk) {
    if (dialog.m_bChanged) {
      // Comes before the comparison below, because rebuilding may itself replace a current account
      // that the dialog deleted.
      RebuildAccountList();
      data::SetBookChanged();
    }
    BankingPageValues& values = GetBankingPageValues();
    if (m_bChooseAccount && dialog.m_nAccount != 0 && dialog.m_nAccount != values.currentAccount) {
      values.currentAccount = dialog.m_nAccount;
      ShowTab(values.tab);
    } else if (dialog.m_bChanged) {
      // The same account is shown again after a change, since its name, symbol or deactivated
      // state may differ now.
      ShowTab(values.tab);
    }
  }
  // Reset after a cancel too, so that the next opening by command is not taken for a choice.
  m_bChooseAccount = false;
}

void CBankingDlg::OnFetchTransactions() {
  CBankingKonto account;
  if (!LoadAccountForFetch(CurrentAccount(), account)) return;
  if (FetchAccountTransactions(account, this)) {
    // Shows the tab again in full and not just the list, so that the rules run over the fetched
    // transactions before they are listed.
    ShowTab(CurrentTab());
    data::SetBookChanged();
  }
}

void CBankingDlg::OnBookManually() {
  // Enter and double click may deliver this command on either tab; a booked transaction is shown
  // instead of booked again.
  if (CurrentTab() == 1) {
    ui::PostCommand(this, kCmdShowTransaction);
    return;
  }
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  if (rows.size() > 1) {
    BookSelectedCollectively();
    return;
  }
  CBankingKonto account;
  if (!LoadForChange(CurrentAccount(), account)) return;
  CBankingItem item;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  data::CVarBase& store = data::GetBookStore();
  if (id == 0) return;
  if (!store.LoadRecord(item, id)) {
    // LoadRecord returns false for two reasons. With an error set the store could not be read and
    // the row stays; with kNone the record is gone and its row goes too.
    if (store.LastError() != data::CVarBase::Error::kNone) {
      data::ShowStoreWriteFailure(store);
      return;
    }
    // Another program deleted it since the list showed it.
    BankBookingCount gone;
    gone.gone = 1;
    ShowNotBookedHereMessage(gone);
    m_pList->DeleteItem(rows.front());
    UpdateTotals();
    return;
  }
  ManualBookingPasses passes;
  // The booking asks for its details through the callback, which opens the booking dialog and
  // hands on the function that stores the result. That parameter hides the outer store variable
  // inside the lambda.
  const ManualBookingResult result = BookTransactionManually(
      account, item,
      [this](data::CBuchung& booking, const data::StoreBookingFunction& store) {
        return data::EditWithDialog(booking, this, 0, store);
      },
      passes);
  if (result != ManualBookingResult::kCancelled) data::SetBookChanged();
  // Booked here, or by another program (or deleted by it; the user was
  // told): either way no longer a new transaction.
  if (result != ManualBookingResult::kBooked && result != ManualBookingResult::kNotBookedHere) {
    return;
  }
  m_pList->DeleteItem(rows.front());
  UpdateTotals();
  // A transaction booked elsewhere or deleted has lost its row by now but gives no ground for a
  // rule.
  if (result != ManualBookingResult::kBooked) return;
  // passes was filled during the booking; a rule is proposed only if its recognise value is set.
  if (passes.recognise != 0) ProposeRule(BuildRuleAfterManualBooking(item, passes));
}

void CBankingDlg::BookSelectedCollectively() {
  CBankingKonto account;
  if (!LoadForChange(CurrentAccount(), account)) return;
  CMultiEditDlg dialog(this);
  dialog.m_nBankAccountId = account.GetRecordId();
  dialog.m_nFinanceAccount = account.m_bookingAccount;
  for (int row : SelectedRows())
    dialog.m_ids.push_back(static_cast<int32_t>(m_pList->GetItemData(row)));
  // Tells a dialog closed without an attempt, after which nothing needs refreshing, from one where
  // OK was pressed at least once.
  bool tried = false;
  // Booked from the dialog's OK: a booking the book refused (read cut short,
  // or a transaction left open) keeps the dialog open with what was typed;
  // OK again books what is still open: those left open, not those booked
  // (here or by another program), deleted or skipped at the first OK, which
  // were told then.
  dialog.m_book = [&](const CollectiveBookingChoice& choice) {
    tried = true;
    const BankBookingCount count = BookTransactionsCollectively(account, dialog.m_ids, choice);
    ShowCollectiveBookingMessage(count);
    // Narrows the next attempt to what failed: of ids 4, 7 and 9 with 7 failing, OK again books
    // just 7. After a failed read the ids stay as they were, so the whole choice is tried again.
    if (!count.readFailed) dialog.m_ids = count.failedIds;
    // True lets the dialog close. Refused rates keep it open as well, even when no booking failed.
    return !count.readFailed && count.failed == 0 && count.refusedRates.empty();
  };
  dialog.DoModal();
  // After an attempt the list is refilled even if the dialog was cancelled in the end, as some of
  // the transactions may have been booked.
  if (!tried) return;
  FillList();
  UpdateTotals();
}

void CBankingDlg::OnShowTransaction() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const int row = rows.front();
  CBankingItem item;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(row));
  if (id == 0 || !data::GetBookStore().LoadRecord(item, id)) return;
  CDetailsDlg dialog(item, this);
  if (dialog.DoModal() != ui::kIdOk) return;
  // OK on a transaction not yet booked leads on to booking it by hand.
  if (item.m_flags[kItemFlagBooked] == 0) {
    ui::PostCommand(this, kCmdBookManually);
    return;
  }
  // The row is rewritten only once the store has taken the change, so the list does not show what
  // the book lacks.
  if (dialog.m_bChanged && data::CheckStoreWrite(data::GetBookStore().UpdateRecord(item))) {
    data::SetBookChanged();
    SetRow(item, row);
    m_pList->viewport()->update();
  }
}

void CBankingDlg::OnRules() {
  // true refills the list even when the new rule run reports no change, as the user has been
  // working in the rule list.
  if (OpenRuleList(this)) AfterRulesChanged(true);
}

void CBankingDlg::OnNewRuleFromTransaction() {
  CBankingKonto account;
  if (!LoadForChange(CurrentAccount(), account)) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CBankingItem item;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  if (!LoadForChange(id, item)) return;
  ProposeRule(BuildRuleFromTransaction(item));
}

// Works on its own copy of the rule. The dialog gets the function that stores it; if the dialog is
// not confirmed, neither rules nor list are touched.
void CBankingDlg::ProposeRule(CRegel rule) {
  if (!rule.EditWithDialog(this, StoreRuleOnItsAccounts)) return;
  AfterRulesChanged(false);
}

// Runs the rules again for the current account and refills the list if that changed something or
// always is set. The run comes first because the rows take names and symbols from it.
void CBankingDlg::AfterRulesChanged(bool always) {
  const bool changed = RunRecognitionRules(CurrentAccount(), m_ruleNames, m_ruleSymbols);
  if (!changed && !always) return;
  FillList();
  UpdateTotals();
}

void CBankingDlg::OnBookRecognised() {
  CBankingKonto account;
  if (!LoadForChange(CurrentAccount(), account)) return;
  // The rows the user sees as recognised (those the totals count): one of
  // them another program booked or deleted since is named.
  std::vector<int32_t> shown;
  if (m_pList) {
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
      // Column 3 holds the recognition on tab 0. The markup is stripped first, so a cell with
      // nothing but tags counts as not recognised.
      if (!StripMarkup(m_pList->QueryItemText(row, 3)).empty())
        shown.push_back(static_cast<int32_t>(m_pList->GetItemData(row)));
    }
  }
  const BankBookingCount count = BookRecognisedTransactions(account, shown);
  if (count.processed > 0) data::SetBookChanged();
  // A refill is also needed when nothing was booked here but another program had taken some of the
  // rows.
  if (count.processed > 0 || count.NotBookedHere()) {
    FillList();
    UpdateTotals();
  }
  // Comes last, so the list behind the messages is already up to date.
  ShowRecognisedBookingMessages(count);
}

void CBankingDlg::OnDeleteTransactions() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const bool newTab = CurrentTab() == 0;
  // The transactions are loaded before the question: a delete takes them as
  // the user saw them, and one another program saved while the question was
  // open stays. Taking one off the new ones applies to whatever version is
  // stored by then.
  std::vector<CBankingItem> chosen;
  data::CVarBase& store = data::GetBookStore();
  if (static_cast<int>(rows.size()) <= kRowByRowLimit) {
    for (int row : rows) {
      CBankingItem item;
      const int32_t id = static_cast<int32_t>(m_pList->GetItemData(row));
      // A record that is gone without an error is passed over. A read error ends the command
      // before the question, with nothing changed.
      if (id != 0 && store.LoadRecord(item, id)) {
        chosen.push_back(item);
      } else if (id != 0 && store.LastError() != data::CVarBase::Error::kNone) {
        data::ShowCutWalk(store, store.LastError() == data::CVarBase::Error::kLockBusy);
        return;
      }
    }
  } else {
    // One walk over the transactions replaces many single reads; the ids of the marked rows pick
    // out the wanted ones.
    std::vector<int32_t> ids;
    for (int row : rows) ids.push_back(static_cast<int32_t>(m_pList->GetItemData(row)));
    CBankingItem item;
    while (item.ReadNext()) {
      if (std::find(ids.begin(), ids.end(), item.GetRecordId()) != ids.end())
        chosen.push_back(item);
    }
    // Only part of the marked ones found: none is removed.
    if (!data::WalkWasWhole(item)) return;
  }
  // The question differs because the effect does: on tab 0 transactions are only taken off the new
  // ones, on tab 1 they are deleted from the book.
  if (foundation::UserInterface().ShowMessage(Translated(newTab ? kTextAskRemove : kTextAskDelete),
                                              kStyleAskOkCancel) != kReplyOk) {
    return;
  }
  // A transaction another program booked (or took off the new ones) since
  // it was listed needs no taking off: that program's version stays.
  auto takeOff = [](CBankingItem& item) {
    if (item.m_flags[kItemFlagBooked] != 0) return false;
    item.m_flags[kItemFlagBooked] = 1;
    item.m_flags[kItemFlagNew] = 0;
    return true;
  };
  // A transaction left as it was keeps its row, unless another program
  // booked it: it is no new one then. Both are named once, as the user saw
  // them.
  std::vector<int32_t> gone;
  {
    data::UnchangedRecords unchanged(true);
    data::StoreOperation operation(store);
    for (CBankingItem& item : chosen) {
      const std::string seen = DescribeTransaction(item);
      const data::ChangeOutcome outcome =
          newTab ? data::ChangeRecord(item, takeOff) : data::DeleteSeenRecord(item);
      if (outcome == data::ChangeOutcome::kNotNeeded) {
        // Booked by another program: kept in its version, named.
        unchanged.Note(data::ChangeOutcome::kRefused, seen);
        gone.push_back(item.GetRecordId());
      } else if (unchanged.Check(outcome, [&] { return seen; })) {
        // gone gathers the ids whose rows are to disappear; transactions that stay on the tab are
        // not added.
        gone.push_back(item.GetRecordId());
      }
    }
  }
  if (static_cast<int>(rows.size()) <= kRowByRowLimit) {
    // From the last row to the first: deleting row 5 leaves the index of row 2 valid, while
    // deleting row 2 first would move row 5 to 4. This relies on SelectedRows giving the rows in
    // ascending order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      const auto id = static_cast<int32_t>(m_pList->GetItemData(*it));
      if (std::find(gone.begin(), gone.end(), id) != gone.end()) m_pList->DeleteItem(*it);
    }
  } else {
    // For a large selection the list is read again from the book, which makes single deletions
    // unnecessary.
    FillList();
  }
  UpdateTotals();
  data::SetBookChanged();
}

void CBankingDlg::PrintPage(bool) {
  if (!m_pList) return;
  // Tab 1 prints its period and tab 0 the text for new transactions, between the account's name
  // and the title of the book file.
  const std::string which = CurrentTab() == 1 ? GetBankingPageValues().bookedPeriod.Format()
                                              : Translated(kTextNewTransactions);
  const std::string title = m_accountName + " " + which + "  (" + data::GetBookFileTitle() + ")";
  printing::PrintPageList(this, *m_pList, title);
}

void CBankingDlg::ExportPage() {
  if (m_pList) m_pList->ExportCsv();
}

// Created without a parent, so the caller takes over the page.
ui::CMainChildDlg* BuildBankingPage() { return new CBankingDlg(); }

}  // namespace banking
