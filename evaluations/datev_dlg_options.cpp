/*
 * Lists the accounts with their DATEV export options and lets the user edit one at a time.
 * OnInitDialog sets up the list control and FillAccountList reads the accounts into its table,
 * keeping each record id with its row. OnEdit uses that id to load the account again, has it
 * edited, writes it back and redraws only that row. Both filling and editing write cells through
 * SetAccountRow. Without a list control, both do nothing.
 */
#include "evaluations/datev_dlg_options.h"

#include "data/account.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "evaluations/datev_dlg_rules.h"
#include "foundation/text_lookup.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/help_panel.h"

namespace evaluations {
namespace {

constexpr unsigned kTextColumnFirst = 4352;  // "Konto", "Sammeln", "Autom.", "Datev-Nr."
constexpr unsigned kTextHelpAutomatic = 268;
constexpr unsigned kTextHelpMerge = 269;
constexpr int kColumnCount = 4;

}  // namespace

CExportOptionDlg::CExportOptionDlg(QWidget* parent) : CNewDialog(kExportOptionsDialog, parent) {}

bool CExportOptionDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_pList = dynamic_cast<ui::CNewListCtrl6*>(GetDlgItem(kIdExportOptionsList));
  // If the dialog item isn't already such a list, a new one is attached to it. When that fails the
  // pointer goes back to null, which the later methods test.
  if (!m_pList) {
    m_pList = new ui::CNewListCtrl6(this);
    if (!m_pList->SubclassDlgItem(kIdExportOptionsList, this)) {
      delete m_pList;
      m_pList = nullptr;
    }
  }
  if (m_pList) {
    m_pList->SetColumnCount(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c)
      m_pList->SetColumnById(c, kTextColumnFirst + static_cast<unsigned>(c), 0, 0);
    // Needs one width per column, so it changes together with kColumnCount.
    const std::vector<uint32_t> widths = {30, 9, 10, 10};
    m_pList->SetColumnCharWidthsFromArray(0, &widths);
    // The clicked cell is ignored: OnEdit works on the selected row, which lets the button and the
    // double click share it.
    connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this, [this](int, int) { OnEdit(); });
  }
  if (m_pHelpPanel) {
    // Appended to the text already in the panel, so the order of the two additions is the order
    // shown.
    m_pHelpPanel->SetCaptionText(m_pHelpPanel->Text() +
                                 foundation::ConstructTranslatedString(kTextHelpAutomatic) +
                                 foundation::ConstructTranslatedString(kTextHelpMerge));
  }
  FillAccountList();
  return true;
}

bool CExportOptionDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdExportOptionsEdit)) {
    OnEdit();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

// Needs a list control and an existing row; callers check both. ExportOptionCells must return at
// least kColumnCount cells, as the loop doesn't look at their number.
void CExportOptionDlg::SetAccountRow(int row, const data::CKonto& account) {
  ui::CListDataTable& table = m_pList->Table();
  const std::vector<std::string> cells = ExportOptionCells(account);
  for (int c = 0; c < kColumnCount; ++c) table.SetCellText(row, c, cells[c].c_str());
  // Images are shifted by one against the symbols: symbol 0 uses image 1.
  table.SetRowImage(row, static_cast<uint32_t>(account.m_symbol + 1));
}

void CExportOptionDlg::FillAccountList() {
  if (!m_pList) return;
  ui::CListDataTable& table = m_pList->Table();
  table.DeleteAllRows();
  data::CKonto account;
  while (account.ReadNext()) {
    // The row starts with empty text; the record id passed here is what OnEdit later reads back to
    // find the account.
    const int row = table.AddRow("", -1, static_cast<uint32_t>(account.GetRecordId()), 0, -1);
    if (row >= 0) SetAccountRow(row, account);
  }
  // A walk cut short shows an empty list rather than some of the accounts.
  if (!data::WalkWasWhole(account)) table.DeleteAllRows();
  // The control learns the row count only now, after a cut-short walk may have emptied the table.
  m_pList->SetItemCountEx(table.GetRowCount());
  m_pList->SortByColumn(0);
}

void CExportOptionDlg::OnEdit() {
  if (!m_pList) return;
  int position = -1;
  const int row = m_pList->GetNextSelected(&position);
  if (row < 0) return;
  data::CKonto account;
  // Loaded afresh from the store, so the edit starts from the stored account and not from the
  // texts in the row. An id of 0 is turned away before loading.
  const int32_t recordId = static_cast<int32_t>(m_pList->GetItemData(row));
  if (recordId == 0 || !data::GetBookStore().LoadRecord(account, recordId)) return;
  if (!account.EditExportOptions()) return;
  // The row is renewed only after the write succeeded, so the list never shows options that were
  // not stored.
  if (!data::CheckStoreWrite(data::GetBookStore().UpdateRecord(account))) return;
  SetAccountRow(row, account);
  m_pList->viewport()->update();
}

}  // namespace evaluations
