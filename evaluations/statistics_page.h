#pragma once
// `CStatistikDlg`: page 10 of the main window. It turns the bookings into
// charts: the month-end balances of a year as a line, income and expenses
// per month or per year and the monthly result beside the year before as
// grouped bars, and the distribution of a period's income or expenses over
// accounts or account groups as a pie with its colour legend.

#include <cstdint>
#include <functional>
#include <string>

#include "evaluations/core/statistics.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace evaluations {

class C3DStatCtrl;
class CColorListCtrl;
class CLineStatCtrl;

inline constexpr unsigned kStatisticsPageTemplate = 207;
inline constexpr int kStatisticsPage = 10;

inline constexpr int kIdStatCaption = 1032;
inline constexpr int kIdStatAccount = 1028;
inline constexpr int kIdStatTabs = 1038;
inline constexpr int kIdStatGrossNet = 1039;
inline constexpr int kIdStatLineChart = 1221;
inline constexpr int kIdStatPie = 1223;
inline constexpr int kIdStatLegend = 1002;
inline constexpr int kIdStatNoData = 1225;
inline constexpr int kIdStatNote = 1035;

inline constexpr unsigned kCmdStatAssets = 32917;
inline constexpr unsigned kCmdStatSales = 32925;
inline constexpr unsigned kCmdStatIncome = 32926;
inline constexpr unsigned kCmdStatExpenses = 32927;
inline constexpr unsigned kCmdStatResult = 32928;
inline constexpr unsigned kCmdStatShowBookings = 32931;
inline constexpr unsigned kCmdStatGroups = 33014;

// What the page keeps for the rest of the program run; the year is the
// program-wide statistics year of the page base.
struct StatisticsPageState {
  int tab = kStatAssets;
  int32_t account = 0;  // evaluated finance account, 0 = all
};
StatisticsPageState& GetStatisticsPageState();

class CStatistikDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CStatistikDlg(QWidget* parent = nullptr);
  ~CStatistikDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  void SelectTab(int tab);
  // Computes the current tab from the stored bookings and shows it.
  void Recompute();
  // Steps the period (tabs 2 and 3) or the year in the step direction.
  void OnPeriodSpin();
  void SetNet(bool net);
  void ToggleAccountGroups();
  // Opens the bookings of the selected legend row.
  void OnShowBookings();
  void UpdatePeriodCaption();
  void UpdateAccountCaption();
  // "<account> <year or period>  (<book>)" of the printouts.
  std::string PrintTitle() const;
  // Prints the chart, or the pie beside its legend, after the print dialog.
  unsigned PageOutputs() const override { return kOutputPrint; }
  void PrintPage(bool withDocuments) override;

  CLineStatCtrl* LineChart() const { return m_pLine; }
  C3DStatCtrl* Pie() const { return m_pPie; }
  CColorListCtrl* Legend() const { return m_pLegend; }
  bool NoData() const { return m_bNoData; }

 private:
  void BuildMonthlyCharts();
  void BuildYearsChart();
  void BuildDistribution();
  // Shows the "no data" text of the pie, or that the book was not read
  // when the walk behind the figures was cut short.
  void ShowNoDataText(bool read);
  void OnCaptionClicked();
  void OnAccountCaptionClicked();
  std::string AccountLabel() const;
  std::string Note() const;
  StatisticsScope Scope() const;

  CLineStatCtrl* m_pLine = nullptr;
  C3DStatCtrl* m_pPie = nullptr;
  CColorListCtrl* m_pLegend = nullptr;
  bool m_bVat = true;
  bool m_bNet = false;
  bool m_bGroups = true;
  bool m_bNoData = false;
  std::string m_strNoDataText;  // the template's "no data" text
};

ui::CMainChildDlg* BuildStatisticsPage();

// Hands the builders of page 6 (account totals) and page 10 (statistics)
// to `registerBuilder` (the application's page registry, e.g.
// app::RegisterPageBuilder).
void RegisterTotalsPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder);

}  // namespace evaluations
