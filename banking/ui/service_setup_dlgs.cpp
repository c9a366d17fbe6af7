/*
 * Runs the set-up dialogs for PayPal, Stripe and MT940 accounts on a shared base that handles the
 * symbol, the stored secrets and the start date. Opening a dialog shows the symbol and the forget
 * link first, then `UpdateData(false)` fills the edits through `DoDataExchange`. OK reads
 * everything back into the members, checks those members in turn and ends the dialog only when no
 * check refuses. The base keeps pointers to the secret strings of the derived dialogs, gathered on
 * the first exchange, so forgetting and the sealing check work on values it does not own.
 */
#include "banking/ui/service_setup_dlgs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "banking/setup_checks.h"
#include "bookings/dialog_helpers.h"
#include "foundation/message_box_flags.h"
#include "foundation/secret_text.h"
#include "foundation/text_lookup.h"
#include "platform/secure_memory.h"
#include "ui/controls/pickers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::FocusItem;
using bookings::ShowItem;

// Used for both the preview and the picker, so a symbol index means the same picture in each.
constexpr unsigned kSymbolStrip = 162;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kTextPaypalName = 29082;
constexpr unsigned kTextPaypalEmail = 29083;
constexpr unsigned kTextPaypalEmailInvalid = 29138;
constexpr unsigned kTextPaypalApiUser = 29131;
constexpr unsigned kTextPaypalApiPassword = 29132;
constexpr unsigned kTextPaypalApiSignature = 29133;
constexpr unsigned kTextPaypalOnline = 29129;
constexpr unsigned kTextAnsi = 29940;
constexpr unsigned kTextName = 29090;
constexpr unsigned kTextStripeKey = 29481;
constexpr int kIdPaypalHeading = 49170;
constexpr int kIdPaypalAccessHeading = 49171;
constexpr int kIdPaypalAccessPicture = 49172;
constexpr unsigned kLockPicture = 211;
// The access-data block that only the online method shows: the bitmap, the
// labels and the edits.
constexpr int kPaypalOnlineControls[] = {kIdPaypalAccessPicture,
                                         49173,
                                         49174,
                                         49175,
                                         49176,
                                         49177,
                                         kIdPaypalAccessHeading,
                                         kIdPaypalEmail,
                                         kIdSetupDate,
                                         kIdPaypalApiUser,
                                         kIdPaypalApiPassword,
                                         kIdPaypalApiSignature,
                                         kIdPaypalSandbox};

constexpr char kStoredHint[] = "(gespeichert - zum Ändern neu eingeben)";
constexpr char kStoredShortHint[] = "(gespeichert)";
constexpr char kEnterAgainShortHint[] = "(hier neu eingeben)";
constexpr char kStoredElsewhereHint[] =
    "(von anderer Installation gespeichert - hier neu eingeben)";
constexpr char kStoredForOtherAccessHint[] =
    "(für andere Bankleitzahl oder anderen Server gespeichert - hier neu eingeben)";

// Works on the text already in the control. The search restarts at the beginning after each
// removal, so a tag that forms from the remains goes too: "<<b>b>" becomes "<b>" and then the
// empty text. It ends because each pass shortens the text.
void RemoveBoldTags(ui::CNewDialog& dialog, int id) {
  std::string text = bookings::GetItemText(dialog, id);
  for (const char* tag : {"<b>", "</b>"}) {
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag)) {
      text.erase(at, std::char_traits<char>::length(tag));
    }
  }
  bookings::SetItemText(dialog, id, text);
}

// An empty text counts as blank too, as the search then finds nothing.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// The position of an item is its offset from `firstText`, which is what lets a dialog exchange its
// number as a combo index: 29129 with a count of 2 puts text 29129 at index 0 and 29130 at index
// 1. Old items are dropped, and an id that is no combo box is ignored.
void FillComboFromStrings(ui::CNewDialog& dialog, int id, unsigned firstText, int count) {
  auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
  if (!combo) return;
  combo->clear();
  for (int i = 0; i < count; ++i) {
    combo->addItem(QString::fromStdString(
        foundation::ConstructTranslatedString(firstText + static_cast<unsigned>(i))));
  }
}

CAccountSetupDlgBase::CAccountSetupDlgBase(unsigned templateId, QWidget* parent)
    : CNewDialog(templateId, parent) {}

bool CAccountSetupDlgBase::OnInitDialog() {
  CNewDialog::OnInitDialog();
  ShowSymbol();
  ShowForgetLink();
  return true;
}

// Both flags are looked at afresh on each call, so this must run again whenever one of them
// changes.
void CAccountSetupDlgBase::ShowForgetLink() {
  ShowItem(*this, kIdSetupForgetSecret, m_bSecretStored && !m_bForgetSecret);
}

