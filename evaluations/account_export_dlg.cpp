/*
 * Edits one account's export options in a modal dialog, working on copies until the user confirms.
 * RunAccountExportOptionsDialog fills the dialog's members from the caller's struct, runs it, and
 * writes the struct back only after OK. In between, UpdateData moves the members to and from the
 * controls through DoDataExchange, and the replacement edit follows the state of its tick box.
 */
#include "evaluations/account_export_dlg.h"

#include <QApplication>
#include <QCheckBox>

#include "data/account_cache.h"
#include "data/book_dialogs.h"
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
  // -1 means no symbol and hides the picture below; an account that is not in the cache keeps it
  // and gets the new-account heading.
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
  // The controls must be filled first, because UpdateReplacementState reads the tick box rather
  // than m_bReplace.
  UpdateData(false);
  UpdateReplacementState();
  return true;
}

void CKontoExportEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdExportMerge, m_bMerge);
  ui::DDX_Check(dx, kIdExportReplace, m_bReplace);
  ui::DDX_Check(dx, kIdExportAutomatic, m_bAutomatic);
  ui::DDX_Check(dx, kIdExportTaxFreeEu, m_bTaxFreeEu);
  // Read whole, as every account number: a replacement no account number
  // can be ("12a", "7,5", "-5", ten digits) would be written into the
  // export in the account's place; it is named with the range and stays.
  // Unticked (the edit disabled), the edit is not read.
  ui::DDX_AccountNumber(dx, kIdExportReplacement, m_nReplacement);
}

void CKontoExportEditDlg::UpdateReplacementState() {
  // The member is only the fallback: after a click it still holds the old state until the next
  // UpdateData(true), so the box itself decides when it exists.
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
  // The edit is not read while the box is unticked, so the number the dialog opened with would
  // otherwise survive.
  if (m_bReplace == 0) m_nReplacement = 0;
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
  // Any result but OK leaves the caller's values untouched.
  if (dialog.DoModal() != ui::kIdOk) return false;
  values.mergeBookings = dialog.m_bMerge != 0 ? 1 : 0;
  values.replaceNumber = dialog.m_bReplace != 0 ? 1 : 0;
  values.replacementNumber = values.replaceNumber ? dialog.m_nReplacement : 0;
  values.datevAutomatic = dialog.m_bAutomatic != 0 ? 1 : 0;
  values.taxFreeEu = dialog.m_bTaxFreeEu != 0 ? 1 : 0;
  return true;
}

}  // namespace evaluations
