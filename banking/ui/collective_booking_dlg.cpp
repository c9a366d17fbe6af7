/*
 * Lets the user choose how a set of marked transactions is booked: an account and VAT rate for the
 * amounts, a second pair for the fees, and the texts to take over. OnInitDialog needs the finance
 * account, bank account and ids set beforehand; it sums the transactions and fits the dialog to
 * them. From then on focus changes, pickers and the country link keep account, rate and country in
 * `m_choice` in step with the controls. OnOK turns the account texts into numbers and passes
 * `m_choice` to `m_book`, which can refuse and so keep the dialog open.
 */
#include "banking/ui/collective_booking_dlg.h"

#include <QComboBox>
#include <QLineEdit>

#include <QApplication>
#include <QPainter>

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
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

using bookings::AccountComboText;
using bookings::FocusItem;
using bookings::GetItemText;
using bookings::SetItemText;
using bookings::ShowItem;
using bookings::ShowMessageId;

constexpr unsigned kTextCount = 193;
constexpr unsigned kTextFees = 207;
constexpr unsigned kTextHelpCollective = 227;
constexpr unsigned kTextNoText = 228;
constexpr unsigned kTextNoAccount = 229;
constexpr unsigned kTextHelpFees = 230;
constexpr unsigned kTextNoFeeAccount = 231;
constexpr unsigned kTextNoEuCountry = 437;
constexpr unsigned kTextMissingAccount = 31357;
constexpr unsigned kTextChooseEuCountry = 453;
constexpr unsigned kSymbolStrip = 162;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleAskOkCancel = foundation::kMbOkCancel | foundation::kMbIconQuestion;
constexpr int kReplyOk = 1;
constexpr int kIdHeading = 1001;
constexpr int kIdPicture = 1011;
constexpr int kIdTab = 1038;
constexpr int kIdFrame = 49201;
constexpr int kIdVatLabel = 1013;
constexpr int kIdFeeLabel = 1107;
constexpr int kIdFeeVatLabel = 1014;
constexpr platform::COLORREF kFrameColor = 0xAAF5F5;  // RGB 245, 245, 170

// True for an income account in the cache that has a country VAT setting. Zero, negative and
// unknown numbers give false, so a choice not resolved yet may be passed.
bool IsEuAccount(int32_t number) {
  if (number <= 0) return false;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(number);
  return index >= 0 && cache.GetAt(index).kind == data::kKindIncome &&
         cache.GetAt(index).euCountryVat != 0;
}

