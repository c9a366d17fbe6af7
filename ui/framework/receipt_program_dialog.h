#pragma once
// `COptionRendavoDlg` (dialog 240): where the receipt program is installed
// (found by itself or chosen by hand) and whether it makes a PDF of each
// receipt by itself.

#include <string>

#include "ui/framework/new_dialog.h"

namespace ui {

inline constexpr unsigned kReceiptProgramDialog = 240;
inline constexpr int kIdManualPath = 1000;
inline constexpr int kIdPath = 1001;
inline constexpr int kIdBrowse = 1002;
inline constexpr int kIdAutoPdf = 1003;

class COptionRendavoDlg : public CNewDialog {
  Q_OBJECT
 public:
  explicit COptionRendavoDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses a folder chosen by hand that does not exist.
  void OnOK() override;

  int m_nManual = 0;
  std::string m_strPath;
  int m_nAutoPdf = 1;

 private:
  void UpdatePathState();
};

// Installs the dialog as the one the foundation's receipt-program options
// show.
void InstallReceiptProgramDialog();

}  // namespace ui
