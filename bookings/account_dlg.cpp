/*
 * Runs the dialog for one account on a working copy, `m_values`, which the caller fills before
 * opening and reads back after OK. `DoDataExchange` moves that copy to and from the controls, and
 * handlers that depend on typed text pull the screen in first, so a refused field stops them.
 * `OnInitDialog` keeps the starting record id, number and group in `m_start`. `OnOK` hands the
 * copy and the start values to the confirm and save steps, and the dialog closes only when both
 * succeed.
 */
#include "bookings/account_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <cstdint>

#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"
#include "ui/controls/autocomplete_combo.h"
#include "ui/controls/pickers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace bookings {
namespace {

constexpr unsigned kTextNewAccount = 130;
constexpr unsigned kTextKindFirst = 4112;
constexpr unsigned kTextNormalRate = 4496;
constexpr unsigned kTextReducedRate = 4497;
constexpr unsigned kSymbolStrip = 162;

}  // namespace

CKontoEditDlg::CKontoEditDlg(QWidget* parent) : CNewDialog(kAccountDialog, parent) {
  // Read once here; the layout and the check on OK both work with this copy.
  m_bVatInUse = IsVatInUse();
}

bool CKontoEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // Taken before any exchange from the screen, because the first `UpdateData(true)` overwrites the
  // group in `m_values`, and the save needs the old name beside the new one.
  m_start.recordId = m_values.recordId;
  m_start.previousGroup = m_values.groupName;
  auto* group = qobject_cast<controls::CAutoComboBox*>(GetDlgItem(kIdAccountGroup));
  // If the control is not already an autocomplete combo, one is created and attached to the
  // dialog. When attaching fails it is deleted again and the dialog opens without the group
  // suggestions.
  if (!group) {
    group = new controls::CAutoComboBox(this);
    if (!group->Attach(this)) {
      delete group;
      group = nullptr;
    }
  }
  if (group) {
    for (const std::string& name : CollectAccountGroups()) group->AddUnique(name);
  }
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  // The cash account is forced to the finance kind and its kind cannot be changed. The test for
  // `cash > 0` matters for new accounts: with no cash account set the option reads 0, which would
  // otherwise match a new account whose number is still 0.
  if (cash > 0 && cash == m_values.number) {
    m_bCashAccount = true;
    m_values.kind = data::kKindFinance;
    m_values.kindFixed = 1;
  }
  if (m_values.kindLocked) m_values.kindFixed = 1;
  m_start.previousNumber = m_values.number;
  if (m_values.recordId == 0)
    SetItemText(*this, kIdAccountTitle,
                "<h1><blue>" + foundation::ConstructTranslatedString(kTextNewAccount));
  if (auto* kind = qobject_cast<QComboBox*>(GetDlgItem(kIdAccountKind))) {
    kind->clear();
    // Adds texts 4112 to 4116 in this order. The position in the combo is what `KindComboIndex`
    // and `KindFromComboIndex` translate, so reordering the entries would store the wrong kind.
    for (unsigned i = 0; i < 5; ++i)
      kind->addItem(
          QString::fromStdString(foundation::ConstructTranslatedString(kTextKindFirst + i)));
    connect(kind, &QComboBox::activated, this, [this](int) { OnKindOrEuVatChanged(); });
  }
  // These two members stand in for the kind, the private flag and the EU flag while the dialog is
  // open. They are set after the cash rule, which may change the kind, and before
  // `UpdateData(false)`, which writes them to the controls.
  m_nKindIndex = KindComboIndex(m_values.kind, m_values.isPrivate);
  m_nEuVat = m_values.euCountryVat;
  UpdateData(false);
  ShowSymbol();
  ShowEuRateText();
  UpdateLayout();
  // The signal reports focus changes of the whole application, hence the filter on the two control
  // ids. Leaving the opening balance or the VAT rate reads the fields and writes them back in
  // their standard form.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (!old || IsEnded()) return;
    const int id = ui::GetDlgCtrlID(old);
    if (id != kIdAccountOpeningBalance && id != kIdAccountVatRate) return;
    // A text that is not one amount or number stays as typed; OK names it.
    if (UpdateDataKeepingTyped()) UpdateData(false);
  });
  return true;
}

void CKontoEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  int number = m_values.number;
  // A typed number of 0 or less is taken as no number, which OK asks for
  // (224); above the widest account number is refused naming the range.
  if (dx->m_bSaveAndValidate &&
      ui::ParseWholeNumberField(GetItemText(*this, kIdAccountNumber), "", INT64_MIN, 0)
          .IsNumber()) {
    number = 0;
  } else {
    ui::DDX_PositiveInt(dx, kIdAccountNumber, number, ui::kAccountNumberRange);
  }
  m_values.number = number;
  ui::DDX_Text(dx, kIdAccountName, m_values.name);
  ui::DDX_CBIndex(dx, kIdAccountKind, m_nKindIndex);
  ui::DDX_Text(dx, kIdAccountGroup, m_values.groupName);
  ui::DDX_Text(dx, kIdAccountStandardText, m_values.standardText);
  int balance = m_values.openingBalance;
  ui::DDX_Amount(dx, kIdAccountOpeningBalance, balance, foundation::GetGlobalCurrency());
  m_values.openingBalance = balance;
  int rate = m_values.vatRate;
  ui::DDX_VatRate(dx, kIdAccountVatRate, rate);
  m_values.vatRate = rate;
  ui::DDX_Check(dx, kIdAccountEuVat, m_nEuVat);
  if (dx->m_bSaveAndValidate) {
    // A fixed kind ignores the combo, so the finance kind set for the cash account survives each
    // exchange.
    if (m_values.kindFixed == 0) {
      KindFromComboIndex(m_nKindIndex, m_values.kind, m_values.isPrivate);
    }
    m_values.euCountryVat = m_nEuVat != 0 ? 1 : 0;
  }
}