// A COLORREF holds red in its lowest byte: 0xAAF5F5 gives red 0xF5 = 245, green 0xF5 = 245 and
// blue 0xAA = 170.
QColor ToColor(platform::COLORREF c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

CMultiEditDlg::CMultiEditDlg(QWidget* parent) : ui::CNewDialog(kCollectiveBookingDialog, parent) {}

bool CMultiEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  data::COptionCache& options = data::GetOptionCache();
  m_bShowVat = options.GetInt(data::kOptUsesVat, 1) != 0;
  m_bPurpose = options.GetInt(data::kOptTakePurpose, 0) != 0 ? 1 : 0;
  // At least one text source starts ticked: when both options are stored as 0, the payer is ticked
  // all the same, because OnOK refuses to go on with neither.
  m_bPayer = options.GetInt(data::kOptTakePayer, 1) != 0 || m_bPurpose == 0 ? 1 : 0;

  const data::CAccountCacheEntry finance = data::GetAccountCache().GetByNumber(m_nFinanceAccount);
  SetItemText(*this, kIdHeading,
              "<h1><b>" + data::FormatAccountNumber(m_nFinanceAccount) + " " + finance.name);
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdPicture))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(finance.symbol);
    picture->update();
  }

  m_summary = SummariseMarkedTransactions(m_nBankAccountId, m_ids);
  // Sums of part of the marked transactions are not offered for booking
  // (the user was told why the book could not be read).
  if (!m_summary.read) {
    EndDialog(ui::kIdCancel);
    return true;
  }
  std::string count;
  foundation::FormatTranslatedString(count, kTextCount, m_summary.marked);
  SetItemText(*this, kIdCollectiveCount, count);
  SetItemText(*this, kIdCollectiveDates, m_summary.from.Format() + " - " + m_summary.to.Format());
  const std::string currency = foundation::GetGlobalCurrency();
  std::string sum = foundation::FormatAmountGroupedRedIfNegative(m_summary.amountTotal, currency);
  if (m_summary.hasFees) {
    // The closing tag keeps the red of a negative amount from running on into the fee label.
    sum += "</red>        " + foundation::ConstructTranslatedString(kTextFees) + " " +
           foundation::FormatAmountGroupedRedIfNegative(m_summary.feeTotal, currency);
  }
  SetItemText(*this, kIdCollectiveSum, sum);
  if (m_pHelpPanel) {
    std::string help =
        m_pHelpPanel->Text() + foundation::ConstructTranslatedString(kTextHelpCollective);
    if (m_summary.hasFees) help += foundation::ConstructTranslatedString(kTextHelpFees);
    m_pHelpPanel->SetCaptionText(help);
  }
  bookings::FillAccountCombo(*this, kIdCollectiveAccount);
  bookings::FillAccountCombo(*this, kIdCollectiveFeeAccount);

  ShowItem(*this, kIdVatLabel, m_bShowVat);
  ShowItem(*this, kIdCollectiveVat, m_bShowVat);
  for (int id : {kIdCollectiveFeeAccount, kIdFeeLabel, kIdCollectiveChooseFee})
    ShowItem(*this, id, m_summary.hasFees);
  ShowItem(*this, kIdFeeVatLabel, m_summary.hasFees && m_bShowVat);
  ShowItem(*this, kIdCollectiveFeeVat, m_summary.hasFees && m_bShowVat);
  if (!m_summary.hasFees) {
    // The dialog is shortened by the fee block: from the top of the fee
    // account to the bottom of the frame.
    QWidget* feeCombo = GetDlgItem(kIdCollectiveFeeAccount);
    QWidget* frame = GetDlgItem(kIdFrame);
    if (feeCombo && frame) {
      // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the fee
      // account's top at 200 and the frame's bottom at 289 the cut is 90, and the frame then ends
      // at 199, just above the hidden fee account.
      const int cut = frame->geometry().bottom() - feeCombo->geometry().top() + 1;
      if (cut > 0) {
        frame->resize(frame->width(), frame->height() - cut);
        if (m_pHelpPanel) m_pHelpPanel->resize(m_pHelpPanel->width(), m_pHelpPanel->height() - cut);
        for (int id : {ui::kIdOk, ui::kIdCancel}) {
          if (QWidget* button = GetDlgItem(id)) button->move(button->x(), button->y() - cut);
        }
        setFixedSize(width(), height() - cut);
      }
    }
  }
  UpdateData(false);
  UpdateCountryLink();
  // The signal covers the whole application, so the handler has to pick out this dialog's own
  // controls. Passing `this` as context ends the connection when the dialog is destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // `old` is null when no widget had the focus before. Once the dialog has ended, the focus
    // moves of its closing must not change the choice any more.
    if (!old || IsEnded()) return;
    // Walks up the parents, so that a child of a combo, such as its drop-down list, counts as the
    // combo. Moving between the two is then not taken for leaving it.
    auto inside = [](QWidget* w, QWidget* control) {
      for (; w && control; w = w->parentWidget()) {
        if (w == control) return true;
      }
      return false;
    };
    for (bool fee : {false, true}) {
      QWidget* combo = GetDlgItem(fee ? kIdCollectiveFeeAccount : kIdCollectiveAccount);
      if (inside(old, combo) && !inside(now, combo)) AccountTyped(fee);
    }
    if (old == GetDlgItem(kIdCollectiveVat)) VatLeft();
    // Writing the value back shows the fee rate in its standard form. When the controls cannot be
    // read, the text stays as typed.
    if (old == GetDlgItem(kIdCollectiveFeeVat) && UpdateDataKeepingTyped()) UpdateData(false);
  });
  return true;
}

void CMultiEditDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  CNewDialog::PaintBackground(painter, clip);
  QWidget* tab = GetDlgItem(kIdTab);
  QWidget* frame = GetDlgItem(kIdFrame);
  if (!tab || !frame) return;
  QRect area = frame->geometry();
  area.setTop(tab->geometry().bottom() + 1);
  // The pen is 4 wide and centred on its line, 2 to either side, so the rectangle is drawn 2
  // further in to stay within the area. The base class has to paint first, or its background would
  // cover the frame.
  painter.setPen(QPen(ToColor(kFrameColor), 4));
  painter.drawRect(area.adjusted(2, 2, -2, -2));
}

// The rates go straight into `m_choice`, but the accounts are exchanged as text only; AccountTyped
// and ResolveAccount turn them into numbers. A rate set in `m_choice` is therefore lost if the
// controls are read again before it has been shown.
void CMultiEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdCollectiveAccount, m_strAccount);
  ui::DDX_Text(dx, kIdCollectiveFeeAccount, m_strFeeAccount);
  ui::DDX_VatRate(dx, kIdCollectiveVat, m_choice.amountVatRate);
  ui::DDX_VatRate(dx, kIdCollectiveFeeVat, m_choice.feeVatRate);
  ui::DDX_Check(dx, kIdCollectivePayer, m_bPayer);
  ui::DDX_Check(dx, kIdCollectivePurpose, m_bPurpose);
}

void CMultiEditDlg::UpdateCountryLink() {
  // The country matters for the amount account alone; the fee account has no country. A country
  // outside the table, such as -1 for none, is shown as a red text that can still be clicked.
  const bool show = m_bShowVat && IsEuAccount(m_choice.amountAccount);
  ShowItem(*this, kIdCollectiveCountry, show);
  if (!show) return;
  const std::string name =
      m_choice.euCountry >= 0 && m_choice.euCountry < data::kEuCountryCount
          ? data::FormatEuCountryName(m_choice.euCountry)
          : "<red>" + foundation::ConstructTranslatedString(kTextNoEuCountry) + "</red>";
  SetItemText(*this, kIdCollectiveCountry, "<link>" + name + "</link>");
}

void CMultiEditDlg::AccountTyped(bool fee) {
  const std::string typed =
      GetItemText(*this, fee ? kIdCollectiveFeeAccount : kIdCollectiveAccount);
  std::string& before = fee ? m_strFeeAccountBefore : m_strAccountBefore;
  // Merely passing through the combo must not look the account up again, which could replace a
  // rate the user has typed since.
  if (typed == before) return;
  // UpdateData(false) below rewrites all the controls, so what was typed in the others is taken
  // into the members first.
  UpdateDataKeepingTyped();
  before = typed;
  std::string text = typed;
  int32_t number = 0;
  int32_t rate = fee ? m_choice.feeVatRate : m_choice.amountVatRate;
  std::string standardText;
  // The chosen country applies to the amount account, so the fee account is looked up with -1, no
  // country.
  const bool known =
      data::ParseAccountEntryText(text, number, rate, standardText, fee ? -1 : m_choice.euCountry);
  // A text that yields no number leaves the earlier number in place for now; ResolveAccount sets
  // it to 0 and derives it anew from the text on OK.
  if (number > 0) (fee ? m_choice.feeAccount : m_choice.amountAccount) = number;
  if (known) {
    (fee ? m_strFeeAccount : m_strAccount) = text;
    // The lookup may have rewritten the text. Remembering the rewritten form makes the next
    // leaving of the combo compare equal to what it shows.
    before = text;
    (fee ? m_choice.feeVatRate : m_choice.amountVatRate) = rate;
    UpdateData(false);
  }
  // An empty or known entry passes an empty string, which removes the mark of an earlier wrong
  // one.
  MarkMissingAccount(fee, !known && !typed.empty() ? typed : std::string());
  UpdateCountryLink();
}

