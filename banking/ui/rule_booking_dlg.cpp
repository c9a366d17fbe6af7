/*
 * Edits how a rule books a transaction and writes straight into the rule passed by reference, so
 * leaving with Cancel does not undo what was changed there. DoDataExchange keeps controls and
 * members in step, but the account combos only reach text members. Their account numbers are set
 * when a combo loses the focus, by the account chooser, or at the latest in OnOK. Handlers first
 * take over what was typed, then change the rule, then show the values again; another order would
 * lose input. Layout derives the visible controls from the rule, so it runs after the values were
 * taken.
 */
#include "banking/ui/rule_booking_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "banking/rule.h"
#include "bookings/account_choice.h"
#include "bookings/core/eu_rates.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_text.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/help_panel.h"
#include "ui/framework/popup_menu.h"

namespace banking {
namespace {

using bookings::AccountComboText;
using bookings::GetItemText;
using bookings::SetItemText;
using bookings::ShowItem;

constexpr unsigned kTextFirstMethod = 4288;
constexpr unsigned kTextFirstTextMode = 4296;
constexpr unsigned kTextFirstHelp = 243;
constexpr unsigned kTextBookAmount = 239;
constexpr unsigned kTextBookFixed = 240;
constexpr unsigned kTextBookFees = 241;
constexpr unsigned kTextBookRest = 242;
constexpr unsigned kTextNoEuCountry = 437;
constexpr unsigned kTextChooseEuCountry = 453;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr int kIdHeading1 = 1002;
constexpr int kIdHeading2 = 1003;
constexpr int kIdFixedLabel = 1133;
constexpr int kIdHint = 1134;
constexpr int kIdVatLabel1 = 1013;
constexpr int kIdVatLabel2 = 1136;
// Controls that come and go with account 2 as a whole. The second VAT controls and fixed text are
// left out because Layout ties them to further conditions.
constexpr int kSecondBlock[] = {kIdHeading2,    1135, kIdRuleAccount2,
                                kIdRuleChoose2, 1137, kIdRuleTextMode2};

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// Texts are looked up by counting on from firstText, so their ids must be consecutive and in the
// order of the index the rule stores: method 2 shows text 4288 + 2 = 4290.
void FillCombo(ui::CNewDialog& dialog, int id, unsigned firstText, int count) {
  auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
  if (!combo) return;
  combo->clear();
  for (int i = 0; i < count; ++i)
    combo->addItem(QString::fromStdString(Text(firstText + static_cast<unsigned>(i))));
}

bool UsesFixedText(int32_t mode) { return mode == kTextFixed || mode == kTextFixedAndPayer; }

}  // namespace

CRegelBuchenEditDlg::CRegelBuchenEditDlg(CRegel& rule, int newAccountKind, QWidget* parent)
    : ui::CNewDialog(kRuleBookingDialog, parent), m_rule(rule), m_nNewAccountKind(newAccountKind) {}

bool CRegelBuchenEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_bShowVat = data::GetOptionCache().GetInt(data::kOptUsesVat, 1) != 0;
  FillCombo(*this, kIdRuleMethod, kTextFirstMethod, 3);
  FillCombo(*this, kIdRuleTextMode1, kTextFirstTextMode, 5);
  FillCombo(*this, kIdRuleTextMode2, kTextFirstTextMode, 5);
  bookings::FillAccountCombo(*this, kIdRuleAccount1);
  bookings::FillAccountCombo(*this, kIdRuleAccount2);
  // A number of 0 or less stands for no account, and the combo text then stays empty.
  if (m_rule.m_bookingAccount1 > 0) m_strAccount1 = AccountComboText(m_rule.m_bookingAccount1);
  if (m_rule.m_bookingAccount2 > 0) m_strAccount2 = AccountComboText(m_rule.m_bookingAccount2);
  // AccountTyped compares with these texts. Without them, leaving an untouched combo would count
  // as a new entry and replace the rule's rate and fixed text.
  m_strAccountShown[0] = m_strAccount1;
  m_strAccountShown[1] = m_strAccount2;
  UpdateData(false);
  Layout();
  for (int id : {kIdRuleMethod, kIdRuleTextMode1, kIdRuleTextMode2}) {
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
      // Qt sends activated only for a choice by the user, so setting the index from code does not
      // lead back into this handler.
      connect(combo, &QComboBox::activated, this, [this] {
        UpdateDataKeepingTyped();
        Layout();
      });
    }
  }
  // The signal covers the whole application, hence the tests for the widget that lost the focus.
  // With this dialog as context object, Qt drops the connection when the dialog is destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!old || IsEnded()) return;
    // The focus may sit on a child of the combo, such as its line edit, so the parents are walked
    // upwards. A move between the combo and its own child is then not taken for leaving it.
    auto inside = [](QWidget* w, QWidget* control) {
      for (; w && control; w = w->parentWidget()) {
        if (w == control) return true;
      }
      return false;
    };
    for (int which : {1, 2}) {
      QWidget* combo = GetDlgItem(which == 1 ? kIdRuleAccount1 : kIdRuleAccount2);
      if (inside(old, combo) && !inside(now, combo)) AccountTyped(which);
    }
    if (old == GetDlgItem(kIdRuleVat1)) VatLeft();
  });
  return true;
}

void CRegelBuchenEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_CBIndex(dx, kIdRuleMethod, m_rule.m_bookingMethod);
  ui::DDX_Amount(dx, kIdRuleFixedAmount, m_rule.m_fixedAmount, foundation::GetGlobalCurrency());
  ui::DDX_Text(dx, kIdRuleAccount1, m_strAccount1);
  ui::DDX_Text(dx, kIdRuleAccount2, m_strAccount2);
  ui::DDX_CBIndex(dx, kIdRuleTextMode1, m_rule.m_textMode1);
  ui::DDX_CBIndex(dx, kIdRuleTextMode2, m_rule.m_textMode2);
  ui::DDX_Text(dx, kIdRuleFixedText1, m_rule.m_fixedText1);
  ui::DDX_Text(dx, kIdRuleFixedText2, m_rule.m_fixedText2);
  // With VAT switched off the fields are hidden and left out of the exchange, which therefore
  // leaves the stored rates alone.
  if (m_bShowVat) {
    ui::DDX_VatRate(dx, kIdRuleVat1, m_rule.m_vatRate1);
    ui::DDX_VatRate(dx, kIdRuleVat2, m_rule.m_vatRate2);
  }
}

// An EU account is a known income account with a nonzero euCountryVat. A number that is not in the
// cache counts as an ordinary account.
bool CRegelBuchenEditDlg::IsEuAccount(int32_t number) const {
  if (number <= 0) return false;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  return index >= 0 && cache.GetAt(index).kind == data::kKindIncome &&
         cache.GetAt(index).euCountryVat != 0;
}

// Both blocks show for the two methods that use account 2: with a split they are headed fixed
// amount and rest, with the fee method amount and fees. Otherwise only the first block is visible.
void CRegelBuchenEditDlg::Layout() {
  const int method = m_rule.m_bookingMethod;
  const bool split = method == kMethodFixedAndRest;
  const bool second = method == kMethodAmountAndFee || split;
  SetItemText(*this, kIdHeading1, "<h1><blue>" + Text(split ? kTextBookFixed : kTextBookAmount));
  SetItemText(*this, kIdHeading2, "<h1><blue>" + Text(split ? kTextBookRest : kTextBookFees));
  ShowItem(*this, kIdRuleFixedAmount, split);
  ShowItem(*this, kIdFixedLabel, split);
  ShowItem(*this, kIdHint, !split);
  for (int id : kSecondBlock) ShowItem(*this, id, second);
  ShowItem(*this, kIdVatLabel2, second && m_bShowVat);
  ShowItem(*this, kIdRuleVat2, second && m_bShowVat);
  ShowItem(*this, kIdRuleFixedText2, second && UsesFixedText(m_rule.m_textMode2));
  ShowItem(*this, kIdRuleFixedText1, UsesFixedText(m_rule.m_textMode1));
  ShowItem(*this, kIdRuleVat1, m_bShowVat);
  ShowItem(*this, kIdVatLabel1, m_bShowVat);
  if (m_pHelpPanel) {
    // The clamp keeps the text id within 243 to 245 even when no valid method is set: -1 gives 243
    // and 7 gives 245.
    m_pHelpPanel->SetCaptionText(
        Text(kTextFirstHelp + static_cast<unsigned>(std::clamp(method, 0, 2))));
  }
  UpdateCountryLink();
}

void CRegelBuchenEditDlg::UpdateCountryLink() {
  const bool show = m_bShowVat && IsEuAccount(m_rule.m_bookingAccount1);
  ShowItem(*this, kIdRuleCountry, show);
  if (!show) return;
  // The country serves as an index, so the range is tested before the name is formatted. A value
  // of -1 takes the other branch and shows the red text 437.
  const std::string name = m_rule.m_euCountry >= 0 && m_rule.m_euCountry < data::kEuCountryCount
                               ? data::FormatEuCountryName(m_rule.m_euCountry)
                               : "<red>" + Text(kTextNoEuCountry) + "</red>";
  SetItemText(*this, kIdRuleCountry, "<link>" + name + "</link>");
}

