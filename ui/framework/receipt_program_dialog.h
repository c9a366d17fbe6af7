#pragma once
// `COptionRendavoDlg` (dialog 240, "Quittung drucken"): where the receipt
// program Rendavo is installed, whether it was found there, a link to its
// web page and whether printed receipts are saved as PDF documents by
// themselves. Its button opens `CInstallWaehlenDlg` (dialog 241), where the
// install folder is either found by itself or named by hand; that choice is
// stored at once.

#include <functional>
#include <string>

#include "ui/framework/new_dialog.h"

namespace ui {

inline constexpr unsigned kReceiptProgramDialog = 240;
inline constexpr int kIdReceiptText = 1065;
inline constexpr int kIdReceiptFolder = 1288;
inline constexpr int kIdReceiptNotFound = 1289;
inline constexpr int kIdReceiptFound = 1291;
inline constexpr int kIdReceiptFoundIcon = 1293;
inline constexpr int kIdReceiptNotFoundIcon = 1294;
inline constexpr int kIdChooseInstallFolder = 1008;
inline constexpr int kIdAutoPdf = 1299;

inline constexpr unsigned kInstallFolderDialog = 241;
inline constexpr int kIdFindAutomatically = 1295;
inline constexpr int kIdFolderByHand = 1296;
inline constexpr int kIdInstallFolder = 1297;

// The receipt program's file looked for in its folder.
inline constexpr char kReceiptProgramFileName[] = "rendavo4.exe";

// The maker's web address (ending in "/" or not) that the link of dialog
// 240 starts from; installed by the application.
void SetReceiptProgramWebAddress(std::function<std::string()> address);
// The receipt program's web page: the maker's address and "rendavo.php".
std::string GetReceiptProgramPageAddress();

class COptionRendavoDlg : public CNewDialog {
  Q_OBJECT
 public:
  explicit COptionRendavoDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(CDataExchange* dx) override;
  // "Schliessen" (and Escape) keeps the PDF choice and ends with OK: the
  // dialog has no other way out, and the folder was stored already.
  void OnCancel() override;

  // True when the program file lies in `folder`.
  static bool IsProgramFound(const std::string& folder);

  int m_nManual = 0;
  std::string m_strPath;
  int m_nAutoPdf = 1;

 private:
  void ChooseInstallFolder();
  void ShowFolderState();
};

class CInstallWaehlenDlg : public CNewDialog {
  Q_OBJECT
 public:
  explicit CInstallWaehlenDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses a folder named by hand that does not exist.
  void OnOK() override;

  std::string m_strProgramFile = kReceiptProgramFileName;
  int m_nManual = 0;
  std::string m_strPath;

 private:
  void SetManual(int manual);
};

// Installs dialog 240 as the one the foundation's receipt-program options
// show.
void InstallReceiptProgramDialog();

}  // namespace ui
