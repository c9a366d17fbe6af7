#pragma once
// `CBankingDlg`: page 9 of the main window, the transactions of one bank or
// payment account. Tab 0 lists the transactions not yet booked with the
// rule that recognised them, tab 1 the booked ones of a period. The page
// runs the recognition rules, books transactions by hand through the
// booking dialog or by their rules, removes transactions and prints or
// exports the list.

#include <cstdint>
#include <vector>

#include "banking/rule.h"
#include "banking/rule_engine.h"
#include "foundation/containers_small.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/popup_choice.h"

namespace ui {
class CMultiListCtrl;
}
namespace controls {
class CColumnWnd;
}

namespace banking {

class CBankingItem;

inline constexpr unsigned kBankingPageTemplate = 162;
inline constexpr int kBankingPage = 9;

inline constexpr int kIdBankingList = 1002;
inline constexpr int kIdBankingTotals = 1035;
inline constexpr int kIdBankingHeader = 1032;
inline constexpr int kIdBankingAccountLink = 1028;
inline constexpr int kIdBankingTabs = 1038;

inline constexpr unsigned kMenuTransactionDropDown = 229;
inline constexpr unsigned kMenuBankingList = 191;

inline constexpr unsigned kCmdBankAccounts = 32878;
inline constexpr unsigned kCmdFetchTransactions = 32879;
inline constexpr unsigned kCmdShowTransaction = 32880;
inline constexpr unsigned kCmdBookManually = 32881;
inline constexpr unsigned kCmdRules = 32882;
inline constexpr unsigned kCmdNewRuleFromTransaction = 32883;
inline constexpr unsigned kCmdBookRecognised = 32884;
inline constexpr unsigned kCmdDeleteTransactions = 32885;
inline constexpr unsigned kCmdTransactionMenu = 32965;

class CBankingDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CBankingDlg(QWidget* parent = nullptr);
  ~CBankingDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  // Rebuilds the whole page for tab `tab` (0 new, 1 booked), running the
  // rules over the new transactions on tab 0.
  void ShowTab(int tab);
  // Refills the list for the current tab from the store.
  void FillList();
  // Writes `item` into row `row`, or appends it for -1; the row index.
  int SetRow(const CBankingItem& item, int row);
  void UpdateTotals();
  void UpdateHeader();
  void UpdateAccountLink();
  // Reads the stored bank accounts into the account list and repairs the
  // current account.
  void RebuildAccountList();

  // Runs the account manager; in choose mode its chosen account becomes
  // the current one.
  void OnBankAccounts();
  void OnFetchTransactions();
  // One selected row: the manual booking, then the rule proposal when
  // "Umsatz zukünftig automatisch erkennen" was ticked; several: the
  // collective booking.
  void OnBookManually();
  void BookSelectedCollectively();
  // The details dialog of the first selected transaction.
  void OnShowTransaction();
  // The rule list; a change of the rules runs them again.
  void OnRules();
  void OnNewRuleFromTransaction();
  void OnBookRecognised();
  void OnDeleteTransactions();
  unsigned PageOutputs() const override { return kOutputPrint | kOutputCsv; }
  void PrintPage(bool withDocuments) override;
  void ExportPage() override;
  void OnHeaderClicked();
  void OnAccountLinkClicked();
  void OnChoosePeriod();

  ui::CMultiListCtrl* List() const { return m_pList; }
  int CurrentTab() const;
  int32_t CurrentAccount() const;
  const foundation::CIdStringList& RuleNames() const { return m_ruleNames; }

 private:
  void SetupColumns();
  void RunRules();
  // Shows `rule` in the rule dialog; on OK stores it and runs the rules.
  void ProposeRule(CRegel rule);
  // Runs the rules; refreshes the list when a recognition changed (or
  // `always`).
  void AfterRulesChanged(bool always);
  void AfterPeriodChange();
  // The account list's entry of account `id`; null when it is not there.
  const ui::CPopupItem* FindAccountEntry(int32_t id) const;
  std::vector<int> SelectedRows() const;

  ui::CMultiListCtrl* m_pList = nullptr;
  controls::CColumnWnd* m_pTotals = nullptr;
  foundation::CIdStringList m_ruleNames;
  RuleSymbols m_ruleSymbols;
  // One entry per stored bank account: name, record id, symbol, and the
  // deactivated flag as text "0" or "1".
  ui::CPopupItemList m_accounts;
  std::string m_accountName;
  bool m_bChooseAccount = false;
};

// A new banking page: the builder of page 9.
ui::CMainChildDlg* BuildBankingPage();

}  // namespace banking
