#pragma once
// `CSummenDlg`: page 6 of the main window ("Kontensummen"). For the shared
// period it shows per booking account the income, expenses and VAT, beside
// the previous year's figures, and on a fourth tab the balances of the
// finance accounts; the figures can be printed, exported as CSV and opened
// as a booking list.

#include <cstdint>
#include <string>
#include <vector>

#include "evaluations/core/account_totals.h"
#include "evaluations/core/account_totals_report.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace evaluations {

class CReportCtrl;

inline constexpr unsigned kTotalsPageTemplate = 158;
inline constexpr int kTotalsPage = 6;

inline constexpr int kIdTotalsReport = 1067;
inline constexpr int kIdTotalsPeriod = 1032;
inline constexpr int kIdTotalsAccount = 1028;
inline constexpr int kIdTotalsTabs = 1038;
inline constexpr int kIdTotalsGrossNet = 1039;

inline constexpr unsigned kCmdTotalsComparison = 32978;
inline constexpr unsigned kCmdTotalsOptions = 32980;

// What the page keeps for the rest of the program run.
struct TotalsPageState {
  int tab = 0;
  int32_t account = 0;  // evaluated finance account, 0 = all
};
TotalsPageState& GetTotalsPageState();

class CSummenDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CSummenDlg(QWidget* parent = nullptr);
  ~CSummenDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;
  void OnPeriodStepped() override;
  bool RefreshFromBook() override {
    OnPeriodStepped();
    return true;
  }

  void SelectTab(int tab);
  // Sums the bookings again for period, account, exclusions and comparison.
  // When the walk over the book is cut short the page shows no report and
  // prints and exports nothing until the next whole sum.
  void ComputeTotals();
  void BuildReport();
  // True when the page shows the totals of the whole book; after a walk cut
  // short the sums are tried once more first.
  bool HasWholeTotals();
  void UpdatePeriodCaption();
  void UpdateAccountCaption();
  void SetNet(bool net);
  void ToggleComparison();
  // Opens the bookings of the selected line (this year or the year before)
  // on the search-results page.
  void ShowBookings(bool previousYear);
  unsigned PageOutputs() const override { return kOutputPrint | kOutputCsv; }
  void PrintPage(bool withDocuments) override;
  void ExportPage() override;

  CReportCtrl* Report() const { return m_pReport; }
  const AccountTotals& Totals() const { return m_totals; }
  const std::vector<std::string>& CsvLines() const { return m_aCsvLines; }
  bool IsNet() const { return m_bNet; }
  bool HasComparison() const { return m_bComparison; }

 protected:
  // Lays the page out again and widens the report's fill on narrow pages.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnPeriodCaptionClicked();
  void OnAccountCaptionClicked();
  // 32860 on tabs 0..2: the accounts the tab leaves out, in CKontenWaehlenDlg.
  void OnChooseAccounts();
  std::string AccountName() const;

  CReportCtrl* m_pReport = nullptr;
  bool m_bVat = true;
  bool m_bNet = false;
  bool m_bComparison = true;
  std::vector<int32_t> m_aExcluded;
  AccountTotals m_totals;
  bool m_bTotalsWhole = true;
  std::vector<std::string> m_aCsvLines;
};

// A new account totals page: the builder of page 6.
ui::CMainChildDlg* BuildTotalsPage();

}  // namespace evaluations
