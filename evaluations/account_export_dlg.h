#pragma once
// `CKontoExportEditDlg` (dialog 186): the DATEV export options of one
// account (merge into collective bookings, replacement number, automatic
// account, tax-free EU account), and the data layer's export-options dialog
// built on it.

#include <cstdint>

#include "ui/framework/new_dialog.h"

namespace data {
struct ExportOptionValues;
}

namespace evaluations {

inline constexpr unsigned kAccountExportDialog = 186;
inline constexpr int kIdExportMerge = 1157;
inline constexpr int kIdExportReplace = 1159;
inline constexpr int kIdExportReplacement = 1161;
inline constexpr int kIdExportReplacementLabel = 1162;
inline constexpr int kIdExportAutomatic = 1163;
inline constexpr int kIdExportTaxFreeEu = 1235;
inline constexpr int kIdExportHeading = 1028;
inline constexpr int kIdExportSymbol = 1165;

class CKontoExportEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontoExportEditDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Takes the options, the typed replacement number (0 unless replacing)
  // only when it is an account number or empty, and closes.
  void OnOK() override;

  int32_t m_nAccount = 0;  // for the heading
  int m_nReplacement = 0;
  int m_bMerge = 0;
  int m_bReplace = 0;
  int m_bAutomatic = 0;
  int m_bTaxFreeEu = 0;

 private:
  void UpdateReplacementState();
};

// Runs dialog 186 on `values` (parent: the active window); true with the
// values taken back on OK, the replacement number 0 unless replacing.
bool RunAccountExportOptionsDialog(data::ExportOptionValues& values);

}  // namespace evaluations