// Empties the secrets that `ExchangeSecret` has registered, so an exchange must have run before;
// the one in `OnInitDialog` does this. The flag stays set when a new secret is typed afterwards,
// so a caller can find both `m_bForgetSecret` and `m_bSecretTyped` true, with the new value in the
// member.
void CAccountSetupDlgBase::OnForgetSecret() {
  m_bForgetSecret = true;
  for (Secret& secret : secrets_) {
    platform::SecureClear(*secret.value);
    secret.typed = false;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(secret.id))) {
      edit->clear();
      edit->setPlaceholderText({});
      edit->setToolTip({});
    }
  }
  ShowForgetLink();
}

// The order of the tests matters: a value at hand wins over the flags, and the "type again" hints
// apply only to an empty value whose stored secret did not open. After forgetting, an empty value
// gives no hint at all.
std::string CAccountSetupDlgBase::StoredHint(const std::string& stored) const {
  if (!stored.empty()) return kStoredHint;
  if (!m_bSecretUnopened || m_bForgetSecret) return "";
  return m_bSecretForOtherAccess ? kStoredForOtherAccessHint : kStoredElsewhereHint;
}

void CAccountSetupDlgBase::ShowSymbol() {
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdSetupSymbol))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(m_nSymbol);
    picture->update();
  }
  // Index 0 is a real symbol; only a negative index, -1 here, means none and leaves nothing to
  // remove.
  EnableItem(*this, kIdSetupRemoveSymbol, m_nSymbol >= 0);
}

