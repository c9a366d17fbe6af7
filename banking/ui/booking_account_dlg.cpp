#include "banking/ui/booking_account_dlg.h"

#include <QComboBox>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_rows.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::SetItemText;
using bookings::ShowItem;

constexpr unsigned kTextNewAccount = 219;
constexpr unsigned kTextContinue = 220;
constexpr unsigned kTextNewBankAccount = 221;
constexpr unsigned kTextHelpNew = 222;
constexpr unsigned kTextHelpStored = 223;
constexpr unsigned kTextBookingAccountTaken = 29106;
constexpr unsigned kSymbolStrip = 162;
constexpr int32_t kBankAccountSymbol = 9;  // of the account symbols
constexpr int kIdPicture = 1011;
constexpr int kIdNameLine = 1098;
constexpr int kIdKindLine = 1099;
constexpr int kIdHelpPanel = 49321;

QComboBox* Combo(const ui::CNewDialog& dialog) {
  return qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdBookingAccountCombo));
}

}  // namespace

CBankBuchungskontoDlg::CBankBuchungskontoDlg(QWidget* parent, CBankingKonto& bankAccount)
    : CNewDialog(kBookingAccountTemplate, parent), m_bankAccount(bankAccount) {}

bool CBankBuchungskontoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const bool stored = m_bankAccount.GetRecordId() != 0;
  if (stored) m_nBookingAccount = m_bankAccount.m_bookingAccount;
  m_nDeactivated = m_bankAccount.m_deactivated;
  FillAccountCombo();
  QComboBox* combo = Combo(*this);
  // A new bank account is offered the first finance account that no other
  // bank account books on (each needs its own); none when all are taken.
  // A book that cannot be read whole gets no proposal.
  bool whole = true;
  for (int i = 0; !stored && whole && m_nBookingAccount < 0 && combo && i + 1 < combo->count();
       ++i) {
    CBankingKonto user;
    const int number = combo->itemData(i).toInt();
    if (!FindBankAccountOnBookingAccount(number, 0, user, &whole) && whole) {
      m_nBookingAccount = number;
    }
  }
  if (!stored) {
    ShowItem(*this, kIdBookingAccountEditBank, false);
    SetItemText(*this, ui::kIdOk, foundation::ConstructTranslatedString(kTextContinue));
    FitButtonToCaption(ui::kIdOk);
  }
  SetItemText(*this, kIdHelpPanel,
              bookings::GetItemText(*this, kIdHelpPanel) + "<br><br>" +
                  foundation::ConstructTranslatedString(stored ? kTextHelpStored : kTextHelpNew));
  UpdateTitle();
  UpdateData(false);
  if (combo) {
    connect(combo, &QComboBox::activated, this, [this](int) { OnAccountChanged(); });
  }
  UpdateButtons();
  return true;
}

void CBankBuchungskontoDlg::FillAccountCombo() {
  QComboBox* combo = Combo(*this);
  if (!combo) return;
  combo->clear();
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.kind != data::kKindFinance || entry.number == cash) continue;
    combo->addItem(
        QString::fromStdString(data::FormatAccountNumber(entry.number) + " " + entry.name),
        entry.number);
  }
  combo->model()->sort(0);
  combo->addItem(QString::fromStdString(foundation::ConstructTranslatedString(kTextNewAccount)), 0);
}

void CBankBuchungskontoDlg::DoDataExchange(ui::CDataExchange* dx) {
  QComboBox* combo = Combo(*this);
  if (combo) {
    if (dx->m_bSaveAndValidate) {
      m_nBookingAccount = combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
    } else {
      combo->setCurrentIndex(combo->findData(m_nBookingAccount));
    }
  }
  ui::DDX_Check(dx, kIdBookingAccountDeactivated, m_nDeactivated);
}

void CBankBuchungskontoDlg::UpdateTitle() {
  const std::string name = m_bankAccount.GetRecordId() != 0
                               ? m_bankAccount.GetName()
                               : foundation::ConstructTranslatedString(kTextNewBankAccount);
  SetItemText(*this, kIdNameLine, "<h1><blue>" + name);
  SetItemText(*this, kIdKindLine, BankKindLabel(m_bankAccount.m_kind));
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdPicture))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(ShownBankSymbol(m_bankAccount));
    picture->update();
  }
}

