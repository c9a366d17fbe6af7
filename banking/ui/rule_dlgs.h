#pragma once
// The dialogs that keep the recognition rules: the rule list `CRegelnDlg`
// (179) with the forget setting `VergessenDlg` (254), the rule dialog
// `CRegelEditDlg` (174) with its criteria dialog `RegelErkennungDlg` (246).
// The booking sub-dialog is in rule_booking_dlg.h.

#include <cstdint>
#include <string>
#include <vector>

#include "banking/rule.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/popup_choice.h"

namespace ui {
class CNewListCtrl6;
}

namespace banking {

inline constexpr unsigned kRuleListDialog = 179;
inline constexpr unsigned kForgetDialog = 254;
inline constexpr unsigned kRuleDialog = 174;
inline constexpr unsigned kRuleCriteriaDialog = 246;

inline constexpr int kIdRuleList = 1002;
inline constexpr int kIdRuleNew = 1081;
inline constexpr int kIdRuleEdit = 1082;
inline constexpr int kIdRuleDelete = 1144;
inline constexpr int kIdRuleForgetLink = 1356;
inline constexpr int kIdForgetOn = 1359;
inline constexpr int kIdForgetMonths = 1358;
inline constexpr int kIdRuleName = 1005;
inline constexpr int kIdRuleSign = 1007;
inline constexpr int kIdRuleBankLink = 1055;
inline constexpr int kIdRuleCriteriaLink = 1313;
inline constexpr int kIdRuleBookingLink = 1116;
inline constexpr int kIdRuleBookingButton = 1092;
inline constexpr int kIdRuleWarning = 1129;

// Makes CRegel::EditWithDialog run CRegelEditDlg (done by the banking
// pages; repeating it does no harm).
void InstallRuleDialog();

// Runs the rule list with the "ForgetMonth" setting; true when rules were
// added, edited or deleted.
bool OpenRuleList(QWidget* parent);

class CRegelnDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CRegelnDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  void OnNew();
  void OnEdit();
  void OnDelete();
  void OnForget();
  ui::CNewListCtrl6* List() const { return m_pList; }

  int m_bChanged = 0;       // out: rules were added, edited or deleted
  int m_nForgetMonths = 0;  // in and out: "ForgetMonth"

 private:
  int SetRow(const CRegel& rule, int row);
  void UpdateButtons();
  std::vector<int> SelectedRows() const;

  ui::CNewListCtrl6* m_pList = nullptr;
};

class VergessenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit VergessenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  int m_bOn = 0;
  int m_nMonths = 13;
  // The result: 0 when forgetting is off, else the months (at least 1).
  int Result() const { return m_bOn ? m_nMonths : 0; }

 private:
  void RaiseMonths();
  void RaiseTypedMonthsBelowOne();
};

class CRegelEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CRegelEditDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  void ChooseBankAccount();
  void EditCriteria();
  void EditBooking();

  CRegel m_rule;  // the working copy
  // Stores the rule on OK; false when the book refused it (the user was
  // told): the dialog then stays open with what was typed, for another try.
  // Without it OK just ends the dialog.
  RuleStoreFunction m_store;

 private:
  void DrawSummaries();

  // The bank accounts offered by the bank-account link, sorted by name.
  ui::CPopupItemList m_banks;
};

class RegelErkennungDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit RegelErkennungDlg(CRegel& rule, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;

 private:
  void EnableEdits();
  CRegel& m_rule;
};

}  // namespace banking
