/*
 * Edits the access data of a FinTS account and keeps the dependent parts of the dialog in step
 * with it. UpdateData moves values between edits and members; a focus watcher notices when bank
 * code or account number is left and then fills in server, version, help text and a name, or drops
 * an outdated IBAN. Choosing a TAN procedure runs on a temporary account, from which the results
 * are copied back on success. OnOK checks the entries and decides whether a stored PIN may stay.
 */
#include "banking/ui/fints_setup_dlg.h"

#include "banking/setup_checks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "banking/fints_bank_list.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_runs.h"
#include "bookings/dialog_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/colorref.h"
#include "platform/secure_memory.h"
#include "platform/unicase.h"
#include "ui/controls/pickers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::FocusItem;
using bookings::SetItemText;
using bookings::ShowItem;

constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kTextHelpStart = 29087;
constexpr unsigned kTextHelpBankCode = 29089;
constexpr unsigned kTextName = 29090;
constexpr unsigned kTextBankConnection = 29091;
constexpr unsigned kTextUserId = 29092;
constexpr unsigned kTextServer = 29093;
constexpr unsigned kTextIbanAutomatic = 29191;
constexpr unsigned kTextIbanUnknown = 29192;
constexpr unsigned kTextTanNumber = 29246;
constexpr unsigned kTextRemove = 29250;
constexpr unsigned kTextChooseSymbol = 29251;
constexpr unsigned kTextHbci22 = 29416;
constexpr unsigned kTextCopy = 29663;
constexpr unsigned kTextChooseTan = 29664;
constexpr unsigned kTextNotSynchronized = 29665;
constexpr unsigned kSymbolStrip = 162;
constexpr int kIdIban = 49377;
constexpr int kIdBic = 49378;
constexpr int kIdIbanLabel = 49379;
constexpr int kIdBicLabel = 49380;
constexpr int kIdIbanNote = 49381;
constexpr int kBankCodeLength = 8;
constexpr int kAccountNumberLength = 10;
// The line between the fields and the help panel: light grey, eight pixels
// left of the panel.
constexpr platform::COLORREF kSeparatorColor = platform::MakeRgb(223, 223, 223);
constexpr int kSeparatorGap = 8;

// Removes the space character only, also inside the text; tabs and other white space stay.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Lets the edit `id` take at most `limit` characters; a longer value already
// in it stays whole, so opening and closing the dialog changes nothing.
void LimitEdit(ui::CNewDialog& dialog, int id, int limit) {
  auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
  if (edit) edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
}

}  // namespace

CUniHbciKontoDlg::CUniHbciKontoDlg(QWidget* parent)
    : CAccountSetupDlgBase(kFinTsSetupTemplate, parent) {}

// Overwrites the PIN in memory, so a caller must take m_strPin before the dialog goes out of
// scope.
CUniHbciKontoDlg::~CUniHbciKontoDlg() { platform::SecureClear(m_strPin); }

// In FinTS a customer system id of "0" means that the bank has not assigned one yet, so it counts
// like an empty one.
bool CUniHbciKontoDlg::IsSynchronized() const {
  return !m_strCustomerSystemId.empty() && m_strCustomerSystemId != "0";
}

bool CUniHbciKontoDlg::OnInitDialog() {
  CAccountSetupDlgBase::OnInitDialog();
  // The entries must exist before UpdateData(false) selects one by index.
  FillComboFromStrings(*this, kIdFinTsVersion, kTextHbci22, 2);
  UpdateData(false);
  // The limits come after UpdateData(false), because LimitEdit looks at the text in the edit: a
  // stored account number of 12 characters raises the limit from 10 to 12.
  LimitEdit(*this, kIdFinTsBankCode, kBankCodeLength);
  LimitEdit(*this, kIdFinTsAccountNumber, kAccountNumberLength);
  // The values last acted on. Leaving an edit without a change is recognised by comparing with
  // them.
  m_strBankCodeShown = m_strBankCode;
  m_strAccountNumberShown = m_strAccountNumber;
  // Kept as they were given and not updated by later edits, since they tell where the stored PIN
  // belongs.
  m_strPinBankCode = m_strBankCode;
  m_strPinServer = m_strServer;
  EnableItem(*this, kIdFinTsTanLink, IsSynchronized());
  if (m_strBankCode.size() == 8 && !m_strServer.empty()) LoadHelp(InstituteName());
  ShowIbanArea();
  ShowHelp();
  ShowTanLink();
  // The signal covers the whole application, so ids are compared on both sides of the change. With
  // the dialog as context object the connection ends with it, and the IsEnded check keeps a late
  // focus change from exchanging data with a dialog already closed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (IsEnded()) return;
    if (now && ui::GetDlgCtrlID(now) == kIdFinTsBankCode) ShowHelp();
    if (!old) return;
    const int id = ui::GetDlgCtrlID(old);
    if (id == kIdFinTsBankCode) OnBankCodeLeft();
    if (id == kIdFinTsAccountNumber) OnAccountNumberLeft();
  });
  return true;
}

void CUniHbciKontoDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSetupName, m_strName);
  ui::DDX_Text(dx, kIdFinTsServer, m_strServer);
  ui::DDX_Text(dx, kIdFinTsBankCode, m_strBankCode);
  // The list knows two versions: 300 is index 1, and any other value shows as index 0 and is saved
  // as 220.
  int versionIndex = m_nHbciVersion == 300 ? 1 : 0;
  ui::DDX_CBIndex(dx, kIdFinTsVersion, versionIndex);
  if (dx->m_bSaveAndValidate) m_nHbciVersion = versionIndex == 1 ? 300 : 220;
  ui::DDX_Text(dx, kIdFinTsAccountNumber, m_strAccountNumber);
  ui::DDX_Text(dx, kIdFinTsUserId, m_strUserId);
  ui::DDX_Text(dx, kIdFinTsCustomerId, m_strCustomerId);
  ExchangeSecret(dx, kIdFinTsPin, m_strPin);
  ExchangeSetupDate(dx, kIdSetupDate, m_date);
}

// Looks the bank up anew on each call. The result is empty when the code does not have 8
// characters or is not in the list.
std::string CUniHbciKontoDlg::InstituteName() {
  CBankListEntry entry;
  if (m_strBankCode.size() != 8 ||
      !FindFinTsInstitute(foundation::GetProgramFilePath(kFinTsBankListFile), m_strBankCode,
                          entry)) {
    return {};
  }
  return entry.instituteName;
}

void CUniHbciKontoDlg::LoadHelp(const std::string& instituteName) {
  m_strHelp =
      LoadFinTsHelpText(foundation::GetProgramFilePath(kFinTsHelpFile), m_strServer, instituteName);
}

// An empty bank code shows the starting hint. A partial one such as "1234", or a full one without
// a help text, shows the hint about the bank code.
void CUniHbciKontoDlg::ShowHelp() {
  std::string text = m_strHelp;
  if (m_strBankCode.size() != 8 || text.empty()) {
    text = foundation::ConstructTranslatedString(m_strBankCode.empty() ? kTextHelpStart
                                                                       : kTextHelpBankCode);
  }
  SetItemText(*this, kIdFinTsHelp, text);
}

void CUniHbciKontoDlg::ShowIbanArea() {
  // Both conditions count: an IBAN with state 0 is not shown, and neither is state 1 without an
  // IBAN, which gets the note for automatic determination.
  const bool known = !m_strIban.empty() && m_nIbanState != 0;
  for (int id : {kIdIban, kIdBic, kIdIbanLabel, kIdBicLabel}) ShowItem(*this, id, known);
  ShowItem(*this, kIdIbanNote, !known);
  if (known) {
    SetItemText(*this, kIdIban,
                foundation::MakeLinkMarkup(foundation::FormatIbanGroups(m_strIban)));
    SetItemText(*this, kIdBic, foundation::MakeLinkMarkup(m_strBic));
  } else {
    SetItemText(*this, kIdIbanNote,
                foundation::ConstructTranslatedString(m_nIbanState == 2 ? kTextIbanUnknown
                                                                        : kTextIbanAutomatic));
  }
}

void CUniHbciKontoDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  // The base class paints first, or its background would cover the line.
  CAccountSetupDlgBase::PaintBackground(painter, clip);
  const QWidget* help = GetDlgItem(kIdFinTsHelp);
  if (!help) return;
  const int x = help->x() - kSeparatorGap;
  painter.setPen(ui::ToQColor(kSeparatorColor));
  painter.drawLine(x, 0, x, height() - 1);
}

std::string CUniHbciKontoDlg::TanProcedureText() const {
  std::string text = m_strTanProcedureName;
  if (text.empty()) foundation::FormatTranslatedString(text, kTextTanNumber, m_nTanProcedure);
  return text;
}

