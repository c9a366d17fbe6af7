/*
 * Runs three dialogs for choosing accounts: a combo box for one finance account, a tabbed list
 * that can also add and edit accounts, and a list with ticks for leaving accounts out. Their rows
 * come from the shared account cache, while edits go to the book store first and are then carried
 * into the cache and the list. OnInitDialog attaches the list control, and the later steps return
 * or do less when there is none. A choice is left in a member of the dialog before it ends with
 * OK, where the caller can read it.
 */
#include "bookings/account_choice.h"

#include <QComboBox>
#include <algorithm>

#include "bookings/account_dlg.h"
#include "bookings/core/account_choice_rules.h"
#include "bookings/core/account_dlg_rules.h"
#include "bookings/core/accounts_page_ops.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/controls/autocomplete_combo.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/tab_ctrl.h"

namespace bookings {

// The common form of a cached account and a loaded record, so that SetAccountRow fills a row from
// either.
struct AccountRowSource {
  int32_t recordId = 0;
  int32_t number = 0;
  int32_t symbol = -1;
  int32_t kind = 0;
  int32_t vatRate = 0;
  std::string name;
};

namespace {

constexpr unsigned kTextChooseAccount = 430;
constexpr unsigned kTextKindFirst = 4112;
constexpr int kPickerListWithVat = 5;
constexpr int kPickerListWithoutVat = 6;
constexpr platform::COLORREF kTabColors[4] = {0xFFCCAA, 0xAAF5F5, 0xCCFFC2, 0xC8C8FF};

// Returns the list already attached to the control, or makes one and attaches it. If attaching
// fails, the new list is deleted and the result is null, so callers must check it.
ui::CNewListCtrl6* AttachList(ui::CNewDialog& dialog, int id, bool checkBoxes) {
  auto* list = dynamic_cast<ui::CNewListCtrl6*>(dialog.GetDlgItem(id));
  if (list) return list;
  list = new ui::CNewListCtrl6(&dialog);
  if (!list->SubclassDlgItem(id, &dialog)) {
    delete list;
    return nullptr;
  }
  list->InitList(checkBoxes);
  return list;
}

AccountRowSource SourceOf(const data::CAccountCacheEntry& entry) {
  return {entry.recordId, entry.number, entry.symbol, entry.kind, entry.vatRate, entry.name};
}

AccountRowSource SourceOf(const data::CKonto& account) {
  return {account.GetRecordId(), account.m_number,  account.m_symbol,
          account.m_kind,        account.m_vatRate, account.m_name};
}

}  // namespace

// --- CSelectKontoDlg --------------------------------------------------------

CSelectKontoDlg::CSelectKontoDlg(QWidget* parent)
    : CNewDialog(kSelectFinanceAccountDialog, parent) {}

bool CSelectKontoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  auto* combo = qobject_cast<controls::CAutoComboBox2*>(GetDlgItem(kIdChoiceCombo));
  if (!combo) {
    combo = new controls::CAutoComboBox2(this);
    if (!combo->SubclassDlgItem(kIdChoiceCombo, this)) {
      delete combo;
      combo = nullptr;
    }
  }
  if (combo) {
    data::CAccountCache& cache = data::GetAccountCache();
    for (const AccountChoiceEntry& entry :
         FinanceAccountChoices(m_bIncludeCash != 0, m_bIncludeOthers != 0)) {
      combo->AddAccount(entry.number, cache.GetByNumber(entry.number).name);
    }
    combo->FilterList("");
    // An account set before the dialog opens is shown as the starting text; 0 or less means none
    // is set.
    if (m_nAccount > 0) combo->setEditText(QString::fromStdString(AccountComboText(m_nAccount)));
  }
  return true;
}

// Both the typed text and the current list entry go to ReadChosenAccount. A result of 0 means no
// account: the dialog shows a message and stays open, and m_nAccount keeps its value.
void CSelectKontoDlg::OnOK() {
  std::string selected;
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdChoiceCombo))) {
    if (combo->currentIndex() >= 0) selected = combo->itemText(combo->currentIndex()).toStdString();
  }
  const int32_t number = ReadChosenAccount(GetItemText(*this, kIdChoiceCombo), selected);
  if (number == 0) {
    ShowMessageId(kTextChooseAccount, kStyleInfo);
    FocusItem(*this, kIdChoiceCombo);
    return;
  }
  m_nAccount = number;
  EndDialog(ui::kIdOk);
}

// --- CKontenAuswahlDlg ------------------------------------------------------

