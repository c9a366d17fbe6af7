#pragma once
// `CUniCsvEditDlg` (dialog 24651): the set-up of an account fed from a
// bank's CSV or text export. The user picks one export as a sample; the
// dialog keeps a copy of it in the data folder, detects separator, first
// data line and the columns it can recognise, and opens the column
// assignment for the rest.

#include <string>

#include "banking/csv_import_settings.h"
#include "ui/framework/new_dialog.h"

namespace banking {

inline constexpr unsigned kCsvSetupTemplate = 24651;
inline constexpr int kIdCsvPickFile = 49247;
inline constexpr int kIdCsvSampleName = 49283;
inline constexpr int kIdCsvSeparator = 49284;
inline constexpr int kIdCsvAssign = 49286;
inline constexpr int kIdCsvCharacterSet = 49287;
inline constexpr int kIdCsvDetect = 49288;
inline constexpr int kIdCsvStatus = 49259;
inline constexpr int kIdCsvSymbolLink = 49315;
inline constexpr int kIdCsvSymbol = 49245;

class CUniCsvEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniCsvEditDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  // Takes `path` as the picked sample file (the Open dialog's result).
  bool TakeSampleFile(const std::string& path);
  // Separator, first data line and columns from the sample copy.
  void DetectAutomatically();
  // The column assignment dialog over the sample copy.
  void AssignColumns();

  std::string m_strLastImportPath;  // the file picked while the dialog was open
  CCsvImportSettings m_settings;    // sample copy name, separator, lines, format
  std::string m_strName;
  int m_nSymbol = -1;

 private:
  bool LoadSample(std::vector<std::string>& lines) const;
  void EnableControls();
  void ShowStatus();
  void ShowSymbol();
  void OnPickFile();
};

}  // namespace banking