void CUniHbciKontoDlg::ShowTanLink() {
  std::string text;
  if (!IsSynchronized()) {
    text = foundation::ConstructTranslatedString(kTextNotSynchronized);
  } else if (m_nTanProcedure == 999) {
    text = foundation::ConstructTranslatedString(kTextChooseTan);
  } else {
    text = TanProcedureText();
    if (!m_strTanMedium.empty()) text += "  (" + m_strTanMedium + ")";
  }
  SetItemText(*this, kIdFinTsTanLink, foundation::MakeLinkMarkup(text));
}

void CUniHbciKontoDlg::OnBankCodeLeft() {
  UpdateData(true);
  // Without this check, merely passing through the edit would replace a server address typed by
  // hand with the one from the list.
  if (m_strBankCode == m_strBankCodeShown) return;
  m_strBankCodeShown = m_strBankCode;
  std::string institute;
  CBankListEntry entry;
  if (m_strBankCode.size() == 8 &&
      FindFinTsInstitute(foundation::GetProgramFilePath(kFinTsBankListFile), m_strBankCode,
                         entry)) {
    m_strServer = entry.serverAddress;
    m_nHbciVersion = entry.hbciVersion;
    institute = entry.instituteName;
    // Puts the new server and version into the controls; otherwise the next UpdateData(true) would
    // read the old ones back.
    UpdateData(false);
  }
  // For a bank not in the list the name is empty and the server stays as it was, so the help text
  // is looked up by that server alone.
  LoadHelp(institute);
  ShowHelp();
}

void CUniHbciKontoDlg::OnAccountNumberLeft() {
  UpdateData(true);
  // The IBAN was made for the previous account number, so IBAN, BIC and state go back to not yet
  // known together.
  if (!platform::EqualsNoCase(m_strAccountNumber, m_strAccountNumberShown)) {
    m_strIban.clear();
    m_strBic.clear();
    m_nIbanState = 0;
    ShowIbanArea();
  }
  m_strAccountNumberShown = m_strAccountNumber;
  // Only an empty name is filled, so the user's own is kept. Number 1234567 at a listed
  // "Musterbank" gives "Musterbank 1234567", at an unlisted bank just "1234567".
  if (!m_strAccountNumber.empty() && m_strName.empty()) {
    const std::string institute = InstituteName();
    m_strName = institute.empty() ? m_strAccountNumber : institute + " " + m_strAccountNumber;
    UpdateData(false);
  }
}

void CUniHbciKontoDlg::OnSymbolLink() {
  // The menu appears only when there is a symbol to remove; without one the link leads straight to
  // the picker.
  if (m_nSymbol >= 0) {
    ui::CPopupMenuBuilder menu;
    menu.AddItem(kTextChooseSymbol, -1, 1);
    menu.AddItem(kTextRemove, -1, 2);
    unsigned value = 0;
    const QPoint point = ui::PointBelowItem(*this, kIdSetupChooseSymbol);
    if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
    if (value == 2) {
      m_nSymbol = -1;
      ShowSymbol();
      return;
    }
    if (value != 1) return;
  }
  // The picker works on a copy, so cancelling leaves the present symbol alone.
  int symbol = m_nSymbol;
  if (controls::PickSymbol(symbol, this, kSymbolStrip)) {
    m_nSymbol = symbol;
    ShowSymbol();
  }
}

