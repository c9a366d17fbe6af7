#include "onlinebanking/ui/run_dialogs.h"
#include "foundation/mail_handoff.h"

#include <QLineEdit>
#include <filesystem>
#include <system_error>

#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/fints/fints_message.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/run/banking_error_text.h"
#include "platform/registry.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/template_controls.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextPinTooShort = 29100;
constexpr unsigned kTextPinServer = 29101;
constexpr unsigned kTextErrorPage = 29085;
constexpr unsigned kTextMailSubject = 29096;
constexpr unsigned kTextMailBody = 29097;
constexpr unsigned kTextProtocolNotShown = 29102;
using foundation::kMbIconInformation;
constexpr size_t kMinPinLength = 5;

void SetText(ui::CNewDialog& dialog, int id, const std::string& text) {
  if (QWidget* control = dialog.GetDlgItem(id)) {
    ui::SetWindowCaption(control, text);
    control->update();
  }
}

size_t CodePoints(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

std::string BankingSupportAddress() {
  return platform::ReadRegistryString(kFinTsSettingsKey, "SupportMail");
}

std::string BankingProtocolPath() { return foundation::GetRootDirectory() + kFinTsProtocolFile; }

CUniPinDlg::CUniPinDlg(QWidget* parent) : CNewDialog(kPinDialog, parent) {}

bool CUniPinDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, 49170, "<h1><blue><b>" + m_accountName);
  if (QWidget* server = GetDlgItem(kIdPinServer)) {
    std::string text;
    if (!m_serverHost.empty())
      foundation::FormatTranslatedString(text, kTextPinServer, m_serverHost);
    ui::SetWindowCaption(server, text);
    server->setVisible(!m_serverHost.empty());
  }
  if (QWidget* edit = GetDlgItem(kIdPinEdit)) edit->setFocus();
  return false;
}

void CUniPinDlg::DoDataExchange(ui::CDataExchange* dx) { ui::DDX_Text(dx, kIdPinEdit, m_pin); }

void CUniPinDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (CodePoints(m_pin) >= kMinPinLength) {
    EndDialog(ui::kIdOk);
    return;
  }
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(kTextPinTooShort),
                                          kMbIconInformation);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdPinEdit))) {
    edit->setFocus();
    edit->selectAll();
  }
}

CUniBankingErrorDlg::CUniBankingErrorDlg(QWidget* parent)
    : CNewDialog(kBankingErrorDialog, parent) {}

std::string CUniBankingErrorDlg::PageText() const {
  std::string heading;
  foundation::FormatTranslatedString(heading, kTextErrorPage, m_accountName,
                                     static_cast<long>(m_errorCode));
  return heading + FormatBankingErrorLines(m_errorText);
}

bool CUniBankingErrorDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdErrorPage, PageText());
  // Enter confirms the report rather than pressing the first button.
  ui::FocusItem(*this, ui::kIdOk);
  return false;
}

void CUniBankingErrorDlg::SayProtocolNotShown(const std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextProtocolNotShown, path);
  foundation::UserInterface().ShowMessage(text, kMbIconInformation);
}

bool CUniBankingErrorDlg::OnCommand(unsigned id) {
  if (id == kIdShowProtocol) {
    // The protocol opens in the desktop's program for text files. The
    // opener is started and watched rather than handed the file blindly: it
    // starts whether or not a program for text files is there, and only its
    // end with an error tells that none showed the file. The user then
    // learns where the file lies, as when no protocol was written yet.
    const std::string path = BankingProtocolPath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      SayProtocolNotShown(path);
      return true;
    }
    if (m_protocolViewer.running != 0) return true;  // still showing it
    m_protocolViewer.commandId = kIdShowProtocol;
    m_protocolViewer.window = [this, path](int) {
      QMetaObject::invokeMethod(
          this,
          [this, path] {
            if (m_protocolViewer.exitCode != 0) SayProtocolNotShown(path);
          },
          Qt::QueuedConnection);
    };
    if (!platform::StartProgramWithWatcher(platform::DesktopOpener(), std::string(), {path},
                                           m_protocolViewer))
      SayProtocolNotShown(path);
    return true;
  }
  if (id == kIdMailProtocol) {
    // The protocol file holds PIN and TAN only masked; it is the one
    // attachment.
    foundation::HandOffMail(
        BankingSupportAddress(), foundation::ConstructTranslatedString(kTextMailSubject),
        foundation::ConstructTranslatedString(kTextMailBody), BankingProtocolPath());
    return true;
  }
  return CNewDialog::OnCommand(id);
}

}  // namespace onlinebanking
