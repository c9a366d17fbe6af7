#pragma once
// The column assignment of a CSV account: `CUniCsvColSelectDlg` (dialog
// 24650) shows the sample file as a grid, where the user clicks the line
// number of the first data line and double-clicks a column to give it a
// field; `CUniCsvFieldDlg` (dialog 24652) chooses the field of one column
// with its options. `EditColumn` runs the field dialog for one column.

#include <string>
#include <vector>

#include "banking/csv_import_settings.h"
#include "ui/framework/new_dialog.h"

namespace controls {
class CColumnListCtrl;
class CColumnWnd;
}  // namespace controls

namespace banking {

inline constexpr unsigned kCsvColumnsTemplate = 24650;
inline constexpr unsigned kCsvFieldTemplate = 24652;
inline constexpr int kIdCsvColumnsTitle = 49301;
inline constexpr int kIdCsvColumnsGrid = 49223;
inline constexpr int kIdCsvColumnsBand = 49299;
inline constexpr int kIdCsvColumnsAssign = 49298;
inline constexpr int kMaxCsvColumns = 99;

inline constexpr int kIdCsvFieldCombo = 49290;
inline constexpr int kIdCsvFieldDateFormat = 49297;
inline constexpr int kIdCsvFieldDebitMarker = 49298;
inline constexpr int kIdCsvFieldCreditMarker = 49299;
inline constexpr int kIdCsvFieldFixCurrency = 49303;
inline constexpr int kIdCsvFieldCurrency = 49300;
inline constexpr int kIdCsvFieldBalancePosition = 49313;

// Runs the field dialog for `column` of `format` (the field mapped to it
// and the format's options); on OK takes the options over and maps the
// chosen field to the column alone. True on OK; false for a negative
// column or Cancel, with nothing changed.
bool EditColumn(CCsvColumnFormat& format, int column, QWidget* parent);

class CUniCsvColSelectDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniCsvColSelectDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  // Assigns a field to the selected data column (the field dialog).
  void AssignSelectedColumn();

  std::string m_strSampleCopyName;
  int m_nCharacterSet = 0;
  std::string m_strSeparator = "\t";
  int m_nColumnCount = 0;
  int m_nFirstDataLine = 0;
  CCsvColumnFormat m_format;

  controls::CColumnListCtrl* Grid() const { return m_pGrid; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One row per record of the sample, numbered by the file line it starts on.
  void FillGrid(const std::vector<std::string>& lines, const std::vector<size_t>& numbers);
  void RefreshBand();
  void UpdateAssignButton();

  controls::CColumnListCtrl* m_pGrid = nullptr;
  controls::CColumnWnd* m_pBand = nullptr;
};

class CUniCsvFieldDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniCsvFieldDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  int m_nField = -1;
  int m_nDateFormat = 0;
  std::string m_strDebitMarker;
  std::string m_strCreditMarker;
  int m_nFixedCurrency = 0;
  std::string m_strCurrency;
  int m_nBalancePosition = 0;

 private:
  void ShowForField();
};

}  // namespace banking
