#pragma once
// `CExportOptionDlg` (dialog 185): the DATEV export options of every
// account in one list; "Bearbeiten" or a double click edits one account's
// options (dialog 186) and stores them at once.

#include <cstdint>

#include "ui/framework/new_dialog.h"

namespace data {
class CKonto;
}
namespace ui {
class CNewListCtrl6;
}

namespace evaluations {

inline constexpr unsigned kExportOptionsDialog = 185;
inline constexpr int kIdExportOptionsList = 1002;
inline constexpr int kIdExportOptionsEdit = 1082;

class CExportOptionDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CExportOptionDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  // One row per stored account, sorted by the first column.
  void FillAccountList();
  // Edits the options of the first selected account (none: nothing) and,
  // on OK, writes the account back and renews its row.
  void OnEdit();
  ui::CNewListCtrl6* List() const { return m_pList; }

 private:
  void SetAccountRow(int row, const data::CKonto& account);
  ui::CNewListCtrl6* m_pList = nullptr;
};

}  // namespace evaluations
