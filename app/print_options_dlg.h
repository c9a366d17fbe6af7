#pragma once
// The print options (`COptionDruckenDlg`, dialog 195) and the options of
// the profit-and-loss report (`COptionGuVDlg`, dialog 213, with the
// heading dialog `COptionTitelDlg`, dialog 239).

#include <string>

#include "app/core/print_options_dlg.h"
#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kPrintOptionsDialog = 195;
inline constexpr unsigned kProfitLossDialog = 213;
inline constexpr unsigned kHeadingsDialog = 239;
inline constexpr int kIdPrintLeft = 1196;
inline constexpr int kIdPrintRight = 1197;
inline constexpr int kIdPrintTop = 1198;
inline constexpr int kIdPrintBottom = 1199;
inline constexpr int kIdPrintMinFont = 1200;
inline constexpr int kIdPrintLineColour = 1201;
inline constexpr int kIdPrintNumberFont = 1202;
inline constexpr int kIdPrintNumberFontLabel = 1346;
inline constexpr int kIdPrintDocumentNumber = 1267;
inline constexpr int kIdPrintCsv = 1189;
inline constexpr int kIdPrintHeader = 1347;
inline constexpr int kIdPnlVat = 1237;
inline constexpr int kIdPnlPrivate = 1238;
inline constexpr int kIdPnlChooseAccounts = 1239;
inline constexpr int kIdPnlPreviousYear = 1240;
inline constexpr int kIdPnlGroups = 1314;
inline constexpr int kIdPnlAccountsLink = 1017;
inline constexpr int kIdPnlHeadings = 1059;
inline constexpr int kIdFirstHeading = 1285;

class COptionDruckenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit COptionDruckenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  PrintOptions m_options;

 private:
  void ShowCsvLink();
  void EnableNumberFont();
};

class COptionTitelDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit COptionTitelDlg(QWidget* parent = nullptr);
  void DoDataExchange(ui::CDataExchange* dx) override;
  std::string m_strHeadings[6];
};

class COptionGuVDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // Reads the options of the open book.
  explicit COptionGuVDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Stores the options and ends with OK.
  void OnOK() override;

  ProfitLossOptions m_options;

 private:
  void ShowAccountsLink();
  void OnHeadings();
  // The account link: the accounts to evaluate, in CKontenWaehlenDlg.
  void OnChooseAccounts();
};

// Command 32904: the print options of the open book; true when confirmed.
bool RunPrintOptions(QWidget* parent);

}  // namespace app