void CKontoEditDlg::UpdateLayout() {
  // Works from the members, not from the controls, so a change on the screen must be exchanged
  // before this call to have an effect.
  const AccountDialogLayout layout = ComputeAccountDialogLayout(
      m_values.kind, m_bVatInUse, m_values.kindFixed != 0, m_nEuVat != 0);
  for (int id :
       {kIdAccountOpeningLabel, kIdAccountOpeningBalance, static_cast<int>(ui::kCmdCalculator)})
    ShowItem(*this, id, layout.openingBalance);
  ShowItem(*this, kIdAccountVatLabel, layout.vatRate);
  ShowItem(*this, kIdAccountVatRate, layout.vatRate);
  EnableItem(*this, kIdAccountVatRate, layout.vatRateEnabled);
  EnableItem(*this, kIdAccountKind, layout.kindEnabled);
  ShowItem(*this, kIdAccountEuVat, layout.euVat);
  ShowItem(*this, kIdAccountEuVatText, layout.euVat);
  EnableItem(*this, kIdAccountEuVatText, layout.euVatTextEnabled);
}

void CKontoEditDlg::ShowEuRateText() {
  SetItemText(*this, kIdAccountEuVatText, EuRateText(m_values.euRateChoice));
}

void CKontoEditDlg::ShowSymbol() {
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdAccountSymbol))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(m_values.symbol);
    picture->update();
  }
}

bool CKontoEditDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdAccountEuVat:
      OnKindOrEuVatChanged();
      return true;
    case kIdAccountSymbolLink:
      OnChooseSymbol();
      return true;
    case kIdAccountEuVatText:
      OnChooseEuRate();
      return true;
    case ui::kCmdCalculator:
      OnCalculator();
      return true;
    case kIdAccountExtended:
      OnExtended();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CKontoEditDlg::OnKindOrEuVatChanged() {
  // If a field is refused, the layout stays as it was until the next change that can be read.
  if (!UpdateData(true)) return;
  UpdateLayout();
}

void CKontoEditDlg::OnChooseSymbol() {
  // The picker works on a local copy, so cancelling leaves the stored symbol alone.
  int symbol = m_values.symbol;
  if (!controls::PickSymbol(symbol, this, kSymbolStrip)) return;
  m_values.symbol = symbol;
  ShowSymbol();
}

void CKontoEditDlg::OnChooseEuRate() {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextNormalRate, -1, 1);
  menu.AddItem(kTextReducedRate, -1, 2);
  // Menu values are one higher than `euRateChoice`: choice 0 is preset as 1, and picking the
  // reduced rate returns 2, which is stored as 1.
  unsigned value = static_cast<unsigned>(m_values.euRateChoice + 1);
  const QPoint point = ui::PointBelowItem(*this, kIdAccountEuVatText);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  if (value < 1 || value > 2) return;
  m_values.euRateChoice = static_cast<int32_t>(value) - 1;
  ShowEuRateText();
}

void CKontoEditDlg::OnCalculator() {
  // All fields are read before the calculator opens, because the closing `UpdateData(false)`
  // rewrites all of them and would otherwise replace newly typed text with old values.
  if (!UpdateData(true)) return;
  int cents = m_values.openingBalance;
  if (!controls::PickAmountWithCalculator(cents, this)) return;
  m_values.openingBalance = cents;
  UpdateData(false);
}

void CKontoEditDlg::OnExtended() {
  if (!UpdateData(true)) return;
  data::ExportOptionValues options;
  // The number only goes in, to tell the options dialog which account is meant; it is not copied
  // back. The other five values return to `m_values` after OK and reach the book only when this
  // dialog is confirmed too.
  options.accountNumber = m_values.number;
  options.mergeBookings = m_values.mergeBookings;
  options.replaceNumber = m_values.replaceNumber;
  options.replacementNumber = m_values.replacementNumber;
  options.datevAutomatic = m_values.datevAutomatic;
  options.taxFreeEu = m_values.taxFreeEu;
  if (!data::RecordDialogs().RunExportOptionsDialog(options)) return;
  m_values.mergeBookings = options.mergeBookings;
  m_values.replaceNumber = options.replaceNumber;
  m_values.replacementNumber = options.replacementNumber;
  m_values.datevAutomatic = options.datevAutomatic;
  m_values.taxFreeEu = options.taxFreeEu;
}

void CKontoEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  // A result of 0 means go on to the save, a positive one is the id of the control to focus, and a
  // negative one keeps the dialog open without moving the focus.
  const int focus = ConfirmAccountDialog(m_values, m_start, m_bVatInUse);
  if (focus > 0) FocusItem(*this, focus);
  if (focus != 0) return;
  // A refused save keeps the entry for another OK or Cancel.
  if (!SaveConfirmedAccount(m_values, m_start)) return;
  EndDialog(ui::kIdOk);
}

}  // namespace bookings
