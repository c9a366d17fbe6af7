#pragma once
// `BankingKontenDlg`: page 14 of the main window, the bank and payment
// accounts of the book with their balances, last retrieval, new
// transactions and booking account. It deletes accounts with their
// transactions, fetches new transactions of one or of all online accounts,
// leads to the account's transactions on the banking page and prints or
// exports the list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "banking/ui/banking_rows.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace ui {
class CMultiListCtrl;
}
namespace controls {
class CColumnWnd;
}

namespace banking {

inline constexpr unsigned kBankAccountsPageTemplate = 253;
inline constexpr int kBankAccountsPage = 14;
inline constexpr int kIdBankAccountsList = 1002;
inline constexpr int kIdBankAccountsBand = 1035;
inline constexpr int kIdBankAccountsHeading = 1001;

inline constexpr unsigned kMenuNewBankAccount = 166;
inline constexpr unsigned kMenuBankAccountEdit = 250;
inline constexpr unsigned kMenuBankAccountsList = 249;

inline constexpr unsigned kCmdNewFinTsAccount = 32887;
inline constexpr unsigned kCmdNewPaypalAccount = 32889;
inline constexpr unsigned kCmdNewCsvAccount = 32891;
inline constexpr unsigned kCmdNewMt940Account = 33022;
// Not offered by earlier versions: without it a Stripe account, whose set-up
// exists, could never be created.
inline constexpr unsigned kCmdNewStripeAccount = 33023;
inline constexpr unsigned kCmdNewAccountMenu = 33054;
inline constexpr unsigned kCmdShowAccountTransactions = 33045;
inline constexpr unsigned kCmdEditBankAccount = 33050;
inline constexpr unsigned kCmdDeleteBankAccounts = 33052;
inline constexpr unsigned kCmdUpdateAllAccounts = 33057;
inline constexpr unsigned kCmdSelectRememberedAccount = 33059;
inline constexpr unsigned kCmdSynchronizeAccount = 33061;

class BankingKontenDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit BankingKontenDlg(QWidget* parent = nullptr);
  ~BankingKontenDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  // Refills the list from the store with fresh counts of new transactions.
  void FillList();
  // Writes `account` into row `row`, or appends it for -1; the row index.
  int SetRow(const CBankingKonto& account, int row);
  // Writes the totals band under the list.
  void UpdateBand();

  // New account of `kind` (booking account, then the set-up of its kind);
  // a new FinTS account is offered the synchronisation.
  void OnNewAccount(int kind);
  // The booking-account dialog of the first selected account.
  void OnEditAccount();
  // Synchronises the first selected FinTS account.
  void OnSynchronize();
  void OnShowTransactions();
  void OnDeleteAccounts();
  void OnFetch();
  void OnUpdateAll();
  unsigned PageOutputs() const override { return kOutputPrint | kOutputCsv; }
  void PrintPage(bool withDocuments) override;
  void ExportPage() override;

  ui::CMultiListCtrl* List() const { return m_pList; }
  controls::CColumnWnd* Band() const { return m_pBand; }

 private:
  std::vector<int> SelectedRows() const;
  int RowOf(int32_t accountId) const;
  void RememberSelection();
  // The names of the accounts from list row `row` on that "Alle
  // aktualisieren" fetches, as the list last read them.
  std::vector<std::string> AccountsToFetchFrom(int row) const;

  ui::CMultiListCtrl* m_pList = nullptr;
  controls::CColumnWnd* m_pBand = nullptr;
  NewTransactionCounts m_counts;
  // Per account record id its balance in the program's currency, for the
  // total under the list (the balance cells also show other currencies).
  std::map<int32_t, int64_t> m_programBalances;
  // Per account record id that "Alle aktualisieren" fetches the account's
  // name as the list shows it, for the accounts a run ended early left.
  std::map<int32_t, std::string> m_fetchedByUpdateAll;
};

// A new bank-accounts page: the builder of page 14.
ui::CMainChildDlg* BuildBankAccountsPage();

}  // namespace banking
