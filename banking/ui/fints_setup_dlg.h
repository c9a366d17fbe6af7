#pragma once
// `CUniHbciKontoDlg` (dialog 24648): the set-up of a FinTS online-banking
// account: name and symbol, bank code and account number, access data and
// the date from which transactions are fetched. The bank list beside the
// program fills server address and version; the bank hints fill the help
// panel; the TAN procedure is chosen anew through a FinTS run. A stored PIN
// goes only with the bank code and server it was stored for: when either
// changes, it is dropped unless the user types it again here.

#include <string>

#include "banking/ui/service_setup_dlgs.h"
#include "foundation/date.h"

namespace banking {

inline constexpr unsigned kFinTsSetupTemplate = 24648;
inline constexpr int kIdFinTsBankCode = 49262;
inline constexpr int kIdFinTsAccountNumber = 49263;
inline constexpr int kIdFinTsUserId = 49264;
inline constexpr int kIdFinTsCustomerId = 49265;
inline constexpr int kIdFinTsServer = 49266;
inline constexpr int kIdFinTsPin = 49267;
inline constexpr int kIdFinTsVersion = 49268;
inline constexpr int kIdFinTsHelp = 49273;
inline constexpr int kIdFinTsTanLink = 49424;

class CUniHbciKontoDlg : public CAccountSetupDlgBase {
  Q_OBJECT
 public:
  explicit CUniHbciKontoDlg(QWidget* parent = nullptr);
  ~CUniHbciKontoDlg() override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  std::string m_strHelp;
  std::string m_strServer;
  std::string m_strBankCode;
  int m_nHbciVersion = 220;
  std::string m_strAccountNumber;
  std::string m_strUserId;
  std::string m_strCustomerId;
  std::string m_strPin;
  foundation::CDate m_date;
  std::string m_strIban;
  std::string m_strBic;
  int m_nIbanState = 0;  // 0 not yet known, 1 known, 2 cannot be determined
  int m_nTanProcedure = 999;
  std::string m_strTanProcedureName;
  std::string m_strTanMedium;
  std::string m_strCustomerSystemId;

 private:
  bool IsSynchronized() const;
  void ShowHelp();
  void LoadHelp(const std::string& instituteName);
  void ShowIbanArea();
  // The TAN procedure's name, or its number when it has none.
  std::string TanProcedureText() const;
  void ShowTanLink();
  void OnBankCodeLeft();
  void OnAccountNumberLeft();
  void OnSymbolLink();
  void OnCopy(int id, const std::string& text);
  void OnChooseTanProcedure();
  std::string InstituteName();

  // True when the edits show the bank code and server host that the stored
  // PIN was stored for.
  bool StoredPinFitsShownAccess() const;
  // The PIN that may go with the bank code and server now in the edits: one
  // typed in this dialog, or the stored PIN while bank code and server host
  // are those it was stored for; "" otherwise.
  std::string PinForShownAccess() const;

  std::string m_strBankCodeShown;
  std::string m_strAccountNumberShown;
  // Bank code and server address the stored PIN (m_strPin as given) was
  // stored for.
  std::string m_strPinBankCode;
  std::string m_strPinServer;
};

}  // namespace banking