bool CAccountSetupDlgBase::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdSetupChooseSymbol)) {
    // The picker works on a copy, so `m_nSymbol` changes only when a choice was confirmed.
    int symbol = m_nSymbol;
    if (controls::PickSymbol(symbol, this, kSymbolStrip)) {
      m_nSymbol = symbol;
      ShowSymbol();
    }
    return true;
  }
  if (id == static_cast<unsigned>(kIdSetupForgetSecret)) {
    OnForgetSecret();
    return true;
  }
  if (id == static_cast<unsigned>(kIdSetupRemoveSymbol)) {
    m_nSymbol = -1;
    ShowSymbol();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

// Registers the edit on its first call and then moves the value in the direction `dx` gives. The
// address of `stored` is kept, so it must be a member that lives as long as the dialog, not a
// local string.
void CAccountSetupDlgBase::ExchangeSecret(ui::CDataExchange* dx, int id, std::string& stored) {
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
  if (!edit) return;
  auto secret =
      std::find_if(secrets_.begin(), secrets_.end(), [id](const Secret& s) { return s.id == id; });
  if (secret == secrets_.end()) {
    // Compares addresses, not contents: `MarkSecretNotHeld` must have been given this very member,
    // and before the first exchange, since the mark is read only at registration.
    const bool notHeld =
        !stored.empty() && std::find(notHeld_.begin(), notHeld_.end(), &stored) != notHeld_.end();
    secrets_.push_back(Secret{id, &stored, notHeld});
    // Taken anew because `push_back` may move the vector's elements and invalidate the earlier
    // iterator.
    secret = secrets_.end() - 1;
  }
  if (dx->m_bSaveAndValidate) {
    std::string typed = edit->text().toStdString();
    // An empty edit is no order to delete: `stored` keeps its value, and only `OnForgetSecret`
    // empties it.
    if (!typed.empty()) {
      stored = typed;
      secret->typed = true;
      m_bSecretTyped = true;
    }
    // Wipes the local copy, which would otherwise leave the secret in freed memory.
    platform::SecureClear(typed);
    return;
  }
  if (secret->typed && !stored.empty()) {
    // Typed here and not stored yet (an OK that was refused, or a field
    // left whose handler shows the values again): it stays in its edit as
    // typed, and the edit says nothing of a stored secret.
    if (edit->text().isEmpty()) edit->setText(QString::fromStdString(stored));
    edit->setPlaceholderText({});
    edit->setToolTip({});
    return;
  }
  edit->clear();
  // A field too narrow for the hint (the FinTS PIN) shows its short form,
  // which still says whether the stored secret is used or must be typed
  // again; the whole hint is the field's tool tip.
  const QString hint = QString::fromUtf8(StoredHint(stored));
  // Leaves two average characters for the frame and margins. With a width of 100 and an average of
  // 7 the room is 86: a hint 86 wide is shown whole, one of 87 gives way to the short form.
  const int room = edit->width() - 2 * edit->fontMetrics().averageCharWidth();
  const bool fits = edit->fontMetrics().horizontalAdvance(hint) <= room;
  const char* shortHint = stored.empty() ? kEnterAgainShortHint : kStoredShortHint;
  edit->setPlaceholderText(fits || hint.isEmpty() ? hint : QString::fromUtf8(shortHint));
  edit->setToolTip(hint);
}

void CAccountSetupDlgBase::RefuseField(unsigned textId, int id) {
  bookings::ShowMessageId(textId, kStyleInformation);
  FocusItem(*this, id);
}

// Looks at every registered value, whether typed now or held before. With all of them empty it
// returns before asking for a key, so a dialog without secrets is not held up by a missing one.
bool CAccountSetupDlgBase::RefuseSecretsThatCannotBeSealed() {
  const auto kept = std::find_if(secrets_.begin(), secrets_.end(),
                                 [](const Secret& secret) { return !secret.value->empty(); });
  if (kept == secrets_.end() || foundation::CanSealSecretText()) return false;
  foundation::ShowSecretNotSealed();
  FocusItem(*this, kept->id);
  return true;
}

void CAccountSetupDlgBase::ExchangeSetupDate(ui::CDataExchange* dx, int id,
                                             foundation::CDate& date) {
  // The check runs in both directions. On showing, it stops `DDX_Date` from overwriting an unreal
  // date still standing in the edit; on reading, it leaves `date` untouched.
  const std::string typed = bookings::GetItemText(*this, id);
  if (!IsBlank(typed) && !IsRealDateText(typed)) return;  // kept as typed for OK to refuse
  ui::DDX_Date(dx, id, date);
}

bool CAccountSetupDlgBase::RefuseUnrealDate(int id) {
  const QWidget* field = GetDlgItem(id);
  // A hidden date edit is not checked, so a wrong date left behind in the PayPal online block
  // cannot block OK for the CSV method. Visibility is asked relative to the dialog, not the
  // screen.
  if (!field || !field->isVisibleTo(this)) return false;
  const std::string typed = bookings::GetItemText(*this, id);
  if (IsBlank(typed) || IsRealDateText(typed)) return false;
  RefuseInput(id, ui::DateRefusal(*this, id, typed), kStyleInformation);
  return true;
}

CUniPaypalDlg::CUniPaypalDlg(QWidget* parent)
    : CAccountSetupDlgBase(kPaypalSetupTemplate, parent) {}

// The strings are wiped while they still exist; the base holds only pointers to them and does not
// follow these when it is destroyed.
CUniPaypalDlg::~CUniPaypalDlg() {
  platform::SecureClear(m_strApiPassword);
  platform::SecureClear(m_strApiSignature);
}

bool CUniPaypalDlg::OnInitDialog() {
  CAccountSetupDlgBase::OnInitDialog();
  // A new account starts on the first day of the current month; a date set by the caller stays.
  if (m_date.IsEmpty()) {
    foundation::CDate today;
    today.SetToday();
    m_date.Set(1, today.GetMonth(), today.GetYear());
  }
  // Must come before `UpdateData(false)`, which needs the items to select the index in
  // `m_nFetchMethod`.
  FillComboFromStrings(*this, kIdPaypalFetchMethod, kTextPaypalOnline, 2);
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdPaypalFetchMethod))) {
    // `activated` fires for a choice of the user, not for an index set by code, so filling the
    // dialog does not start this handler. The read comes first because `ShowForFetchMethod` goes
    // by the member, not by the combo.
    connect(combo, &QComboBox::activated, this, [this](int) {
      UpdateData(true);
      ShowForFetchMethod();
    });
  }
  RemoveBoldTags(*this, kIdPaypalHeading);
  RemoveBoldTags(*this, kIdPaypalAccessHeading);
  // The picture of the access-data block: a lock, as they are kept encrypted.
  if (auto* lock = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdPaypalAccessPicture))) {
    lock->SetImageSize(std::min(lock->width(), lock->height()));
    ui::ShowStripImage(lock, kLockPicture, 0);
  }
  UpdateData(false);
  ShowForFetchMethod();
  return true;
}

// The online fields are moved even while hidden, so changing the method back and forth loses
// nothing typed in them.
void CUniPaypalDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSetupName, m_strName);
  ExchangeSetupDate(dx, kIdSetupDate, m_date);
  ui::DDX_Check(dx, kIdPaypalSandbox, m_nSandbox);
  ui::DDX_Check(dx, kIdPaypalIgnoreFees, m_nIgnoreFees);
  ui::DDX_Text(dx, kIdPaypalEmail, m_strEmail);
  ui::DDX_CBIndex(dx, kIdPaypalFetchMethod, m_nFetchMethod);
  ui::DDX_Text(dx, kIdPaypalApiUser, m_strApiUser);
  ExchangeSecret(dx, kIdPaypalApiPassword, m_strApiPassword);
  ExchangeSecret(dx, kIdPaypalApiSignature, m_strApiSignature);
}

