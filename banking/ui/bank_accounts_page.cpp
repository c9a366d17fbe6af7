/*
 * Runs the page that lists the book's bank accounts, one row per account, with the account's
 * record id as the row's item data. A command on one account takes the first selected row, loads
 * the account from the book store by that id, works on it and writes the row back through SetRow.
 * SetRow reads m_counts, so new transactions have to be counted before it, and it refreshes the
 * two per-account maps that UpdateBand and the update-all run read. UpdateBand therefore comes
 * after the row changes. The selected account outlives the page in the shared banking page values.
 */
#include "banking/ui/bank_accounts_page.h"

#include <algorithm>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/ui/bank_account_creation.h"
#include "banking/ui/bank_account_deletion.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_page.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_rows.h"
#include "banking/ui/booking_account_dlg.h"
#include "banking/ui/rule_dlgs.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/file_helpers.h"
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
#include "ui/framework/new_frame.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

constexpr unsigned kTextOneAccount = 507;
constexpr unsigned kTextAccounts = 508;
constexpr unsigned kTextFirstColumn = 4568;
constexpr unsigned kTextAskResync = 195;
constexpr unsigned kTextSynchronized = 196;
constexpr unsigned kTextSyncNotNeeded = 512;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleExclamation = foundation::kMbIconWarning;
constexpr unsigned kStyleQuestionOkCancel = foundation::kMbOkCancel | foundation::kMbIconQuestion;
// The reply of ShowMessage that counts as consent; a different one leaves the account as it is.
constexpr int kReplyOk = 1;
// The page's grey text (deactivated accounts), lighter than the list's own.
constexpr platform::COLORREF kGrayText = 0x787878;

struct Column {
  int format;  // 0 left, 1 right, 2 centred
  unsigned sortType;
  int chars;
};
// Indexed by column number. The caption of column c is text kTextFirstColumn + c, so column 2 is
// text 4570, right-aligned, sort type 1 and 18 characters wide. Reordering the columns means
// reordering the texts and the cells of BuildBankAccountRow too.
constexpr Column kColumns[6] = {{0, 0, 30}, {0, 0, 25}, {1, 1, 18},
                                {2, 2, 16}, {1, 1, 13}, {2, 0, 16}};

std::string Translated(unsigned id) { return foundation::ConstructTranslatedString(id); }

// A deactivated account is left out whatever its kind. PayPal accounts count while m_fetchByFile
// is 0; CSV, MT940 and Stripe accounts fall through to false. SetRow and OnUpdateAll both ask
// here, so the names reported as not fetched follow the same rule as the run.
bool IsFetchedByUpdateAll(const CBankingKonto& account) {
  if (account.m_deactivated != 0) return false;
  if (account.m_kind == kBankKindFinTs) return true;
  return account.m_kind == kBankKindPaypal && account.m_fetchByFile == 0;
}

}  // namespace

BankingKontenDlg::BankingKontenDlg(QWidget* parent)
    : ui::CBasicDlg(kBankAccountsPageTemplate, parent) {
  // The buttons are known by their command ids; OnInitDialog attaches the drop-down menus by the
  // same ids, so an id changed here has to change there too.
  AddStandardBarButtons();
  AddBarButton(kCmdNewAccountMenu, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdEditMenu, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdUpdateAllAccounts, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdRules, 0, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrintOutput);
}

// This body runs before the base class destructor, in which Qt deletes child widgets, so the list
// can still be asked for its selection.
BankingKontenDlg::~BankingKontenDlg() { RememberSelection(); }

void BankingKontenDlg::RememberSelection() {
  // A page that was never initialised has no list and leaves the remembered account alone.
  if (!m_pList) return;
  const std::vector<int> rows = SelectedRows();
  // 0 stands for no selection; the next page then posts no selecting command.
  GetBankingPageValues().rememberedAccount =
      rows.empty() ? 0 : static_cast<int32_t>(m_pList->GetItemData(rows.front()));
}

bool BankingKontenDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(kCmdNewAccountMenu, kMenuNewBankAccount);
  SetBarButtonMenu(ui::kCmdEditMenu, kMenuBankAccountEdit);
  SetBarButtonMenu(ui::kCmdPrintOutput, ui::kMenuPageOutput);

  m_pList = ui::SetUpPageMultiList(this, kIdBankAccountsList, kIdBankAccountsBand,
                                   kMenuBankAccountsList, &m_pBand);
  m_pList->m_colors.gray = kGrayText;
  m_pList->m_keys.enterCommand = kCmdShowAccountTransactions;
  // A double click takes the same command as the enter key set above.
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
          [this] { ui::PostCommand(this, kCmdShowAccountTransactions); });
  RecordLayout(TemplateId());

  m_pList->SetColumnCount(6);
  std::vector<int> widths;
  for (int c = 0; c < 6; ++c) {
    m_pList->SetColumn(c, Translated(kTextFirstColumn + static_cast<unsigned>(c)),
                       kColumns[c].format, kColumns[c].sortType);
    widths.push_back(kColumns[c].chars);
  }
  m_pList->SetColumnCharWidths(0, widths.data());
  // The columns have to exist by now, because SetRow writes cells 0 to 5 of each row.
  FillList();
  if (GetBankingPageValues().rememberedAccount != 0)
    ui::PostCommand(this, kCmdSelectRememberedAccount);
  return true;
}

