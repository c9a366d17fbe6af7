#pragma once
// The account choice dialogs: `CSelectKontoDlg` picks one finance account
// from a combo box (dialog 242), `CKontenAuswahlDlg` picks one account from
// a list with tabs by kind, adding or editing accounts on the way (dialog
// 209), and `CKontenWaehlenDlg` ticks the accounts a report includes
// (dialog 157).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/page_list.h"
#include "ui/framework/new_dialog.h"

namespace ui {
class CNewListCtrl6;
}

namespace bookings {

inline constexpr unsigned kSelectFinanceAccountDialog = 242;
inline constexpr unsigned kAccountPickerDialog = 209;
inline constexpr unsigned kChooseAccountsDialog = 157;
inline constexpr int kIdChoiceCombo = 1028;
inline constexpr int kIdChoiceList = 1002;
inline constexpr int kIdChoiceTabs = 1038;
inline constexpr int kIdChoiceAdd = 1081;
inline constexpr int kIdChoiceEdit = 1082;
inline constexpr int kIdChoiceTitle = 1001;
inline constexpr int kIdChoiceAll = 1008;
inline constexpr int kIdChoiceNone = 1009;

class CSelectKontoDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CSelectKontoDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  // Takes the typed account; refuses (text 430) a number that is not in the
  // account cache.
  void OnOK() override;

  int m_bIncludeCash = 1;
  int m_bIncludeOthers = 1;
  int32_t m_nAccount = 0;  // in: current, out: chosen
};

class CKontenAuswahlDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontenAuswahlDlg(QWidget* parent = nullptr);
  ~CKontenAuswahlDlg() override;
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  int32_t m_nAccount = 0;  // the chosen account's number

  void FillAccountList();
  // Switches to tab `tab` and fills the list again.
  void SelectTab(int tab);
  void OnAddAccount();
  void OnEditAccount();
  ui::CNewListCtrl6* List() const { return m_pList; }

 private:
  int AddAccountRow(int32_t recordId);
  void SetAccountRow(int row, const struct AccountRowSource& account);
  void UpdateButtons();
  void SelectRecord(int32_t recordId);

  bool m_bVatInUse = true;
  controls::PageColumnWidths m_widths;
  ui::CNewListCtrl6* m_pList = nullptr;
};

class CKontenWaehlenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontenWaehlenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  std::string m_strTitle;
  std::vector<uint32_t> m_aExcluded;  // in and out: the accounts not ticked
  ui::CNewListCtrl6* List() const { return m_pList; }

 private:
  void TickAll(bool tick);
  ui::CNewListCtrl6* m_pList = nullptr;
};

}  // namespace bookings
