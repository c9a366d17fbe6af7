#include "bookings/booking_edit_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

#include "bookings/core/booking_validation.h"
#include "bookings/core/eu_rates.h"
#include "bookings/dialog_helpers.h"
#include "bookings/document_preview.h"
#include "bookings/lock_dialogs.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/booking_text.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/receipt_handoff.h"
#include "foundation/amounts.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/typed_amount.h"
#include "ui/controls/button_ctrl2.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/pickers.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/tab_ctrl.h"

namespace bookings {
namespace {

constexpr unsigned kTextClose = 159;
constexpr unsigned kTextEnter = 160;
constexpr unsigned kTextSplitRunning = 279;
constexpr unsigned kTextSplit = 280;
constexpr unsigned kTextPositiveTotal = 281;
constexpr unsigned kTextNoEuCountry = 437;
constexpr unsigned kTextForeignVatHelp = 454;
constexpr int kIdSplitRemainderLabel = 1177;
constexpr int kIdSplitRemainder = 1175;
constexpr int kIdSplitTotalLabel = 1178;
constexpr int kGreatBritain = 26;
// A document number is 0 (none) or more.
constexpr ui::NumberRange kDocumentNumberRange{0, INT32_MAX};
// The split button's face while a remainder runs, by the booking type.
constexpr platform::COLORREF kSplitIncomeFace = 0xE0FFD6;   // RGB(214, 255, 224)
constexpr platform::COLORREF kSplitExpenseFace = 0xD6D6FF;  // RGB(255, 214, 214)
constexpr platform::COLORREF kWhite = 0xFFFFFF;

// The id of the dialog control that holds `widget` (the line edit inside a
// combo box counts as the combo box); 0 when none.
int ControlIdOf(QWidget* widget, const QWidget* dialog) {
  for (QWidget* w = widget; w && w != dialog; w = w->parentWidget()) {
    if (w->parentWidget() == dialog) return ui::GetDlgCtrlID(w);
  }
  return 0;
}

}  // namespace

CBuchenEditDlg::CBuchenEditDlg(QWidget* parent) : CNewDialog(kBookingDialog, parent) {
  foundation::CUniStammdaten settings;
  m_bAutoChangeType = foundation::ParseLeadingInt(settings.GetGlobal("AutoChangeTyp", "0")) != 0;
  m_bKeypadMode = foundation::ParseLeadingInt(settings.GetGlobal("Ziffernblock", "0")) != 0;
  m_bUsesVat = data::GetOptionCache().GetInt(data::kOptUsesVat, 1) != 0;
}

bool CBuchenEditDlg::IsForeignEuAccount() const {
  if (m_values.bookingAccount <= 0) return false;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(m_values.bookingAccount);
  if (index < 0) return false;
  const data::CAccountCacheEntry& entry = cache.GetAt(index);
  return entry.kind == data::kKindIncome && entry.euCountryVat != 0;
}

bool CBuchenEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // Plus and minus step the date by a day.
  auto* dateEdit = new controls::DateEditCtrl(this);
  if (!dateEdit->SubclassDlgItem(kIdBookingDate, this)) delete dateEdit;
  m_nOpenedNumber = m_values.documentNumber;
  const std::string heading = AccountComboText(m_values.financeAccount);
  SetItemText(*this, kIdBookingHeading, "<h1><b>" + heading);
  ShowAccountSymbol(*this, kIdBookingSymbol, m_values.financeAccount);
  // The dialog holds the amount without its sign. -21.474.836,48, which a
  // booking read from a file may hold, has no positive twin in 32-bit cents:
  // it is shown as it is and kept as typed, and OK names it.
  const int64_t shownAmount = m_values.amount < 0 ? -int64_t{m_values.amount} : m_values.amount;
  if (shownAmount <= INT32_MAX) m_values.amount = static_cast<int32_t>(shownAmount);

  FillAccountCombo(*this, kIdBookingAccount);
  if (m_values.bookingAccount > 0) m_strAccount = AccountComboText(m_values.bookingAccount);
  m_strAccountBefore = m_strAccount;