void BankingKontenDlg::FillList() {
  if (!m_pList) return;
  m_pList->DeleteAllItems();
  // SetRow fills both maps again below. Clearing them here drops the entries of accounts that are
  // no longer in the book.
  m_programBalances.clear();
  m_fetchedByUpdateAll.clear();
  // Counted before the loop, as SetRow takes each row's number of new transactions from m_counts.
  CountNewTransactions(m_counts);
  std::vector<CBankingKonto> accounts = ReadBankAccountsInOrder();
  for (CBankingKonto& a : accounts) {
    ResealLegacyCredentials(a);
    SetRow(a, -1);
  }
  UpdateBand();
}

int BankingKontenDlg::SetRow(const CBankingKonto& account, int row) {
  if (!m_pList) return -1;
  foundation::CDate today;
  today.SetToday();
  // Keyed by record id, so writing the same account again replaces its balance and does not add to
  // it.
  m_programBalances[account.GetRecordId()] = ProgramCurrencyBalance(account);
  if (IsFetchedByUpdateAll(account)) {
    m_fetchedByUpdateAll[account.GetRecordId()] = account.m_name;
  } else {
    // An edit may have deactivated the account or changed how it is fetched, so an entry from an
    // earlier call has to go.
    m_fetchedByUpdateAll.erase(account.GetRecordId());
  }
  // An account without an entry in m_counts is shown with 0 new transactions.
  const auto count = m_counts.find(account.GetRecordId());
  const std::vector<std::string> cells =
      BuildBankAccountRow(account, count == m_counts.end() ? 0 : count->second, today);
  if (row < 0) {
    row = m_pList->AddItem(cells[0], ShownBankSymbol(account));
    if (row < 0) return -1;
    // The way back from a row to its account is this id: selection, totals, deletion and fetching
    // all start from it.
    m_pList->SetItemData(row, static_cast<uint32_t>(account.GetRecordId()));
  }
  for (int c = 0; c < 6; ++c) m_pList->SetCellText(row, c, cells[static_cast<size_t>(c)]);
  m_pList->SetSubItemImage(row, 0, ShownBankSymbol(account));
  m_pList->viewport()->update();
  return row;
}

void BankingKontenDlg::UpdateBand() {
  if (!m_pList || !m_pBand) return;
  const int rows = m_pList->GetItemCount();
  std::string count;
  if (rows == 1) {
    count = Translated(kTextOneAccount);
  } else {
    foundation::FormatTranslatedString(count, kTextAccounts, rows);
  }
  // Only balances in the program's currency add up under it; another
  // currency's balance is not counted as if it were that one.
  int64_t sum = 0;
  // Goes by the rows present, not by the map: with rows for ids 3 and 5 and balances for 3, 5 and
  // 8, that of 8 is not added. A deleted account's leftover entry therefore does no harm.
  for (int row = 0; row < rows; ++row) {
    const auto balance = m_programBalances.find(static_cast<int32_t>(m_pList->GetItemData(row)));
    if (balance != m_programBalances.end()) sum += balance->second;
  }
  const std::string balance = foundation::FormatAmountGrouped(sum, foundation::GetGlobalCurrency());
  // Column 4 holds the new transactions. Summing the list and not m_counts keeps the total in step
  // with the rows shown.
  const int64_t fresh = m_pList->SumColumn(4);
  controls::ShowTotals(m_pBand, {count, "", balance, "", std::to_string(fresh)});
}

std::vector<int> BankingKontenDlg::SelectedRows() const {
  // Empty without a list, so a caller that has found a row may use m_pList without checking it
  // again.
  return m_pList ? m_pList->GetSelectedRows() : std::vector<int>();
}

int BankingKontenDlg::RowOf(int32_t accountId) const {
  // Id 0 means no account and is refused before the search; -1 is also the answer for an account
  // that is no longer listed.
  if (!m_pList || accountId == 0) return -1;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    if (static_cast<int32_t>(m_pList->GetItemData(row)) == accountId) return row;
  }
  return -1;
}