// `which` must be 1 or 2 and selects combo, text, number, rate and fixed text together. Number and
// fixed text are taken over only when the entry can be parsed; otherwise the rule keeps its former
// number until OnOK resolves the text.
void CRegelBuchenEditDlg::AccountTyped(int which) {
  // Only an account typed anew gives its rate and text: passing through the
  // combo leaves a rate or text typed meanwhile as it is.
  std::string& shown = m_strAccountShown[which - 1];
  if (GetItemText(*this, which == 1 ? kIdRuleAccount1 : kIdRuleAccount2) == shown) return;
  UpdateDataKeepingTyped();
  std::string& text = which == 1 ? m_strAccount1 : m_strAccount2;
  // Noted before parsing, so that a text that yields no account is not tried again each time the
  // focus leaves the combo.
  shown = text;
  int32_t& account = which == 1 ? m_rule.m_bookingAccount1 : m_rule.m_bookingAccount2;
  int32_t& rate = which == 1 ? m_rule.m_vatRate1 : m_rule.m_vatRate2;
  std::string& fixedText = which == 1 ? m_rule.m_fixedText1 : m_rule.m_fixedText2;
  int32_t number = 0;
  std::string standardText;
  if (data::ParseAccountEntryText(text, number, rate, standardText, m_rule.m_euCountry)) {
    account = number;
    fixedText = standardText;
    shown = text;
  }
  UpdateData(false);
  // Only account 1 decides whether the country link is shown, so account 2 needs no new layout.
  if (which == 1) Layout();
}

void CRegelBuchenEditDlg::ChooseAccount(int which) {
  // Taken before the chooser opens, because the UpdateData(false) at the end would otherwise
  // overwrite what was typed in the other fields.
  UpdateDataKeepingTyped();
  bookings::CKontenAuswahlDlg picker(this);
  if (picker.DoModal() != ui::kIdOk || picker.m_nAccount <= 0) return;
  const int32_t number = picker.m_nAccount;
  (which == 1 ? m_rule.m_bookingAccount1 : m_rule.m_bookingAccount2) = number;
  (which == 1 ? m_strAccount1 : m_strAccount2) = AccountComboText(number);
  // The chosen account is marked as already shown, so leaving the combo afterwards does not run
  // AccountTyped on it and replace rate and text.
  m_strAccountShown[which - 1] = AccountComboText(number);
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  if (index >= 0) {
    const data::CAccountCacheEntry& entry = cache.GetAt(index);
    // With a country already chosen, an EU account as account 1 gets that country's rate. In the
    // other cases, account 2 included, the account's own rate applies.
    if (which == 1 && IsEuAccount(number) && m_rule.m_euCountry >= 0) {
      m_rule.m_vatRate1 = bookings::RateForCountry(m_rule.m_euCountry, number);
    } else {
      (which == 1 ? m_rule.m_vatRate1 : m_rule.m_vatRate2) = entry.vatRate;
    }
  }
  UpdateData(false);
  Layout();
}

void CRegelBuchenEditDlg::ChooseCountry() {
  // A local copy receives the choice, so a cancelled selection leaves the rule as it was.
  int32_t country = m_rule.m_euCountry;
  if (!bookings::ChooseEuCountry(*this, kIdRuleCountry, country)) return;
  // This has to come before the new rate is set: the exchange reads the VAT field too and would
  // put the old rate back over it.
  UpdateDataKeepingTyped();
  m_rule.m_euCountry = country;
  m_rule.m_vatRate1 = country < 0 ? 0 : bookings::RateForCountry(country, m_rule.m_bookingAccount1);
  UpdateData(false);
  UpdateCountryLink();
}

void CRegelBuchenEditDlg::VatLeft() {
  // The typed rate is taken before the values are shown again, which would
  // otherwise put back the rate the field showed before.
  UpdateDataKeepingTyped();
  if (IsEuAccount(m_rule.m_bookingAccount1)) {
    // The raw field text is looked up, since a country code is no number and cannot arrive through
    // m_vatRate1. The country's rate then replaces what the exchange took.
    const int32_t country = bookings::FindEuCountryByCode(GetItemText(*this, kIdRuleVat1));
    if (country >= 0) {
      m_rule.m_euCountry = country;
      m_rule.m_vatRate1 = bookings::RateForCountry(country, m_rule.m_bookingAccount1);
      UpdateCountryLink();
    }
  }
  UpdateData(false);
}

bool CRegelBuchenEditDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdRuleChoose1:
      ChooseAccount(1);
      return true;
    case kIdRuleChoose2:
      ChooseAccount(2);
      return true;
    case kIdRuleCountry:
      ChooseCountry();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CRegelBuchenEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  for (int which : {1, 2}) {
    std::string& text = which == 1 ? m_strAccount1 : m_strAccount2;
    int32_t number = 0;
    // This may create an account of the kind given to the constructor. If it fails, the dialog
    // stays open with the focus on the combo concerned.
    if (!data::ParseOrCreateAccountFromText(text, number, m_nNewAccountKind, this)) {
      bookings::FocusItem(*this, which == 1 ? kIdRuleAccount1 : kIdRuleAccount2);
      return;
    }
    (which == 1 ? m_rule.m_bookingAccount1 : m_rule.m_bookingAccount2) = number;
  }
  // Checked after both texts are resolved, because the account number may have changed in the loop
  // above.
  if (IsEuAccount(m_rule.m_bookingAccount1)) {
    if (m_rule.m_euCountry < 0) {
      bookings::ShowMessageId(kTextChooseEuCountry, kStyleInformation);
      return;
    }
  } else {
    // -1 means no country. It clears one left over from an EU account that was chosen earlier.
    m_rule.m_euCountry = -1;
  }
  EndDialog(ui::kIdOk);
}

}  // namespace banking