  ShowItem(*this, kIdVatLabel, m_bUsesVat);
  ShowItem(*this, kIdBookingVat, m_bUsesVat);
  PaintMarkerButton(*this, kIdMarker, m_values.marking);

  const bool isNew = m_values.recordId == 0;
  if (isNew) {
    SetItemText(*this, ui::kIdCancel, foundation::ConstructTranslatedString(kTextClose));
  }
  ShowItem(*this, kIdSplit, isNew && m_values.bankEntry == 0);
  if (m_values.bankEntry != 0) {
    // The dialog has a fixed size: resize() alone would leave the moved
    // buttons cut off at its bottom edge.
    setFixedSize(width(), height() + 20);
    for (int id : {ui::kIdOk, ui::kIdCancel, kIdReceipt, kIdMarker}) {
      if (QWidget* control = GetDlgItem(id)) control->move(control->x(), control->y() + 20);
    }
    if (QWidget* help = GetDlgItem(ui::kIdHelpPanel))
      help->resize(help->width(), help->height() + 20);
    ShowItem(*this, kIdRecognise, true);
  }
  const std::string okText =
      isNew ? foundation::ConstructTranslatedString(kTextEnter) : GetItemText(*this, ui::kIdOk);
  SetItemText(*this, ui::kIdOk, "<b>" + okText);
  FitButtonToCaption(ui::kIdCancel);
  FitButtonToCaption(ui::kIdOk);

  m_pPreview = AttachDocumentPreview(*this, [this] {
    if (m_values.documentPath.empty()) {
      ui::PostCommand(this, kCmdChoosePdf);
    } else {
      OnCommand(kCmdShowDocument);
    }
  });
  ReloadPreview();
  SetBookingType(data::GetEntryDirectionFlag());
  UpdateData(false);
  if (shownAmount > INT32_MAX) {
    SetItemText(*this, kIdBookingAmount,
                foundation::FormatAmountGrouped(shownAmount, foundation::GetGlobalCurrency()));
    HoldTypedText(kIdBookingAmount,
                  ui::AmountText(m_values.amount, foundation::GetGlobalCurrency()));
  }

  if (m_bKeypadMode) {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  }
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget*) { OnFocusMoved(old); });

  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  if (cash != 0 && m_values.financeAccount == cash &&
      data::GetOptionCache().GetInt(data::kOptAutoDocumentNumber, 0) != 0) {
    QMetaObject::invokeMethod(
        this, [this] { OnCommand(kIdNextNumber); }, Qt::QueuedConnection);
  }
  FocusItem(*this, kIdBookingDate);
  return false;
}

void CBuchenEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdBookingAccount, m_strAccount);
  ui::DDX_Text(dx, kIdBookingText, m_values.text);
  ui::DDX_Date(dx, kIdBookingDate, m_values.date);
  ui::DDX_VatRate(dx, kIdBookingVat, m_values.vatRate);
  ui::DDX_Amount(dx, kIdBookingAmount, m_values.amount, foundation::GetGlobalCurrency());
  ui::DDX_PositiveInt(dx, kIdBookingNumber, m_values.documentNumber, kDocumentNumberRange);
  ui::DDX_Check(dx, kIdRecognise, m_values.createRule);
}

void CBuchenEditDlg::SetBookingType(int expense) {
  data::SetEntryDirectionFlag(expense ? 1 : 0);
  if (auto* tab = qobject_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdBookingTypeTab))) {
    tab->m_aTabColor[0] = 0xCCFFC2;  // "Einnahme": RGB(194, 255, 204)
    tab->m_aTabColor[1] = 0xC8C8FF;  // "Ausgabe": RGB(255, 200, 200)
    tab->m_nSelected = expense ? 1 : 0;
    tab->update();
  }
  UpdateSplitButton();
  UpdateCountryLink();
  update();
}