void CBankBuchungskontoDlg::UpdateButtons() {
  EnableItem(*this, ui::kIdOk, m_nBookingAccount > 0);
  EnableItem(*this, kIdBookingAccountEditBank, m_nDeactivated == 0);
}

void CBankBuchungskontoDlg::OnAccountChanged() {
  const int remembered = m_nBookingAccount;
  UpdateData(true);
  if (m_nBookingAccount == 0) {
    data::CKonto account;
    account.m_kind = data::kKindFinance;
    // The new account books a bank account: it shows the bank symbol that
    // the charts give their bank account, until the user picks another.
    account.m_symbol = kBankAccountSymbol;
    m_nBookingAccount = remembered;
    if (account.EditWithDialog() &&
        data::CheckStoreWrite(data::GetBookStore().InsertRecord(account))) {
      data::GetAccountCache().AddAccount(account);
      data::SetBookChanged();
      FillAccountCombo();
      m_nBookingAccount = account.m_number;
    }
    UpdateData(false);
  }
  UpdateButtons();
}

bool CBankBuchungskontoDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdBookingAccountDeactivated:
      UpdateData(true);
      UpdateButtons();
      return true;
    case kIdBookingAccountEditBank:
      EditSetup(m_bankAccount, this);
      UpdateTitle();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CBankBuchungskontoDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Without a chosen account (none left to offer, or none picked) OK is
  // disabled, but Return still sends it: the bank account would book on
  // account 0, in no bank book. It waits for a choice, as the button does.
  if (m_nBookingAccount <= 0) {
    UpdateButtons();
    ui::FocusItem(*this, kIdBookingAccountCombo);
    return;
  }
  // Each bank account books on its own finance account, or their balances
  // mix in one bank book. An account that already shares one may keep it
  // (so it can still be deactivated or edited), but no new sharing starts.
  CBankingKonto user;
  const bool kept =
      m_bankAccount.GetRecordId() != 0 && m_nBookingAccount == m_bankAccount.m_bookingAccount;
  bool whole = true;
  const bool taken = !kept && FindBankAccountOnBookingAccount(
                                  m_nBookingAccount, m_bankAccount.GetRecordId(), user, &whole);
  // Unread bank accounts may share it: the dialog stays open (the user was
  // told why).
  if (!whole) return;
  if (taken) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextBookingAccountTaken,
                                       data::FormatAccountNumber(m_nBookingAccount),
                                       user.GetName());
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
    return;
  }
  m_bankAccount.m_bookingAccount = m_nBookingAccount;
  m_bankAccount.m_deactivated = m_nDeactivated;
  if (m_bankAccount.GetRecordId() == 0 && !EditSetup(m_bankAccount, this)) return;
  // A refused store keeps the entry for another OK or Cancel.
  if (m_bankAccount.GetRecordId() != 0 && m_store && !m_store(m_bankAccount)) return;
  EndDialog(ui::kIdOk);
}

CBuchungskontenDlg::CBuchungskontenDlg(QWidget* parent)
    : CNewDialog(kBookingAccountsTextTemplate, parent) {}

void CBuchungskontenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdBookingAccountsText, m_strText);
}

bool ChooseBankBookingAccount(CBankingKonto& bankAccount, QWidget* parent,
                              const std::function<bool(CBankingKonto&)>& store) {
  CBankBuchungskontoDlg dialog(parent, bankAccount);
  dialog.m_store = store;
  if (dialog.DoModal() != ui::kIdOk) return false;
  data::SetBookChanged();
  return true;
}

bool EditAndStoreBankAccount(CBankingKonto& bankAccount, QWidget* parent) {
  CBankingKonto seen = bankAccount;
  auto store = [&seen](CBankingKonto& edited) {
    CBankingKonto seenNext;
    if (StoreBankAccountOnItsBookingAccount(edited, seen, &seenNext)) return true;
    // The user was told what the other program stored in the fields both
    // changed: another OK writes the entry over that.
    if (seenNext.GetRecordId() != 0) seen = seenNext;
    return false;
  };
  return ChooseBankBookingAccount(bankAccount, parent, store);
}

}  // namespace banking
