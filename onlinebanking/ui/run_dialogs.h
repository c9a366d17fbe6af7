#pragma once
// Dialogs around a banking run: `CUniPinDlg` asks for the PIN of one run,
// `CUniBankingErrorDlg` shows a failed run with the protocol file at hand.

#include <string>

#include "platform/process.h"
#include "ui/framework/new_dialog.h"

namespace onlinebanking {

inline constexpr unsigned kPinDialog = 24649;
inline constexpr unsigned kBankingErrorDialog = 24646;
inline constexpr int kIdPinEdit = 49267;
inline constexpr int kIdPinServer = 49272;
inline constexpr int kIdErrorPage = 49261;
inline constexpr int kIdShowProtocol = 3;
inline constexpr int kIdMailProtocol = 4;

class CUniPinDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniPinDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // Ends with OK for a PIN of at least 5 characters; otherwise message
  // 29100 and the focus back on the PIN.
  void OnOK() override;

  std::string m_accountName;
  std::string m_serverHost;  // the bank server the PIN goes to ("" = not shown)
  std::string m_pin;
};

class CUniBankingErrorDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniBankingErrorDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // The page: heading with account and code, then the formatted lines.
  std::string PageText() const;

  std::string m_accountName;
  int m_errorCode = 0;
  std::string m_errorText;

 private:
  // "Protocol not shown", naming the file.
  void SayProtocolNotShown(const std::string& path);

  // The desktop opener showing the protocol: watched while the dialog is
  // open, as it tells only by its end that no program could show the file.
  platform::ExternalProgramRunState m_protocolViewer;
};

// The support address for protocol mails ("SupportMail" of the FinTS
// settings); empty lets the mail program ask.
std::string BankingSupportAddress();
// The protocol file of the runs.
std::string BankingProtocolPath();

}  // namespace onlinebanking