void CBuchenEditDlg::UpdateCountryLink() {
  const bool show = IsForeignEuAccount();
  ShowItem(*this, kIdCountryLink, show);
  if (!show) return;
  const std::string name =
      m_values.euCountry >= 0 && m_values.euCountry < data::kEuCountryCount
          ? data::FormatEuCountryName(m_values.euCountry)
          : "<red>" + foundation::ConstructTranslatedString(kTextNoEuCountry) + "</red>";
  // The skinning has made the link a rich-text label: its text is markup
  // without the skin tag.
  SetItemText(*this, kIdCountryLink, "<link>" + name + "</link>");
}

void CBuchenEditDlg::UpdateSplitButton() {
  if (m_values.splitAmount > 0) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextSplitRunning,
                                       foundation::FormatAmount(m_values.splitAmount));
    SetItemText(*this, kIdSplit, text);
    const bool expense = data::GetEntryDirectionFlag() == 1;
    ui::SetPushButtonFace(GetDlgItem(kIdSplit), expense ? kSplitExpenseFace : kSplitIncomeFace);
  } else {
    SetItemText(*this, kIdSplit, foundation::ConstructTranslatedString(kTextSplit));
    ui::SetPushButtonFace(GetDlgItem(kIdSplit), kWhite);
  }
}

void CBuchenEditDlg::AdjustHelpText(int id, std::string& text) {
  if (id == kIdBookingVat && IsForeignEuAccount()) {
    text = foundation::ConstructTranslatedString(kTextForeignVatHelp);
  } else if (id == kIdBookingDate) {
    text = DateHelpInDateFormat(text);
  }
}

void CBuchenEditDlg::OnFocusMoved(QWidget* old) {
  if (!old || IsEnded() || !isVisible()) return;
  switch (ControlIdOf(old, this)) {
    case kIdBookingAccount:
      AccountTyped();
      break;
    case kIdBookingAmount:
      AmountLeft();
      break;
    case kIdBookingVat:
      VatLeft();
      break;
    case kIdBookingDate:
      DateLeft();
      break;
    default:
      break;
  }
}

void CBuchenEditDlg::AccountTyped() {
  std::string text = GetItemText(*this, kIdBookingAccount);
  if (text == m_strAccountBefore) return;
  m_strAccountBefore = text;
  m_strAccount = text;
  m_values.bookingAccount = 0;
  int32_t number = 0;
  int32_t rate = m_values.vatRate;
  std::string standardText;
  const int32_t country = m_values.euCountry;
  if (data::ParseAccountEntryText(text, number, rate, standardText, country)) {
    m_values.bookingAccount = number;
    m_strAccount = m_strAccountBefore = text;
    const std::string typedText = GetItemText(*this, kIdBookingText);
    m_values.text = typedText.empty() ? standardText : typedText;
    const data::CAccountCacheEntry entry = data::GetAccountCache().GetByNumber(number);
    if (entry.euCountryVat != 0) {
      if (country >= 0) m_values.vatRate = RateForCountry(country, number);
    } else {
      m_values.vatRate = entry.vatRate;
    }
    SetItemText(*this, kIdBookingAccount, m_strAccount);
    if (m_values.text != typedText) {
      SetItemText(*this, kIdBookingText, m_values.text);
      // Reached already, the text field holds the account's text selected,
      // so typing replaces it.
      if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(kIdBookingText));
          edit && edit->hasFocus()) {
        edit->selectAll();
      }
    }
    SetItemText(*this, kIdBookingVat,
                m_bUsesVat ? ui::DecimalWithUnitText(m_values.vatRate, "%") : std::string());
    if (m_values.bankEntry == 0) FollowAccountKind(entry.kind);
    TakeWaitingMinus();
  } else if (number > 0) {
    m_values.bookingAccount = number;
  }
  UpdateCountryLink();
}

void CBuchenEditDlg::FollowAccountKind(int32_t kind) {
  if (m_values.recordId != 0 || !m_bAutoChangeType ||
      data::GetBookingAccountKind(m_values.financeAccount, 0) != data::kKindFinance) {
    return;
  }
  const int expense = data::GetEntryDirectionFlag();
  if (expense && kind == data::kKindIncome) SetBookingType(0);
  if (!expense && kind == data::kKindExpense) SetBookingType(1);
}

