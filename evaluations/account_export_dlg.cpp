#include "evaluations/account_export_dlg.h"

#include <QApplication>
#include <QCheckBox>

#include "data/account_cache.h"
#include "data/book_dialogs.h"
#include "evaluations/datev_dlg_rules.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

constexpr unsigned kTextNewAccount = 372;
constexpr unsigned kSymbolStrip = 162;

}  // namespace

CKontoExportEditDlg::CKontoExportEditDlg(QWidget* parent)
    : CNewDialog(kAccountExportDialog, parent) {}

bool CKontoExportEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(m_nAccount);
  std::string heading;
  int symbol = -1;
  if (index >= 0) {
    const data::CAccountCacheEntry& entry = cache.GetAt(index);
    heading = "<h1>" + data::FormatAccountNumber(m_nAccount) + " " + entry.name;
    symbol = entry.symbol;
  } else {
    heading = foundation::ConstructTranslatedString(kTextNewAccount);
  }
  if (QWidget* control = GetDlgItem(kIdExportHeading)) {
    ui::SetWindowCaption(control, heading);
    control->update();
  }
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdExportSymbol))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(symbol);
    picture->setVisible(symbol >= 0);
  }
  m_strReplacement = m_nReplacement > 0 ? data::FormatAccountNumber(m_nReplacement) : std::string();
  UpdateData(false);
  UpdateReplacementState();
  return true;
}

void CKontoExportEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdExportMerge, m_bMerge);
  ui::DDX_Check(dx, kIdExportReplace, m_bReplace);
  ui::DDX_Check(dx, kIdExportAutomatic, m_bAutomatic);
  ui::DDX_Check(dx, kIdExportTaxFreeEu, m_bTaxFreeEu);
  ui::DDX_Text(dx, kIdExportReplacement, m_strReplacement);
}

void CKontoExportEditDlg::UpdateReplacementState() {
  bool replacing = m_bReplace != 0;
  if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kIdExportReplace)))
    replacing = box->isChecked();
  for (int id : {kIdExportReplacement, kIdExportReplacementLabel}) {
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(replacing);
  }
}

bool CKontoExportEditDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdExportReplace)) {
    UpdateReplacementState();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CKontoExportEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  // A replacement no account number can be would be written into the
  // export in the account's place; it is named with the range and stays.
  if (m_bReplace != 0 && !ReplacementNumberFits(m_strReplacement)) {
    RefuseInput(kIdExportReplacement,
                ui::WholeNumberOutOfRange(m_strReplacement, ui::kAccountNumberRange));
    return;
  }
  m_nReplacement = m_bReplace != 0 ? ParseReplacementNumber(m_strReplacement) : 0;
  EndDialog(ui::kIdOk);
}

bool RunAccountExportOptionsDialog(data::ExportOptionValues& values) {
  CKontoExportEditDlg dialog(QApplication::activeWindow());
  dialog.m_nAccount = values.accountNumber;
  dialog.m_nReplacement = values.replacementNumber;
  dialog.m_bMerge = values.mergeBookings;
  dialog.m_bReplace = values.replaceNumber;
  dialog.m_bAutomatic = values.datevAutomatic;
  dialog.m_bTaxFreeEu = values.taxFreeEu;
  if (dialog.DoModal() != ui::kIdOk) return false;
  values.mergeBookings = dialog.m_bMerge != 0 ? 1 : 0;
  values.replaceNumber = dialog.m_bReplace != 0 ? 1 : 0;
  values.replacementNumber = values.replaceNumber ? dialog.m_nReplacement : 0;
  values.datevAutomatic = dialog.m_bAutomatic != 0 ? 1 : 0;
  values.taxFreeEu = dialog.m_bTaxFreeEu != 0 ? 1 : 0;
  return true;
}

}  // namespace evaluations
