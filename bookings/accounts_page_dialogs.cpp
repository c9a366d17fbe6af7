#include "bookings/accounts_page_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <algorithm>

#include "bookings/core/account_dlg_rules.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_text.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"

namespace bookings {
namespace {

constexpr unsigned kTextDoNotReplace = 146;
constexpr unsigned kTextAccountNotFound = 153;
constexpr unsigned kTextNoReplacement = 403;
constexpr unsigned kSymbolStrip = 162;
constexpr int kIdDeleteSymbol = 1011;

}  // namespace

// --- CKontoLoeschenDlg ------------------------------------------------------

CKontoLoeschenDlg::CKontoLoeschenDlg(QWidget* parent) : CNewDialog(kDeleteAccountDialog, parent) {}

bool CKontoLoeschenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  data::CAccountCache& cache = data::GetAccountCache();
  const data::CAccountCacheEntry deleted = cache.GetByRecordId(m_nRecordId);
  SetItemText(*this, kIdDeleteTitle,
              "<h1><red>" + std::to_string(deleted.number) + " " + deleted.name);
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdDeleteSymbol))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(deleted.symbol);
  }
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdDeleteCombo));
  if (!combo) return true;
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (std::find(m_aDeletedIds.begin(), m_aDeletedIds.end(), entry.recordId) !=
        m_aDeletedIds.end()) {
      continue;
    }
    combo->addItem(QString::fromStdString(std::to_string(entry.number) + " " + entry.name),
                   entry.number);
  }
  combo->model()->sort(0);
  combo->insertItem(
      0, QString::fromStdString(foundation::ConstructTranslatedString(kTextDoNotReplace)), 0);
  combo->setCurrentIndex(0);
  return true;
}

void CKontoLoeschenDlg::OnOK() {
  m_nReplacement = 0;
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdDeleteCombo))) {
    if (combo->currentIndex() >= 0) m_nReplacement = combo->currentData().toInt();
  }
  EndDialog(ui::kIdOk);
}

// --- CKontoErsetzenDlg ------------------------------------------------------

CKontoErsetzenDlg::CKontoErsetzenDlg(QWidget* parent) : CNewDialog(kReplaceAccountDialog, parent) {}

bool CKontoErsetzenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  FillAccountCombo(*this, kIdReplaceOld);
  FillAccountCombo(*this, kIdReplaceNew);
  if (m_nOldNumber != 0) SetItemText(*this, kIdReplaceOld, AccountComboText(m_nOldNumber));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (!old || IsEnded()) return;
    for (QWidget* w = old; w && w != this; w = w->parentWidget()) {
      const int id = ui::GetDlgCtrlID(w);
      if (id == kIdReplaceOld || id == kIdReplaceNew) {
        TakeAccount(id);
        return;
      }
    }
  });
  return true;
}

int32_t CKontoErsetzenDlg::TakeAccount(int id) {
  std::string text = GetItemText(*this, id);
  int32_t number = 0;
  int32_t vatRate = 0;
  std::string standardText;
  if (data::ParseAccountEntryText(text, number, vatRate, standardText, -1)) {
    SetItemText(*this, id, text);
  }
  return number;
}

void CKontoErsetzenDlg::OnOK() {
  m_nOldNumber = TakeAccount(kIdReplaceOld);
  m_nNewNumber = TakeAccount(kIdReplaceNew);
  if (m_nNewNumber == m_nOldNumber) {
    EndDialog(ui::kIdCancel);
    return;
  }
  if (m_nNewNumber == 0) {
    ShowMessageId(kTextNoReplacement, kStyleInfo);
    FocusItem(*this, kIdReplaceNew);
    return;
  }
  if (data::GetAccountCache().FindByNumber(m_nNewNumber) < 0) {
    if (ShowMessageId(kTextAccountNotFound, 1 | kStyleInfo) != kReplyOk) return;
    data::CKonto account;
    account.m_number = m_nNewNumber;
    account.m_kind = data::kKindFinance;
    if (!account.EditWithDialog()) {
      FocusItem(*this, kIdReplaceNew);
      return;
    }
    if (!data::CheckStoreWrite(data::GetBookStore().InsertRecord(account))) return;
    data::GetAccountCache().AddAccount(account);
    m_nNewNumber = account.m_number;
    m_bCreated = true;
  }
  EndDialog(ui::kIdOk);
}

}  // namespace bookings