void CBuchenEditDlg::ChooseAccount() {
  int32_t number = 0;
  if (!PickBookingAccount(*this, number)) return;
  UpdateDataKeepingTyped();
  m_values.bookingAccount = number;
  m_strAccount = AccountComboText(number);
  m_values.vatRate = RateOfChosenAccount(number, m_values.euCountry, m_values.vatRate);
  data::CAccountCache& cache = data::GetAccountCache();
  if (const int index = cache.FindByNumber(number); index >= 0) {
    const data::CAccountCacheEntry& entry = cache.GetAt(index);
    if (!entry.standardText.empty()) m_values.text = entry.standardText;
    FollowAccountKind(entry.kind);
    TakeAmountSign(m_values.amount, false);
  }
  m_strAccountBefore = m_strAccount;
  UpdateData(false);
  UpdateCountryLink();
  FocusItem(*this, kIdBookingText);
}

void CBuchenEditDlg::AmountLeft() {
  // A text that is not one amount, or one the booking cannot take, stays
  // as typed; OK names it.
  const foundation::TypedAmount read = ReadTypedBookingAmount();
  if (!read.IsAmount()) return;
  int32_t amount = read.cents;
  TakeAmountSign(amount, false);
  m_values.amount = amount;
  SetItemText(*this, kIdBookingAmount, ui::AmountText(amount, foundation::GetGlobalCurrency()));
}

foundation::TypedAmount CBuchenEditDlg::ReadTypedBookingAmount() const {
  foundation::TypedAmount read = foundation::ReadTypedAmount(GetItemText(*this, kIdBookingAmount),
                                                             foundation::GetGlobalCurrency());
  // The booking holds the amount without its sign, which tells the type:
  // -21.474.836,48 has no positive twin in 32-bit cents.
  if (read.IsAmount() && read.cents == INT32_MIN) {
    read.result = foundation::TypedAmount::kBeyondRange;
    read.cents = 0;
  }
  return read;
}

void CBuchenEditDlg::TakeWaitingMinus() {
  const foundation::TypedAmount read = ReadTypedBookingAmount();
  if (read.IsAmount() && read.cents < 0) AmountLeft();
}

void CBuchenEditDlg::TakeAmountSign(int32_t& amount, bool onOk) {
  // -21.474.836,48 has no positive twin: it stays, and OK names it.
  if (amount >= 0 || amount == INT32_MIN) return;
  int expense = data::GetEntryDirectionFlag() ? 0 : 1;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = m_values.bookingAccount > 0 ? cache.FindByNumber(m_values.bookingAccount) : -1;
  if (index >= 0) {
    const int32_t kind = cache.GetAt(index).kind;
    if (kind == data::kKindIncome) expense = 1;
    if (kind == data::kKindExpense) expense = 0;
  } else if (!onOk) {
    return;
  }
  amount = -amount;
  SetBookingType(expense);
}

void CBuchenEditDlg::VatLeft() {
  const std::string raw = GetItemText(*this, kIdBookingVat);
  if (IsForeignEuAccount()) {
    const int32_t country = FindEuCountryByCode(raw);
    if (country >= 0) {
      m_values.euCountry = country;
      m_values.vatRate = RateForCountry(country, m_values.bookingAccount);
      UpdateCountryLink();
      SetItemText(*this, kIdBookingVat, ui::DecimalWithUnitText(m_values.vatRate, "%"));
      return;
    }
  }
  // A text that is not one rate stays as typed; OK names it.
  const foundation::TypedNumber read = ui::ParseVatRateField(raw);
  if (!read.IsNumber()) return;
  m_values.vatRate = static_cast<int32_t>(read.value);
  ReleaseTypedText(kIdBookingVat);
  SetItemText(*this, kIdBookingVat, ui::DecimalWithUnitText(m_values.vatRate, "%"));
}