void CMultiEditDlg::MarkMissingAccount(bool fee, const std::string& missing) {
  auto* combo =
      qobject_cast<QComboBox*>(GetDlgItem(fee ? kIdCollectiveFeeAccount : kIdCollectiveAccount));
  if (!combo || !combo->lineEdit()) return;
  // A typed number of an account that does not exist shows in red, and its
  // tooltip says why.
  std::string hint;
  if (!missing.empty()) foundation::FormatTranslatedString(hint, kTextMissingAccount, missing);
  combo->setToolTip(QString::fromStdString(hint));
  combo->lineEdit()->setStyleSheet(missing.empty() ? QString() : QStringLiteral("color: #C00000;"));
  m_missingAccountHint[fee ? 1 : 0] = hint;
}

void CMultiEditDlg::ChooseAccount(bool fee) {
  // Takes over what was typed before the picker opens, so that the UpdateData(false) at the end
  // does not put older values back.
  UpdateDataKeepingTyped();
  bookings::CKontenAuswahlDlg picker(this);
  if (picker.DoModal() != ui::kIdOk || picker.m_nAccount <= 0) return;
  // Number, combo text and remembered text change together. Without the last one AccountTyped
  // would take the picked account for a typed one when the combo loses the focus.
  const int32_t number = picker.m_nAccount;
  (fee ? m_choice.feeAccount : m_choice.amountAccount) = number;
  (fee ? m_strFeeAccount : m_strAccount) = AccountComboText(number);
  (fee ? m_strFeeAccountBefore : m_strAccountBefore) = AccountComboText(number);
  const int index = data::GetAccountCache().FindByNumber(number);
  if (index >= 0) {
    const int32_t rate = data::GetAccountCache().GetAt(index).vatRate;
    // With a country already chosen, the rate of a country VAT account depends on that country;
    // otherwise the account's own rate is proposed.
    if (!fee && IsEuAccount(number) && m_choice.euCountry >= 0) {
      m_choice.amountVatRate = bookings::RateForCountry(m_choice.euCountry, number);
    } else {
      (fee ? m_choice.feeVatRate : m_choice.amountVatRate) = rate;
    }
  }
  UpdateData(false);
  UpdateCountryLink();
}

void CMultiEditDlg::ChooseCountry() {
  // The picker works on a copy, so cancelling it leaves the chosen country and the rate untouched.
  int32_t country = m_choice.euCountry;
  if (!bookings::ChooseEuCountry(*this, kIdCollectiveCountry, country)) return;
  // Has to come before the new rate is set: reading the controls afterwards would put the old rate
  // from the field over it.
  UpdateDataKeepingTyped();
  m_choice.euCountry = country;
  // Choosing no country gives rate 0, as there is no country to take a rate from.
  m_choice.amountVatRate =
      country < 0 ? 0 : bookings::RateForCountry(country, m_choice.amountAccount);
  UpdateData(false);
  UpdateCountryLink();
}

void CMultiEditDlg::VatLeft() {
  // Everything typed is taken before the values are shown again: a ticked
  // box or a typed fee rate stays.
  const bool taken = UpdateDataKeepingTyped();
  if (IsEuAccount(m_choice.amountAccount)) {
    // For a country VAT account the rate field also accepts a country code, which sets the country
    // and its rate in one step. A code is no rate, so `taken` is not consulted until this has been
    // tried.
    const int32_t country = bookings::FindEuCountryByCode(GetItemText(*this, kIdCollectiveVat));
    if (country >= 0) {
      m_choice.euCountry = country;
      m_choice.amountVatRate = bookings::RateForCountry(country, m_choice.amountAccount);
      UpdateCountryLink();
      UpdateData(false);
      return;
    }
  }
  // If the controls could not be read, nothing is written back and the user's text stays there to
  // be corrected.
  if (taken) UpdateData(false);
}