CKontenAuswahlDlg::CKontenAuswahlDlg(QWidget* parent) : CNewDialog(kAccountPickerDialog, parent) {
  // Read once, because the number of columns, their titles, the stored widths and the cells
  // written by SetAccountRow all depend on it and must agree while the dialog lives.
  m_bVatInUse = IsVatInUse();
  if (m_bVatInUse) {
    // The two layouts have four and three columns, so widths and sort column are kept under
    // separate list numbers.
    m_widths.Load(kPickerListWithVat, {8, 20, 9, 15}, {0, 1, 2, 3});
  } else {
    m_widths.Load(kPickerListWithoutVat, {8, 20, 15}, {0, 1, 2});
  }
}

// Widths and sort column are stored here and not in OnOK, so they are kept after a cancel too.
// Without a list there is nothing to store.
CKontenAuswahlDlg::~CKontenAuswahlDlg() {
  if (!m_pList) return;
  m_widths.Keep(*m_pList);
  foundation::CStammdaten().PutListSortColumn(
      m_bVatInUse ? kPickerListWithVat : kPickerListWithoutVat, m_pList->GetSortColumn());
}

bool CKontenAuswahlDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdChoiceTabs))) {
    tabs->m_nSelected = AccountPickerTab();
    for (int i = 0; i < 4; ++i) tabs->m_aTabColor[i] = kTabColors[i];
    tabs->update();
  }
  m_pList = AttachList(*this, kIdChoiceList, false);
  if (m_pList) {
    // The titles are consecutive texts: 4096 to 4099 with the VAT column, 4104 to 4106 without it.
    const unsigned first = m_bVatInUse ? 4096 : 4104;
    const int columns = m_bVatInUse ? 4 : 3;
    m_pList->SetColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
      unsigned title = first + static_cast<unsigned>(c);
      // Column 2 holds the VAT rate in the wide layout but the kind in the narrow one, so it is
      // numeric only with VAT.
      const bool numeric = c == 0 || (m_bVatInUse && c == 2);
      m_pList->SetColumnById(c, title, m_bVatInUse && c == 2 ? 2 : 0, numeric ? 1u : 0u);
    }
    m_pList->SetColumnCharWidths(1, m_widths.Shown().data());
    // The stored column is forced into the present layout: with three columns, a stored 3 becomes
    // 2.
    const int sortColumn = std::clamp(foundation::CStammdaten().GetListSortColumn(
                                          m_bVatInUse ? kPickerListWithVat : kPickerListWithoutVat),
                                      0, columns - 1);
    // Sets the sort column before the rows exist; FillAccountList reads it back to sort them.
    m_pList->SortByColumn(sortColumn);
    connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this, [this](int, int) { OnOK(); });
    connect(m_pList, &ui::CNewListCtrl6::RowSelectionChanged, this,
            [this](int, int) { UpdateButtons(); });
  }
  FillAccountList();
  UpdateButtons();
  return true;
}

void CKontenAuswahlDlg::SetAccountRow(int row, const AccountRowSource& account) {
  ui::CListDataTable& table = m_pList->Table();
  table.SetCellText(row, 0, data::FormatAccountNumber(account.number).c_str());
  // Image numbers are one above the symbol, so an account without a symbol (-1) gets image 0.
  table.SetRowImage(row, static_cast<uint32_t>(account.symbol + 1));
  table.SetCellText(row, 1, account.name.c_str());
  // The kind goes into column 3 behind the VAT rate, or into column 2 when there is no VAT column.
  // A rate of 0 leaves its cell empty.
  int column = 2;
  if (m_bVatInUse) {
    const std::string vat =
        account.vatRate > 0 ? foundation::FormatAmount(account.vatRate, "%") : std::string();
    table.SetCellText(row, column++, vat.c_str());
  }
  // A kind outside 0 to 2 is shown as kind 0, which keeps the text number within 4112 to 4114.
  const int32_t kind = account.kind >= 0 && account.kind <= 2 ? account.kind : 0;
  table.SetCellText(
      row, column,
      foundation::ConstructTranslatedString(kTextKindFirst + static_cast<unsigned>(kind)).c_str());
}

// Builds the rows of the current tab anew from the cache. Each row carries the record id, not the
// cache index, so it still leads to its account after sorting or after the cache changes.
void CKontenAuswahlDlg::FillAccountList() {
  if (!m_pList) return;
  ui::CListDataTable& table = m_pList->Table();
  table.DeleteAllRows();
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (!AccountBelongsToTab(entry.kind, AccountPickerTab())) continue;
    const int row = table.AddRow("", -1, static_cast<uint32_t>(entry.recordId), 0, -1);
    if (row >= 0) SetAccountRow(row, SourceOf(entry));
  }
  // The list must learn the new row count, and the rows, added in cache order, must be sorted
  // again by the chosen column.
  m_pList->SetItemCountEx(table.GetRowCount());
  m_pList->SortByColumn(m_pList->GetSortColumn());
}