void CBuchenEditDlg::DateLeft() {
  // A text that names no date stays as typed; OK names it.
  if (!ui::ReadDateField(GetItemText(*this, kIdBookingDate), m_values.date)) return;
  ReleaseTypedText(kIdBookingDate);
  SetItemText(*this, kIdBookingDate, ui::DateFieldText(m_values.date));
}

void CBuchenEditDlg::TakeNextNumber() {
  UpdateDataKeepingTyped();
  if (m_values.date.IsEmpty()) m_values.date.SetToday();
  // No number from part of the book: the field stays (the user was told).
  const int32_t next =
      NextDocumentNumber(m_values.date, m_values.financeAccount, m_values.recordId);
  if (next > 0) m_values.documentNumber = next;
  UpdateData(false);
}

void CBuchenEditDlg::ChooseCountry() {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextNoEuCountry, -1, 1);
  menu.AddSeparator();
  data::EuLandArray& countries = data::GetEuLandArray();
  if (countries.GetCount() == 0) countries.Load();
  const bool britainOffered = !m_values.date.IsEmpty() && m_values.date.GetYmdValue() <= 20200131;
  for (int i = 0; i < countries.GetCount(); ++i) {
    const data::EuItem* item = &countries.GetAt(i);
    if (!item || (item->m_nId == kGreatBritain && !britainOffered)) continue;
    menu.AddTextItem(data::FormatEuCountryName(item->m_nId), -1,
                     static_cast<unsigned>(item->m_nId + 2));
  }
  unsigned value = static_cast<unsigned>(m_values.euCountry + 2);
  const QPoint point = ui::PointBelowItem(*this, kIdCountryLink);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  UpdateDataKeepingTyped();
  if (value == 1) {
    m_values.euCountry = -1;
    m_values.vatRate = 0;
  } else if (value >= 2) {
    m_values.euCountry = static_cast<int32_t>(value) - 2;
    m_values.vatRate = RateForCountry(m_values.euCountry, m_values.bookingAccount);
  }
  UpdateData(false);
  UpdateCountryLink();
}

void CBuchenEditDlg::ChoosePdf() {
  foundation::CUniStammdaten settings;
  std::string folder = settings.GetLocal("PdfPath", "");
  if (folder.empty()) folder = foundation::GetRootDirectory() + "pdf";
  std::string path;
  std::string name;
  if (!foundation::ShowOpenPdfDialog(folder, path, name)) return;
  m_values.documentPath = path;
  ReloadPreview();
  settings.PutLocal("PdfPath", foundation::GetFolderFromPath(path));
}

void CBuchenEditDlg::ReloadPreview() { LoadDocumentPreview(m_pPreview, m_values.documentPath); }

void CBuchenEditDlg::RunSplit() {
  UpdateDataKeepingTyped();
  CSplittenDlg dialog(this);
  dialog.m_bInProgress = m_values.splitAmount > 0;
  dialog.m_nAmount = dialog.m_bInProgress ? m_values.splitAmount : m_values.amount;
  if (dialog.DoModal() != ui::kIdOk) return;
  m_values.splitAmount = dialog.m_nAmount;
  if (m_values.splitAmount > 0) {
    m_values.amount = m_values.splitAmount;
    UpdateData(false);
    FocusItem(*this, kIdBookingDate);
  }
  UpdateSplitButton();
}

