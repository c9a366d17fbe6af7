#pragma once
// `CBankKontenDlg`: the modal account manager that the banking page opens
// to manage the bank accounts or, in choose mode, to pick one. A smaller
// twin of the bank-accounts page: name, kind, first balance and booking
// account of every account, sorted by name.

#include <cstdint>
#include <vector>

#include "ui/framework/new_dialog.h"

namespace ui {
class CNewListCtrl6;
}

namespace banking {

class CBankingKonto;

inline constexpr unsigned kBankAccountsDlgTemplate = 164;
inline constexpr int kIdAccountsDlgList = 1002;
inline constexpr int kIdAccountsDlgBar = 1088;
inline constexpr int kIdAccountsDlgChoose = 1017;
inline constexpr unsigned kCmdAccountsDlgEdit = 1082;
inline constexpr unsigned kCmdAccountsDlgDelete = 1083;
inline constexpr unsigned kCmdAccountsDlgSynchronize = 1084;

class CBankKontenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CBankKontenDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  // Deletes the marked accounts with their transactions after asking.
  void OnDelete();
  // Takes the first marked account as the chosen one and ends with OK.
  void OnChoose();
  // Adds an account of the kind of menu command `command` (32887..33022).
  void OnNew(unsigned command);
  // The booking-account dialog of the first marked account.
  void OnEdit();
  // Synchronises the first marked FinTS account; other kinds do nothing.
  void OnSynchronize();

  ui::CNewListCtrl6* List() const { return m_pList; }

  int m_bChanged = 0;      // out: accounts were added, edited or deleted
  int m_bChooseMode = 0;   // in: offer "Auswählen"
  int32_t m_nAccount = 0;  // in: account to preselect; out: the chosen one

 private:
  void FillList();
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  bool LoadFirstSelected(CBankingKonto& account) const;
  void SelectAccount(int32_t id);

  ui::CNewListCtrl6* m_pList = nullptr;
};

}  // namespace banking