void CKontenAuswahlDlg::SelectTab(int tab) {
  // The tab is stored before the refill because FillAccountList filters by it. Values outside 0 to
  // 3 are moved to the nearest end.
  AccountPickerTab() = std::clamp(tab, 0, 3);
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdChoiceTabs))) {
    tabs->m_nSelected = AccountPickerTab();
    tabs->update();
  }
  FillAccountList();
  UpdateButtons();
}

// OK and Edit need a selected row, so this follows each refill and each change of the selection.
void CKontenAuswahlDlg::UpdateButtons() {
  int position = -1;
  const bool selected = m_pList && m_pList->GetNextSelected(&position) >= 0;
  EnableItem(*this, ui::kIdOk, selected);
  EnableItem(*this, kIdChoiceEdit, selected);
}

void CKontenAuswahlDlg::SelectRecord(int32_t recordId) {
  if (!m_pList) return;
  // The account may have no row, for instance when the current tab does not show its kind; the
  // selection then stays as it is.
  const int row = m_pList->Table().FindRowByItemData(static_cast<uint32_t>(recordId));
  if (row >= 0) m_pList->EnsureRowVisible(row, true);
  UpdateButtons();
}

bool CKontenAuswahlDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdChoiceTabs:
      if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdChoiceTabs)))
        SelectTab(tabs->m_nSelected);
      return true;
    case kIdChoiceAdd:
      OnAddAccount();
      return true;
    case kIdChoiceEdit:
      OnEditAccount();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CKontenAuswahlDlg::OnOK() {
  if (!m_pList) return;
  int position = -1;
  const int row = m_pList->GetNextSelected(&position);
  if (row < 0) return;
  // The number is taken from the book, not from the row's text or the cache. If the record can no
  // longer be loaded, the dialog stays open without a choice.
  data::CKonto account;
  if (!data::GetBookStore().LoadRecord(account, static_cast<int32_t>(m_pList->GetItemData(row)))) {
    return;
  }
  m_nAccount = account.m_number;
  EndDialog(ui::kIdOk);
}

void CKontenAuswahlDlg::OnAddAccount() {
  data::CKonto account;
  const int tab = AccountPickerTab();
  // Tabs 1 to 3 stand for kinds 0 to 2, so a new account starts with the kind of the open tab; on
  // tab 0 it keeps its default kind.
  if (tab > 0) account.m_kind = tab - 1;
  if (!account.EditWithDialog()) return;
  // The book is written first. After a cancel or a refused write, neither the cache nor the list
  // has been touched.
  if (!data::CheckStoreWrite(data::GetBookStore().InsertRecord(account))) return;
  // Must come before the tab can change below, because SelectTab refills the list from the cache
  // and the new account would be absent from it.
  data::GetAccountCache().AddAccount(account);
  if (tab == 0 || AccountBelongsToTab(account.m_kind, tab)) {
    if (!m_pList) return;
    const int row =
        m_pList->Table().AddRow("", -1, static_cast<uint32_t>(account.GetRecordId()), 0, -1);
    if (row >= 0) SetAccountRow(row, SourceOf(account));
    m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  } else {
    SelectTab(TabOfKind(account.m_kind));
  }
  SelectRecord(account.GetRecordId());
}