bool CBuchenEditDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdBookingTypeTab:
      if (auto* tab = qobject_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdBookingTypeTab))) {
        SetBookingType(tab->m_nSelected == 1 ? 1 : 0);
      }
      FocusItem(*this, kIdBookingDate);
      return true;
    case kIdSwitchType:
      SetBookingType(data::GetEntryDirectionFlag() ? 0 : 1);
      return true;
    case kIdAccountLink:
      ChooseAccount();
      return true;
    case kIdNextNumber:
      TakeNextNumber();
      return true;
    case kIdCountryLink:
      ChooseCountry();
      return true;
    case kIdMarker:
      if (ChooseMarker(*this, kIdMarker, m_values.marking)) {
        PaintMarkerButton(*this, kIdMarker, m_values.marking);
      }
      return true;
    case kIdSplit:
      RunSplit();
      return true;
    case kIdDocumentLink: {
      const QPoint point = ui::PointBelowItem(*this, kIdDocumentLink);
      ui::TrackMetroMenuResource(
          m_values.documentPath.empty() ? ui::kMenuWithoutDocument : ui::kMenuWithDocument, this,
          point.x(), point.y());
      return true;
    }
    case kCmdChoosePdf:
      ChoosePdf();
      return true;
    case kCmdCalendar: {
      UpdateDataKeepingTyped();
      foundation::CDate date = m_values.date;
      if (controls::PickDateWithCalendar(date, this)) {
        m_values.date = date;
        ShowGivenValue(kIdBookingDate, ui::DateFieldText(date));
        UpdateData(false);
      }
      return true;
    }
    case ui::kCmdCalculator: {
      UpdateDataKeepingTyped();
      int cents = m_values.amount;
      if (controls::PickAmountWithCalculator(cents, this)) {
        m_values.amount = cents;
        // The result replaces whatever was typed, also when it equals the
        // amount taken before.
        ShowGivenValue(kIdBookingAmount, ui::AmountText(cents, foundation::GetGlobalCurrency()));
        UpdateData(false);
      }
      return true;
    }
    case kIdReceipt:
      StartReceipt();
      return true;
    case data::kReceiptProgramEndedCommand:
      ReceiptEnded();
      return true;
    case kCmdRemoveDocument:
      m_values.documentPath.clear();
      ReloadPreview();
      return true;
    default: {
      bool changed = false;
      if (HandleDocumentCommand(this, id, m_values.documentPath, changed)) {
        if (changed) ReloadPreview();
        return true;
      }
      return CNewDialog::OnCommand(id);
    }
  }
}

void CBuchenEditDlg::StartReceipt() {
  UpdateDataKeepingTyped();
  data::CBuchung receipt;
  receipt.m_vatRate = m_values.vatRate;
  // The receipt program is handed the amount without its sign.
  receipt.m_amount = m_values.amount;
  receipt.m_text = m_values.text;
  receipt.m_date = m_values.date;
  // The watcher thread reports the end; the dialog may be gone by then.
  QPointer<CBuchenEditDlg> self(this);
  data::CreateReceipt(receipt, [self](int command) {
    QMetaObject::invokeMethod(
        qApp,
        [self, command] {
          if (self) self->OnCommand(static_cast<unsigned>(command));
        },
        Qt::QueuedConnection);
  });
}

void CBuchenEditDlg::ReceiptEnded() {
  if (data::GetExternalProgramRunState().exitCode.load() != 1) return;
  const std::string path = data::ReadReceiptPdfPath();
  if (path.empty()) return;
  m_values.documentPath = path;
  ReloadPreview();
}

void CBuchenEditDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  CNewDialog::PaintBackground(painter, clip);
  QWidget* area = GetDlgItem(1256);
  QWidget* tab = GetDlgItem(kIdBookingTypeTab);
  if (!area || !tab) return;
  QRect rect = area->geometry();
  rect.setTop(tab->geometry().bottom() + 1);
  const bool expense = data::GetEntryDirectionFlag() == 1;
  const QColor color = expense ? QColor(235, 180, 180) : QColor(174, 235, 184);
  constexpr int kPen = 4;
  painter.setPen(QPen(color, kPen));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(kPen / 2, kPen / 2, -kPen / 2, -kPen / 2));
}