bool BankingKontenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdShowAccountTransactions:
      OnShowTransactions();
      return true;
    case kCmdDeleteBankAccounts:
      OnDeleteAccounts();
      return true;
    case kCmdFetchTransactions:
      OnFetch();
      return true;
    case kCmdUpdateAllAccounts:
      OnUpdateAll();
      return true;
    case kCmdSelectRememberedAccount: {
      int32_t& remembered = GetBankingPageValues().rememberedAccount;
      const int row = RowOf(remembered);
      if (row >= 0) m_pList->SelectAndShowItem(row);
      // Cleared through the reference into the shared values even when no row was found, so the
      // request is used up once and a vanished account is not looked for again.
      remembered = 0;
      return true;
    }
    case kCmdNewFinTsAccount:
      OnNewAccount(kBankKindFinTs);
      return true;
    case kCmdNewPaypalAccount:
      OnNewAccount(kBankKindPaypal);
      return true;
    case kCmdNewCsvAccount:
      OnNewAccount(kBankKindCsv);
      return true;
    case kCmdNewMt940Account:
      OnNewAccount(kBankKindMt940);
      return true;
    case kCmdNewStripeAccount:
      OnNewAccount(kBankKindStripe);
      return true;
    case kCmdEditBankAccount:
      OnEditAccount();
      return true;
    case kCmdSynchronizeAccount:
      OnSynchronize();
      return true;
    case kCmdRules:
      OpenRuleList(this);
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool BankingKontenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const bool selected = !SelectedRows().empty();
  switch (cmd.m_nID) {
    case kCmdShowAccountTransactions:
    case kCmdDeleteBankAccounts:
    case ui::kCmdEditMenu:
      cmd.Enable(selected);
      return true;
    case kCmdFetchTransactions:
      // The fetch function is a callable that may be unset; without one the command stays disabled
      // even with a selection.
      cmd.Enable(selected && static_cast<bool>(GetBankFetchFunction()));
      return true;
    case kCmdUpdateAllAccounts:
      // Does not ask whether one of the listed accounts can be fetched online; OnUpdateAll passes
      // over those that cannot.
      cmd.Enable(m_pList && m_pList->GetItemCount() > 0 &&
                 static_cast<bool>(GetBankFetchFunction()));
      return true;
    case kCmdNewFinTsAccount:
    case kCmdNewPaypalAccount:
    case kCmdNewCsvAccount:
    case kCmdNewMt940Account:
    case kCmdNewStripeAccount:
      cmd.Enable(true);
      return true;
    case kCmdEditBankAccount:
    case kCmdSynchronizeAccount:
      cmd.Enable(selected);
      return true;
    case kCmdRules:
      cmd.Enable(true);
      return true;
    case kCmdNewAccountMenu:
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

void BankingKontenDlg::OnNewAccount(int kind) {
  if (!m_pList) return;
  CBankingKonto account;
  // A false result ends here, before a row is added.
  if (!CreateBankAccount(account, kind, this)) return;
  const int row = SetRow(account, -1);
  if (row >= 0) m_pList->SelectAndShowItem(row);
  UpdateBand();
  // The row is already listed when the question comes, so the account stays visible if the user
  // declines. Only FinTS accounts are asked about.
  if (kind == kBankKindFinTs && AskSynchronizeNewAccount()) {
    SynchronizeAndStore(account, this);
    // Written again whatever SynchronizeAndStore returned, so the row shows the account as the
    // call left it.
    if (row >= 0) SetRow(account, row);
    UpdateBand();
  }
}

void BankingKontenDlg::OnEditAccount() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CBankingKonto account;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  // Reads the stored account anew, as the row holds only texts and the id. An account that cannot
  // be read ends the command without a dialog.
  if (id == 0 || !data::GetBookStore().LoadRecord(account, id)) return;
  if (EditAndStoreBankAccount(account, this)) {
    SetRow(account, rows.front());
  }
  UpdateBand();
}

void BankingKontenDlg::OnSynchronize() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CBankingKonto account;
  const int32_t id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  if (id == 0 || !data::GetBookStore().LoadRecord(account, id)) return;
  if (account.m_kind != kBankKindFinTs) {
    foundation::UserInterface().ShowMessage(Translated(kTextSyncNotNeeded), kStyleExclamation);
    return;
  }
  // The question is asked only for an account that is already synchronised; a first
  // synchronisation starts at once.
  if (IsFinTsSynchronized(account) &&
      foundation::UserInterface().ShowMessage(Translated(kTextAskResync), kStyleQuestionOkCancel) !=
          kReplyOk) {
    return;
  }
  const bool done = SynchronizeAndStore(account, this);
  // The row is rewritten after a failed attempt too; the success message alone depends on the
  // result.
  SetRow(account, rows.front());
  UpdateBand();
  if (done)
    foundation::UserInterface().ShowMessage(Translated(kTextSynchronized), kStyleInformation);
}

