#pragma once
// `CDatevExportDlg` (dialog 181): asks for the consultant and client
// numbers, the account-number length and the lock flag of a DATEV file (or,
// in text/CSV mode, for the field separator of the text export) and stores
// them when the user saves or mails.

#include <string>

#include "ui/framework/new_dialog.h"

namespace evaluations {

inline constexpr unsigned kDatevExportDialog = 181;
inline constexpr int kIdDatevTitle = 1001;
inline constexpr int kIdDatevExplanation = 1166;
inline constexpr int kIdDatevSeparatorLabel = 1167;
inline constexpr int kIdDatevConsultantLabel = 1141;
inline constexpr int kIdDatevClientLabel = 1168;
inline constexpr int kIdDatevLengthLabel = 1169;
inline constexpr int kIdDatevLength = 1146;
inline constexpr int kIdDatevLockLabel = 1171;
inline constexpr int kIdDatevLock = 1147;
inline constexpr int kIdDatevHelp = 1030;
inline constexpr int kIdDatevHelpTail = 1164;
inline constexpr int kIdDatevPeriod = 1032;
inline constexpr int kIdDatevCount = 1033;
inline constexpr int kIdDatevMail = 1149;
inline constexpr int kIdDatevPicture = 1170;

class CDatevExportDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // Reads options 15, 16, 14 and 50 and the setting "Trennzeichen".
  explicit CDatevExportDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // "Speichern...": SaveSettings, then IDOK.
  void OnOK() override;

  // Checks and stores the settings of the mode that the user changed; false
  // (dialog stays open with what was typed) when a number is missing or
  // malformed (focus on the refused edit) or the book refused a change (the
  // user was told).
  bool SaveSettings();

  int m_nMode = 0;  // 0 DATEV export, 1 text/CSV export
  std::string m_strConsultant;
  std::string m_strClient;
  int m_nLength = 4;
  int m_nLock = 0;
  int m_nSeparator = 0;  // 1 semicolon, 0 tab
  int m_nBookings = 0;
  int m_bMail = 0;

 private:
  // The DATEV settings as the dialog first showed them.
  std::string m_strConsultantShown;
  std::string m_strClientShown;
  int m_nLengthShown = 4;
  int m_nLockShown = 0;

  void ShowChoiceLinks();
  void OnChooseLength();
  void OnChooseLock();
  void OnMail();
};

}  // namespace evaluations
