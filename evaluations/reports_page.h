#pragma once
// `CReportDlg`: page 5 of the main window, the evaluations of the open book
// for the tax office or the tax adviser. A tab strip chooses the report:
// income, expenses, complete booking reports, profit and loss, months table
// and, in a book kept with VAT, the VAT report and the EU countries report
// with its MOSS CSV file. Every report is rebuilt from all bookings of the
// shared period (the months table: of one year) whenever a choice changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/period.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace ui {
class CNewListCtrl6;
class CMainChildDlg;
}  // namespace ui

namespace evaluations {

class CReportCtrl;
struct ReportModel;

inline constexpr unsigned kReportsPageTemplate = 156;
inline constexpr int kReportsPage = 5;

// Controls of the page.
inline constexpr int kIdReportControl = 1067;
inline constexpr int kIdReportHeader = 1032;
inline constexpr int kIdReportTabs = 1038;
inline constexpr int kIdReportAccount = 1028;
inline constexpr int kIdIncomeExpense = 1007;
inline constexpr int kIdMonthsTable = 1002;
inline constexpr int kIdMonthsTotals = 1035;

// Commands of the page.
inline constexpr unsigned kCmdMonthsMenu = 32971;
inline constexpr unsigned kCmdShowNet = 33076;
inline constexpr unsigned kCmdNetGrossMenu = 33077;
inline constexpr unsigned kCmdShowGross = 33078;
inline constexpr unsigned kCmdSaveMossCsv = 33084;
inline constexpr unsigned kCmdShowMonthBookings = 33067;

// Report types in the order of their tab texts (string 4584 + type).
enum ReportType : int {
  kReportIncome = 0,
  kReportExpenses = 1,
  kReportComplete = 2,
  kReportProfitLoss = 3,
  kReportVat = 4,
  kReportEuCountries = 5,
  kReportMonths = 6,
};

// What the page keeps for the rest of the program run.
struct ReportsPageState {
  int type = kReportProfitLoss;
  int32_t financeAccount = 0;  // 0 = all finance accounts
  int monthsYear = 0;          // 0 until the page is first built
  int monthsKind = 2;          // 1 income, 2 expenses
};
ReportsPageState& GetReportsPageState();

class CReportDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CReportDlg(QWidget* parent = nullptr);
  ~CReportDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;
  void OnPeriodStepped() override;
  bool RefreshFromBook() override {
    OnPeriodStepped();
    return true;
  }

  // Shows report `type` (a type not offered falls back to the months
  // table): loads its excluded accounts, captions and the report.
  void SelectReportType(int type);
  // Rebuilds the current report from all bookings.
  void BuildReport();
  void UpdateHeader();
  void UpdateAccountCaption();
  void UpdateIncomeExpenseCaption();

  // Steps the period (the months table: the year) by the step direction.
  void OnPeriodStep();
  // Fills both print documents and shows the print page.
  void OnPrint();
  // Asks for a file name and writes the MOSS CSV lines of the last EU
  // countries report.
  void OnSaveMossCsv();
  void SetNet(bool net);
  // Fills the booking search filter or selection for the selected report
  // line (over the previous-year period when asked) and asks the main
  // window to open the journal page on it.
  void OnShowBookings(bool previousYear);
  // The booking reports: the accounts to leave out, stored per report.
  void OnChooseAccounts();
  // The same for the first selected row of the months table and the chosen
  // month (0 = the whole year).
  void OnShowMonthBookings();
  void OnBarButtonDropDown(int x, int y, QWidget* owner, QWidget* button) override;
  // The month popup of the months table; a choice opens its bookings.
  void ShowMonthMenu(int x, int y);
  // The command the page last asked the main window to carry out (0 none).
  unsigned LastPostedCommand() const { return m_nPostedCommand; }
  int m_nChosenMonth = 0;

  const std::vector<int>& OfferedTypes() const { return m_aTypes; }
  CReportCtrl* Report() const { return m_pReport; }
  ui::CNewListCtrl6* MonthsTable() const { return m_pMonths; }
  const std::string& PrintTitle() const { return m_strPrintTitle; }
  const std::vector<std::string>& MossCsvLines() const { return m_aMossCsv; }
  bool IsNet() const { return m_bNet; }

 private:
  void ShowModel(const ReportModel& model);
  void BuildMonthsTable();
  void OnHeaderClicked();
  void OnAccountCaptionClicked();
  void OnIncomeExpenseCaptionClicked();
  void OnTabSelected();
  int FirstMonthsRow() const;
  // Shows the bar buttons the current report uses and hides the others.
  void UpdateBarButtons();

  CReportCtrl* m_pReport = nullptr;
  ui::CNewListCtrl6* m_pMonths = nullptr;
  std::vector<int> m_aTypes;
  bool m_bVat = true;
  bool m_bComparison = true;
  bool m_bGroups = true;
  bool m_bNet = false;
  std::vector<int32_t> m_aExcluded;
  foundation::CPeriod m_previousPeriod;
  std::string m_strPrintTitle;
  std::vector<std::string> m_aMossCsv;
  unsigned m_nPostedCommand = 0;
};

// "Ausgaben" of the captions (text 350, else the reports' 174).
std::string ExpensesCaption();

// The profit-and-loss options dialog, installed by the application (it
// stores the book's options itself); true on OK. Without one the command
// does nothing for the profit-and-loss report.
using ProfitLossOptionsEditor = std::function<bool(QWidget* owner)>;
void SetProfitLossOptionsEditor(ProfitLossOptionsEditor editor);

// A new reports page (not yet created).
ui::CMainChildDlg* BuildReportsPage();

// Hands the builder of page 5 to `registerBuilder` (the application's page
// registry, e.g. app::RegisterPageBuilder).
void RegisterReportsPage(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder);

}  // namespace evaluations