void CUniPaypalDlg::ShowForFetchMethod() {
  for (int id : kPaypalOnlineControls) ShowItem(*this, id, m_nFetchMethod == 0);
}

// Each refusal returns with the dialog open and the focus on the field at fault, so the user meets
// one message at a time.
void CUniPaypalDlg::OnOK() {
  if (!UpdateData(true) || RefuseUnrealDate(kIdSetupDate)) return;
  const auto refuse = [this](unsigned text, int id) { RefuseField(text, id); };
  if (m_strName.empty()) return refuse(kTextPaypalName, kIdSetupName);
  // The CSV method needs only a name: address and access data are not asked for, and the sandbox
  // is switched off. Secrets can still be held from the online fields, so the sealing check
  // applies here as well.
  if (m_nFetchMethod == 1) {
    if (RefuseSecretsThatCannotBeSealed()) return;
    m_nSandbox = 0;
    EndDialog(ui::kIdOk);
    return;
  }
  // A missing address asks for one; a typed one that is no address says so.
  if (!LooksLikeEmailAddress(m_strEmail))
    return refuse(m_strEmail.empty() ? kTextPaypalEmail : kTextPaypalEmailInvalid, kIdPaypalEmail);
  if (m_strApiUser.empty()) return refuse(kTextPaypalApiUser, kIdPaypalApiUser);
  // Empty is accepted when the stored secret did not open here or was forgotten; the API user
  // above has no such exception.
  if (m_strApiPassword.empty() && !SecretMayStayEmpty())
    return refuse(kTextPaypalApiPassword, kIdPaypalApiPassword);
  if (m_strApiSignature.empty() && !SecretMayStayEmpty())
    return refuse(kTextPaypalApiSignature, kIdPaypalApiSignature);
  if (RefuseSecretsThatCannotBeSealed()) return;
  EndDialog(ui::kIdOk);
}

UniStripeDlg::UniStripeDlg(QWidget* parent) : CAccountSetupDlgBase(kStripeSetupTemplate, parent) {}

UniStripeDlg::~UniStripeDlg() { platform::SecureClear(m_strSecretKey); }

bool UniStripeDlg::OnInitDialog() {
  CAccountSetupDlgBase::OnInitDialog();
  UpdateData(false);
  // The signal reports focus changes of the whole application, so the handler picks out the moment
  // the date edit loses it. Reading and showing again puts the date in its standard form; this
  // exchanges all fields, and a typed key survives because it is marked as typed. Naming `this` as
  // context ends the connection with the dialog.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (!old || IsEnded() || ui::GetDlgCtrlID(old) != kIdSetupDate) return;
    if (UpdateData(true)) UpdateData(false);
  });
  return true;
}

void UniStripeDlg::OnOK() {
  if (!UpdateData(true) || RefuseUnrealDate(kIdSetupDate)) return;
  // An account without a name or key cannot be told apart or fetched.
  if (m_strName.empty()) return RefuseField(kTextName, kIdSetupName);
  if (m_strSecretKey.empty() && !SecretMayStayEmpty())
    return RefuseField(kTextStripeKey, kIdStripeSecretKey);
  if (RefuseSecretsThatCannotBeSealed()) return;
  EndDialog(ui::kIdOk);
}

void UniStripeDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSetupName, m_strName);
  ExchangeSetupDate(dx, kIdSetupDate, m_date);
  ExchangeSecret(dx, kIdStripeSecretKey, m_strSecretKey);
}

UniMT940EditDlg::UniMT940EditDlg(QWidget* parent)
    : CAccountSetupDlgBase(kMt940SetupTemplate, parent) {}

bool UniMT940EditDlg::OnInitDialog() {
  CAccountSetupDlgBase::OnInitDialog();
  // Gives texts 29940 and 29941 at indexes 0 and 1; the default `m_nCharacterSet` of 1 selects the
  // second.
  FillComboFromStrings(*this, kIdMt940CharacterSet, kTextAnsi, 2);
  UpdateData(false);
  return true;
}

void UniMT940EditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSetupName, m_strName);
  ui::DDX_CBIndex(dx, kIdMt940CharacterSet, m_nCharacterSet);
}

// There is no date or secret in this dialog, so the name is the only field checked.
void UniMT940EditDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_strName.empty()) return RefuseField(kTextName, kIdSetupName);
  EndDialog(ui::kIdOk);
}

}  // namespace banking