// Ends in one of three ways: nothing saved, saved under a new record id, or saved in place. The
// first two may need the cache read anew; the last updates one entry and one row.
void CKontenAuswahlDlg::OnEditAccount() {
  if (!m_pList) return;
  int position = -1;
  const int row = m_pList->GetNextSelected(&position);
  if (row < 0) return;
  const int32_t recordId = static_cast<int32_t>(m_pList->GetItemData(row));
  data::CKonto account;
  if (recordId == 0 || !data::GetBookStore().LoadRecord(account, recordId)) return;
  const std::optional<data::CKonto> saved = EditAndSaveAccount(account);
  if (!saved) {
    // A save refused because another program changed, deleted or renumbered
    // the account meanwhile: the chart and the list as the book holds them.
    data::CKonto now;
    // If the record is gone or has another number, the whole cache and list are out of date.
    // Otherwise one cache entry and one row are enough, as the order by number is unchanged.
    if (!data::GetBookStore().LoadRecord(now, recordId) || now.m_number != account.m_number) {
      static_cast<void>(data::ReloadAccountCache());
      FillAccountList();
      return;
    }
    const int index = data::GetAccountCache().FindByRecordId(recordId);
    if (index >= 0) data::GetAccountCache().GetAt(index).SetFromAccount(now);
    SetAccountRow(row, SourceOf(now));
    return;
  }
  const int tab = AccountPickerTab();
  if (saved->GetRecordId() != recordId) {
    // A new number gave the account a new record, and the old one may stay
    // beside it: the cache and the list are read anew.
    static_cast<void>(data::ReloadAccountCache());
    // SelectTab refills the list itself, so just one of the two branches runs. The account is
    // selected afterwards, because a refill deletes the rows.
    if (tab > 0 && !AccountBelongsToTab(saved->m_kind, tab)) {
      SelectTab(TabOfKind(saved->m_kind));
    } else {
      FillAccountList();
    }
    SelectRecord(saved->GetRecordId());
    return;
  }
  data::CAccountCache& cache = data::GetAccountCache();
  // The index holds only until the cache is sorted, so the entry is updated before SortByNumber.
  const int index = cache.FindByRecordId(recordId);
  if (index >= 0) cache.GetAt(index).SetFromAccount(*saved);
  cache.SortByNumber();
  SetAccountRow(row, SourceOf(*saved));
  // The edit may have changed the kind. The account then no longer belongs to this tab, and the
  // dialog follows it to the tab that shows it.
  if (tab > 0 && !AccountBelongsToTab(saved->m_kind, tab)) {
    SelectTab(TabOfKind(saved->m_kind));
    SelectRecord(recordId);
  }
  m_pList->viewport()->update();
}

// --- CKontenWaehlenDlg ------------------------------------------------------

CKontenWaehlenDlg::CKontenWaehlenDlg(QWidget* parent) : CNewDialog(kChooseAccountsDialog, parent) {}

bool CKontenWaehlenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdChoiceTitle, "<h1><blue>" + m_strTitle);
  m_pList = AttachList(*this, kIdChoiceList, true);
  if (!m_pList) return true;
  m_pList->SetColumnCount(2);
  m_pList->SetColumnById(0, 4232, 0, 1);
  m_pList->SetColumnById(1, 4233, 0, 0);
  data::CAccountCache& cache = data::GetAccountCache();
  uint32_t numberWidth = 0;
  ui::CListDataTable& table = m_pList->Table();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    const std::string number = data::FormatAccountNumber(entry.number);
    // The longest number is measured along the way and sets the width of the first column below.
    numberWidth = std::max<uint32_t>(numberWidth, static_cast<uint32_t>(number.size()));
    const int row =
        table.AddRow(number.c_str(), entry.symbol, static_cast<uint32_t>(entry.number), 0, -1);
    if (row < 0) continue;
    table.SetCellText(row, 1, entry.name.c_str());
  }
  m_pList->SetItemCountEx(table.GetRowCount());
  // A tick means the account is included: with 1000 in m_aExcluded, the row of account 1000 starts
  // without a tick and the others with one.
  for (int row = 0; row < table.GetRowCount(); ++row) {
    const uint32_t number = m_pList->GetItemData(row);
    const bool excluded =
        std::find(m_aExcluded.begin(), m_aExcluded.end(), number) != m_aExcluded.end();
    m_pList->SetCheckState(row, excluded ? 0 : 1);
  }
  // Two characters of room beside the longest number, but at least 5: four digits give 6, two
  // digits give 5.
  const std::vector<uint32_t> widths = {std::max<uint32_t>(numberWidth + 2, 5), 10};
  m_pList->SetColumnCharWidthsFromArray(1, &widths);
  m_pList->SortByColumn(0);
  return true;
}

bool CKontenWaehlenDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdChoiceAll) || id == static_cast<unsigned>(kIdChoiceNone)) {
    TickAll(id == static_cast<unsigned>(kIdChoiceAll));
    return true;
  }
  return CNewDialog::OnCommand(id);
}

// Changes the ticks alone. m_aExcluded is not touched until OK, so a cancel keeps the earlier
// exclusions.
void CKontenWaehlenDlg::TickAll(bool tick) {
  if (!m_pList) return;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) m_pList->SetCheckState(row, tick ? 1 : 0);
}

void CKontenWaehlenDlg::OnOK() {
  // The exclusions are collected anew from the ticks; without clearing, accounts ticked again
  // would stay excluded and the others would be listed twice.
  m_aExcluded.clear();
  if (m_pList) {
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
      if (m_pList->GetCheckState(row) == 0) m_aExcluded.push_back(m_pList->GetItemData(row));
    }
  }
  EndDialog(ui::kIdOk);
}

}  // namespace bookings