bool CMultiEditDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdCollectiveChoose:
      ChooseAccount(false);
      return true;
    case kIdCollectiveChooseFee:
      ChooseAccount(true);
      return true;
    case kIdCollectiveCountry:
      ChooseCountry();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

bool CMultiEditDlg::ResolveAccount(bool fee) {
  std::string& text = fee ? m_strFeeAccount : m_strAccount;
  const int control = fee ? kIdCollectiveFeeAccount : kIdCollectiveAccount;
  int32_t& account = fee ? m_choice.feeAccount : m_choice.amountAccount;
  // Cleared first, so that a failed or skipped entry leaves 0 and not the number of an account
  // chosen earlier.
  account = 0;
  if (text.empty()) {
    if (fee && !m_summary.hasFees) return true;
    // An empty account is allowed once the user confirms it, and the choice then goes on with
    // account 0. Any other reply returns to the field.
    if (ShowMessageId(fee ? kTextNoFeeAccount : kTextNoAccount, kStyleAskOkCancel) == kReplyOk)
      return true;
    FocusItem(*this, control);
    return false;
  }
  // The kind is for an account that has to be created from the text. Fees count as an expense; for
  // the amounts the larger side decides: expenses 3 against incomes 2 gives an expense account, 2
  // against 2 an income account.
  const int32_t kind =
      fee || m_summary.expenses > m_summary.incomes ? data::kKindExpense : data::kKindIncome;
  int32_t number = 0;
  if (!data::ParseOrCreateAccountFromText(text, number, kind, this)) {
    FocusItem(*this, control);
    return false;
  }
  account = number;
  return true;
}

void CMultiEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_bPayer == 0 && m_bPurpose == 0) {
    ShowMessageId(kTextNoText, kStyleInformation);
    return;
  }
  data::COptionCache& options = data::GetOptionCache();
  // The ticks are stored before the accounts are checked, so they are remembered for the next time
  // even if the dialog is cancelled afterwards. The defaults 0 and 1 match those in OnInitDialog.
  if (options.GetInt(data::kOptTakePurpose, 0) != m_bPurpose)
    options.SetInt(data::kOptTakePurpose, m_bPurpose);
  if (options.GetInt(data::kOptTakePayer, 1) != m_bPayer)
    options.SetInt(data::kOptTakePayer, m_bPayer);
  m_choice.takePayer = m_bPayer != 0;
  m_choice.takePurpose = m_bPurpose != 0;
  // The fee account is not asked about until the amount account is settled, so the user gets one
  // question at a time and the focus stays on the field in question.
  if (!ResolveAccount(false) || !ResolveAccount(true)) {
    UpdateData(false);
    return;
  }
  UpdateData(false);
  if (m_choice.amountAccount > 0 && IsEuAccount(m_choice.amountAccount)) {
    if (m_choice.euCountry < 0) {
      ShowMessageId(kTextChooseEuCountry, kStyleInformation);
      return;
    }
  } else {
    // Drops a country left over from an account chosen earlier, which would otherwise be handed on
    // with an account that has none.
    m_choice.euCountry = -1;
  }
  // Picking or typing an account can set a rate even while the VAT fields are hidden, so both
  // rates are cleared here and no unseen rate reaches the booking.
  if (!m_bShowVat) {
    m_choice.amountVatRate = 0;
    m_choice.feeVatRate = 0;
  }
  // Without a callback OK simply closes the dialog, and the result stays in `m_choice`.
  if (m_book && !m_book(m_choice)) return;
  EndDialog(ui::kIdOk);
}

}  // namespace banking