void BankingKontenDlg::OnShowTransactions() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  BankingPageValues& values = GetBankingPageValues();
  // The account and the tab for new transactions (0) are handed over in the shared values. They
  // have to be set before the command is posted, because the banking page reads them when it
  // builds its view.
  values.currentAccount = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  values.tab = 0;
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, ui::kCmdBankingPage);
}

void BankingKontenDlg::OnDeleteAccounts() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Returns the ids that were really deleted, which may be fewer than the selected rows. The book
  // is marked as changed only if there is at least one.
  const std::vector<int32_t> deleted = DeleteBankAccountRows(*m_pList, rows);
  for (int32_t id : deleted) m_counts.erase(id);
  if (!deleted.empty()) data::SetBookChanged();
  UpdateBand();
}

void BankingKontenDlg::OnFetch() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const int row = rows.front();
  CBankingKonto account;
  if (!LoadAccountForFetch(static_cast<int32_t>(m_pList->GetItemData(row)), account)) return;
  if (FetchAccountTransactions(account, this)) {
    // The recount has to come before SetRow, or the row would show the old number of new
    // transactions.
    CountNewTransactions(m_counts);
    data::SetBookChanged();
  }
  SetRow(account, row);
  UpdateBand();
}

void BankingKontenDlg::OnUpdateAll() {
  // Comes before the checks, so an old protocol file goes even when there is nothing to fetch.
  foundation::DeleteProtocolFile();
  const BankFetchFunction& fetch = GetBankFetchFunction();
  if (!fetch || !m_pList) return;
  // One message at the end says what every account brought, and which
  // accounts a run that ended early did not fetch.
  std::vector<std::pair<std::string, int>> summary;
  std::vector<std::string> notFetched;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    const int32_t id = static_cast<int32_t>(m_pList->GetItemData(row));
    CBankingKonto account;
    bool gone = false;
    // An account another program deleted is passed by; one the book does
    // not give now (held by another program, a file error) ends the run, and
    // the user is told once.
    if (!LoadAccountForFetch(id, account, &gone)) {
      if (gone) continue;
      notFetched = AccountsToFetchFrom(row);
      break;
    }
    // Judged by the account just loaded, not by m_fetchedByUpdateAll, which may date from an
    // earlier reading.
    if (!IsFetchedByUpdateAll(account)) continue;
    m_pList->SelectAndShowItem(row);
    // The fetch and the store below both take the account together with the version last read.
    CBankingKonto readLast = account;
    if (!FetchNoting(fetch, account, readLast, this, summary)) {
      // This account counts as not fetched, so the names start at its own row. After a failed
      // store they start one row later, since its fetch had gone through: stopping at row 2 of
      // rows 0 to 4 looks at rows 2 to 4 here, and at 3 and 4 there.
      notFetched = AccountsToFetchFrom(row);
      break;
    }
    if (!StoreChangedAccount(account, readLast)) {
      // One another program deleted meanwhile is passed by (the fetch
      // named it, and stored nothing for it).
      data::CVarBase& store = data::GetBookStore();
      if (store.LastError() == data::CVarBase::Error::kNone) continue;
      data::ShowStoreWriteFailure(store);
      notFetched = AccountsToFetchFrom(row + 1);
      break;
    }
    // Recounts for this one account, before SetRow reads the number.
    CountNewTransactions(m_counts, id);
    SetRow(account, row);
    data::SetBookChanged();
  }
  // Reached after a run that ended early as well, so the totals include the accounts that were
  // fetched before it stopped.
  UpdateBand();
  ShowFetchSummary(summary, notFetched);
}

// Takes the names from the map and not from the book, since a run may have stopped just because
// the book could not be read. The names come in list order.
std::vector<std::string> BankingKontenDlg::AccountsToFetchFrom(int row) const {
  std::vector<std::string> names;
  for (; m_pList && row < m_pList->GetItemCount(); ++row) {
    const auto known = m_fetchedByUpdateAll.find(static_cast<int32_t>(m_pList->GetItemData(row)));
    if (known != m_fetchedByUpdateAll.end()) names.push_back(known->second);
  }
  return names;
}

void BankingKontenDlg::PrintPage(bool) {
  if (!m_pList) return;
  QWidget* heading = GetDlgItem(kIdBankAccountsHeading);
  foundation::CDate today;
  today.SetToday();
  // The heading's caption can carry markup, which is taken out for print. Without the heading
  // control the title is just the date after two spaces.
  const std::string title =
      StripMarkup(heading ? ui::GetWindowCaption(heading) : std::string()) + "  " + today.Format();
  printing::PrintPageList(this, *m_pList, title);
}

void BankingKontenDlg::ExportPage() {
  if (m_pList) m_pList->ExportCsv();
}

// Created without a parent, so the caller takes over the page.
ui::CMainChildDlg* BuildBankAccountsPage() { return new BankingKontenDlg(); }

}  // namespace banking