bool CBuchenEditDlg::eventFilter(QObject* watched, QEvent* event) {
  if (!m_bKeypadMode || event->type() != QEvent::KeyPress) {
    return CNewDialog::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::KeypadModifier)) return CNewDialog::eventFilter(watched, event);
  switch (key->key()) {
    case Qt::Key_Enter:
      focusNextChild();
      return true;
    case Qt::Key_Asterisk:
    case Qt::Key_Slash:
      QMetaObject::invokeMethod(
          this, [this] { OnCommand(kIdSwitchType); }, Qt::QueuedConnection);
      return true;
    case Qt::Key_Plus:
      QMetaObject::invokeMethod(
          this, [this] { OnOK(); }, Qt::QueuedConnection);
      return true;
    default:
      return CNewDialog::eventFilter(watched, event);
  }
}

void CBuchenEditDlg::OnOK() {
  // An account typed or picked in the combo counts even when OK comes
  // without the focus leaving the combo (Enter): otherwise the booking went
  // to the account shown before, as in the second part of a split booking.
  AccountTyped();
  if (!UpdateData(true)) return;
  if (const foundation::TypedAmount read = ReadTypedBookingAmount();
      read.result == foundation::TypedAmount::kBeyondRange) {
    ui::RefuseAmountText(*this, kIdBookingAmount, GetItemText(*this, kIdBookingAmount),
                         read.result);
    return;
  }
  TakeAmountSign(m_values.amount, true);
  BookingEntry entry;
  entry.date = m_values.date;
  entry.financeAccount = m_values.financeAccount;
  entry.accountText = m_strAccount;
  entry.bookingAccount = m_values.bookingAccount;
  entry.text = m_values.text;
  entry.amount = m_values.amount;
  entry.expense = data::GetEntryDirectionFlag() == 1;
  entry.vatRate = m_values.vatRate;
  entry.documentNumber = m_values.documentNumber;
  entry.openedDocumentNumber = m_nOpenedNumber;
  entry.recordId = m_values.recordId;
  entry.euCountry = m_values.euCountry;
  entry.splitRemainder = m_values.splitAmount;

  QtValidationQuestions questions(this);
  foundation::CDate today;
  today.SetToday();
  const ValidationResult result = ValidateBooking(entry, questions, today);

  m_strAccount = m_strAccountBefore = entry.accountText;
  m_values.bookingAccount = entry.bookingAccount;
  m_values.vatRate = entry.vatRate;
  m_values.text = entry.text;
  m_values.euCountry = entry.euCountry;
  m_values.renumber = entry.renumber ? 1 : 0;
  m_values.cashLockUntil = entry.cashLockUntil;
  UpdateData(false);
  UpdateCountryLink();
  if (!result.accepted) {
    ShowRefusal(*this, result);
    return;
  }
  if (m_values.store && !m_values.store(m_values)) return;
  EndDialog(ui::kIdOk);
}

CSplittenDlg::CSplittenDlg(QWidget* parent) : CNewDialog(kSplitDialog, parent) {}

bool CSplittenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (m_bInProgress) {
    ShowItem(*this, kIdSplitTotalLabel, false);
    ShowItem(*this, kIdSplitTotal, false);
    ShowItem(*this, kIdSplitRemainderLabel, true);
    ShowItem(*this, kIdSplitRemainder, true);
    ShowItem(*this, kIdSplitEnd, true);
    ShowItem(*this, ui::kIdOk, false);
    SetItemText(*this, ui::kIdCancel, foundation::ConstructTranslatedString(kTextClose));
    FitButtonToCaption(ui::kIdCancel);
    SetItemText(*this, kIdSplitRemainder,
                "<b>" + foundation::FormatAmountGroupedRedIfNegative(
                            m_nAmount, foundation::GetGlobalCurrency()));
  }
  return true;
}

void CSplittenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Amount(dx, kIdSplitTotal, m_nAmount, foundation::GetGlobalCurrency());
}

bool CSplittenDlg::OnCommand(unsigned id) {
  if (static_cast<int>(id) == kIdSplitEnd) {
    m_nAmount = 0;
    EndDialog(ui::kIdOk);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CSplittenDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_nAmount < 0) {
    ShowMessageId(kTextPositiveTotal, kStyleInformation);
    FocusItem(*this, kIdSplitTotal);
    return;
  }
  EndDialog(ui::kIdOk);
}

}  // namespace bookings
