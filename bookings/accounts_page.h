#pragma once
// `CKontenDlg`: page 0 of the main window, the chart of accounts of the open
// book. It lists every account with its kind, VAT rate and opening balance
// and creates, edits, deletes and replaces accounts, keeping the account
// cache in step with every change.

#include <cstdint>
#include <vector>

#include "ui/controls/page_list.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace data {
class CKonto;
}
namespace controls {
class CNewListCtrl3;
}

namespace bookings {

inline constexpr unsigned kAccountsPageTemplate = 130;
inline constexpr int kAccountsPage = 0;
inline constexpr int kIdAccountsList = 1002;
inline constexpr unsigned kMenuAccountsEdit = 230;
inline constexpr unsigned kCmdNewAccount = 32802;
inline constexpr unsigned kCmdEditAccount = 32821;
inline constexpr unsigned kCmdDeleteAccounts = 32823;
inline constexpr unsigned kCmdReplaceAccount = 32939;
inline constexpr unsigned kCmdAccountsEditMenu = 32968;

class CKontenDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CKontenDlg(QWidget* parent = nullptr);
  ~CKontenDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  void FillAccountList();
  void OnNewAccount();
  void OnEditAccount();
  void OnDeleteAccounts();
  void OnReplaceAccount();
  // Lays the list out into both print documents and shows the print page.
  void OnPrint();

  controls::CNewListCtrl3* List() const { return m_pList; }

 private:
  int SetAccountRow(const data::CKonto& account, int row);
  std::vector<int> SelectedRows() const;

  bool m_bVatInUse = true;
  controls::PageColumnWidths m_widths;
  controls::CNewListCtrl3* m_pList = nullptr;
};

// A new accounts page: the builder of page 0 in the main frame's page
// registry.
ui::CMainChildDlg* BuildAccountsPage();

}  // namespace bookings