void CUniHbciKontoDlg::OnCopy(int id, const std::string& text) {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextCopy, -1, 1);
  unsigned value = 0;
  const QPoint point = ui::PointBelowItem(*this, id);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y()) || value != 1) return;
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Asks the bank for its TAN procedures with the data now in the edits. The entries needed for the
// connection are checked first, each refusal putting the focus on the edit concerned.
void CUniHbciKontoDlg::OnChooseTanProcedure() {
  if (!UpdateData(true)) return;
  // With a procedure in use the user first sees it and may keep it.
  if (m_nTanProcedure != 999 &&
      !BankingRuns().ShowTanProcedure(this, TanProcedureText(), m_strTanMedium)) {
    return;
  }
  const auto refuse = [this](unsigned text, int id) {
    bookings::ShowMessageId(text, kStyleInformation);
    FocusItem(*this, id);
  };
  if (!IsBankCode(m_strBankCode) || m_strAccountNumber.empty())
    return refuse(kTextBankConnection, kIdFinTsBankCode);
  if (m_strUserId.empty()) return refuse(kTextUserId, kIdFinTsUserId);
  // Blanks go before the check for an empty server, so that an address of blanks alone is refused
  // too.
  m_strServer = WithoutBlanks(m_strServer);
  UpdateData(false);
  if (m_strServer.empty()) return refuse(kTextServer, kIdFinTsServer);

  // Keeps a second click from starting another run while this one is going on.
  EnableItem(*this, kIdFinTsTanLink, false);
  // The run works on this account instead of the dialog's members, so a cancelled or failed run
  // changes nothing here.
  CBankingKonto temporary;
  temporary.m_kind = kBankKindFinTs;
  temporary.m_name = m_strName.empty() ? m_strAccountNumber : m_strName;
  onlinebanking::CFinTsAccess access;
  access.m_customerSystemId = m_strCustomerSystemId;
  access.m_userId = m_strUserId;
  access.m_customerId = m_strCustomerId;
  access.m_bankCode = m_strBankCode;
  access.m_accountNumber = m_strAccountNumber;
  // Without a PIN that may go to this server, the run asks for one and
  // names the server.
  access.m_pin = PinForShownAccess();
  access.m_sepaState = m_nIbanState;
  access.m_hbciVersion = m_nHbciVersion;
  access.m_serverAddress = m_strServer;
  // The earlier procedure is not passed on; the run starts as if none had been chosen.
  access.m_tanProcedure = 999;
  std::vector<std::string> list;
  access.Save(list);
  temporary.m_finTsAccess.assign(list.begin(), list.end());
  if (ChooseNewTanProcedure(temporary, this)) {
    onlinebanking::CFinTsAccess chosen;
    temporary.GetFinTsAccess(chosen);
    m_nTanProcedure = chosen.m_tanProcedure;
    m_strTanProcedureName = chosen.m_tanProcedureName;
    m_strTanMedium = chosen.m_tanMedium;
    // Taken over as well because the run can bring a new customer system id, and IsSynchronized
    // decides by it whether the link is usable below. The PIN in the chosen access is not copied
    // back.
    m_strCustomerSystemId = chosen.m_customerSystemId;
    ShowTanLink();
  }
  EnableItem(*this, kIdFinTsTanLink, IsSynchronized());
}

bool CUniHbciKontoDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdSetupChooseSymbol:
      OnSymbolLink();
      return true;
    case kIdIban:
      // Copies the IBAN as held in the member, without the grouping used for display.
      OnCopy(kIdIban, m_strIban);
      return true;
    case kIdBic:
      OnCopy(kIdBic, m_strBic);
      return true;
    case kIdFinTsTanLink:
      OnChooseTanProcedure();
      return true;
    default:
      return CAccountSetupDlgBase::OnCommand(id);
  }
}

// Ends the dialog only when date, name, bank code and account number pass. User id and server may
// stay empty here; only the choice of a TAN procedure insists on them.
void CUniHbciKontoDlg::OnOK() {
  if (!UpdateData(true) || RefuseUnrealDate(kIdSetupDate)) return;
  if (m_strName.empty()) {
    bookings::ShowMessageId(kTextName, kStyleInformation);
    FocusItem(*this, kIdSetupName);
    return;
  }
  if (!IsBankCode(m_strBankCode) || m_strAccountNumber.empty()) {
    bookings::ShowMessageId(kTextBankConnection, kStyleInformation);
    FocusItem(*this, kIdFinTsBankCode);
    return;
  }
  m_strServer = WithoutBlanks(m_strServer);
  // A stored PIN is not carried over to another bank code or server: it is
  // dropped (as if forgotten), and the next fetch asks for the PIN.
  if (m_bSecretStored && !m_bSecretTyped && !StoredPinFitsShownAccess()) {
    platform::SecureClear(m_strPin);
    m_bForgetSecret = true;
  }
  if (RefuseSecretsThatCannotBeSealed()) return;
  EndDialog(ui::kIdOk);
}

// The bank code must match exactly, but of the server only the host counts, so a change elsewhere
// in the address keeps the PIN.
bool CUniHbciKontoDlg::StoredPinFitsShownAccess() const {
  return m_strBankCode == m_strPinBankCode && onlinebanking::FinTsServerHost(m_strServer) ==
                                                  onlinebanking::FinTsServerHost(m_strPinServer);
}

std::string CUniHbciKontoDlg::PinForShownAccess() const {
  // The condition groups as (typed or fitting) ? PIN : empty. A PIN typed in this dialog therefore
  // goes with whatever server is now entered, a stored one only with its own.
  return m_bSecretTyped || StoredPinFitsShownAccess() ? m_strPin : std::string();
}

}  // namespace banking
