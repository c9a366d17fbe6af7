/*
 * Shows one finance account, or all of them, as charts: line and bar charts for a year or several
 * years, and a pie with a legend for a chosen period. Tab, account, period and year live outside
 * the page object, so they outlast it, while the page itself holds the controls and the net and
 * group switches. User actions change one of these values, refresh the captions that show it and
 * call Recompute, which picks the builder for the tab and then shows or hides the controls. The
 * figures come from separate compute functions that return no value when the book could not be
 * read to the end, and the page then says so in place of a chart. The controls are created in
 * OnInitDialog, which must run before anything can be drawn.
 */
#include "evaluations/statistics_page.h"

#include <QPoint>
#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking_filter.h"
#include "data/booking_selection.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/store_write_check.h"
#include "evaluations/account_totals_page.h"
#include "evaluations/core/report_common.h"
#include "evaluations/finance_account_menu.h"
#include "evaluations/line_chart.h"
#include "evaluations/line_chart_print.h"
#include "evaluations/page_common.h"
#include "evaluations/pie_chart.h"
#include "foundation/amounts.h"
#include "foundation/date.h"
#include "foundation/program_settings.h"
#include "foundation/safe_format.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

constexpr unsigned kTextResultNote = 351;
constexpr unsigned kTextAccountGroup = 456;
constexpr unsigned kTextYearTotals = 517;
constexpr unsigned kAccountSymbolsBitmap = 162;
constexpr unsigned kMenuStatOptions = 237;
constexpr int kFirstYear = 1990;

// One colour per tab of the strip; the length has to match the count of 5 passed to
// SetUpPageTabStrip.
const platform::COLORREF kTabColors[5] = {0x8C6450, 0xBE5A96, 0x3CA028, 0x3232A0, 0x78F0F0};
// The position is the tab number: kCmdStatExpenses stands at index 3 and selects tab 3. OnCommand
// and OnUpdateCommand both search this table, so its order must follow the tab constants.
constexpr unsigned kTabCommands[5] = {kCmdStatAssets, kCmdStatSales, kCmdStatIncome,
                                      kCmdStatExpenses, kCmdStatResult};

// Separates the two pie tabs, which cover the shared period, from the chart tabs. Most methods of
// the page branch on it.
bool IsDistribution(int tab) { return tab == kStatIncomeShare || tab == kStatExpenseShare; }

foundation::CDate Today() {
  foundation::CDate today;
  today.SetToday();
  return today;
}

// Returns a reference to the program-wide year, so stepping it here changes it for the whole
// program. The value 0 means not chosen yet and is replaced by the current year on first access.
int& StatisticsYear() {
  int& year = ui::GetSelectedStatisticsYear();
  if (year == 0) year = Today().GetYear();
  return year;
}

}  // namespace

// One state for the whole program run: a page built later opens on the tab and account of the last
// one.
StatisticsPageState& GetStatisticsPageState() {
  static StatisticsPageState state;
  return state;
}

CStatistikDlg::CStatistikDlg(QWidget* parent) : ui::CBasicDlg(kStatisticsPageTemplate, parent) {
  const data::COptionCache& options = data::GetOptionCache();
  m_bVat = options.GetInt(data::kOptUsesVat, 1) != 0;
  m_bGroups = options.GetInt(data::kOptUseAccountGroups, 1) != 0;
  // A remembered net choice has no effect in a book without VAT, where the gross and net strip is
  // hidden too.
  m_bNet = m_bVat && NetAmountsRemembered();
  // Called only for its side effect: it replaces a year of 0 with the current one before anything
  // else uses it.
  StatisticsYear();
  AddStandardBarButtons();
  AddBarButton(ui::kCmdChoosePeriod, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdChooseAccounts, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrint);
  m_nPeriodKeys = 1;
}

CStatistikDlg::~CStatistikDlg() = default;

bool CStatistikDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(ui::kCmdChooseAccounts, kMenuStatOptions);
  SetCaptionArrows(kIdStatCaption, true);
  if (auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdStatAccount)))
    caption->m_nSymbolBitmap = kAccountSymbolsBitmap;
  SetUpPageTabStrip(*this, kIdStatTabs, kTabColors, 5, GetStatisticsPageState().tab);
  // Index 0 of this strip is gross and index 1 is net; OnCommand reads it back the same way.
  SetUpPageTabStrip(*this, kIdStatGrossNet, nullptr, 0, m_bNet ? 1 : 0);
  ui::ShowItem(*this, kIdStatGrossNet, m_bVat);
  const platform::COLORREF back = m_crOuterBack;
  // Each control takes the place of an item of the dialog template. The page is passed as parent
  // and its destructor is defaulted, so there is no delete for them here.
  m_pLine = new CLineStatCtrl(this);
  m_pLine->SubclassDlgItem(kIdStatLineChart, this);
  m_pLine->m_crBack = back;
  m_pPie = new C3DStatCtrl(this);
  m_pPie->SubclassDlgItem(kIdStatPie, this);
  m_pPie->m_crBack = back;
  m_pLegend = new CColorListCtrl(this);
  m_pLegend->SubclassDlgItem(kIdStatLegend, this);
  m_pLegend->m_crBack = back;
  // The double click posts the command instead of calling OnShowBookings, so the legend can finish
  // handling the click before another page opens.
  connect(m_pLegend, &CColorListCtrl::rowDoubleClicked, this,
          [this](int) { ui::PostCommand(this, kCmdStatShowBookings); });
  RecordLayout(TemplateId());

  StatisticsPageState& state = GetStatisticsPageState();
  if (state.account != 0) {
    // The remembered account may no longer exist in the book or may not be a finance account. It
    // then falls back to 0, all accounts, before the first calculation.
    const int index = data::GetAccountCache().FindByNumber(state.account);
    if (index < 0 || data::GetAccountCache().GetAt(index).kind != data::kKindFinance)
      state.account = 0;
  }
  // Has to come last: it computes and fills the charts, which needs the controls created above and
  // the checked account.
  SelectTab(state.tab);
  return true;
}

StatisticsScope CStatistikDlg::Scope() const {
  // Net amounts require both switches, so m_bNet alone never turns them on in a book without VAT.
  return {GetStatisticsPageState().account, m_bNet && m_bVat};
}

std::string CStatistikDlg::AccountLabel() const {
  return PageAccountName(GetStatisticsPageState().account);
}

std::string CStatistikDlg::Note() const {
  return foundation::FormatText(ReportText(kTextAllAmountsIn).c_str(),
                                foundation::GetGlobalCurrency());
}

void CStatistikDlg::SelectTab(int tab) {
  StatisticsPageState& state = GetStatisticsPageState();
  // Out-of-range numbers are pulled to the nearest end: -1 becomes 0 and 9 becomes 5. The range
  // reaches one past the last index of kTabCommands.
  state.tab = std::clamp(tab, 0, 5);
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdStatTabs))) {
    // Needed when the tab was changed by a command and not by a click on the strip, which would
    // otherwise still mark the old tab.
    strip->m_nSelected = state.tab;
    strip->update();
  }
  UpdatePeriodCaption();
  Recompute();
  UpdateAccountCaption();
}

void CStatistikDlg::Recompute() {
  const int tab = GetStatisticsPageState().tab;
  // Only BuildDistribution sets this flag, so it is cleared first; a value left from an empty pie
  // must not carry over to another tab.
  m_bNoData = false;
  if (IsDistribution(tab))
    BuildDistribution();
  else if (tab == kStatYears)
    BuildYearsChart();
  else
    BuildMonthlyCharts();
  // The visibility is set after the builders because it depends on the m_bNoData they leave
  // behind. On a pie tab the legend and the "no data" text exclude each other, and the currency
  // note belongs to the charts alone.
  const bool pie = IsDistribution(tab);
  ui::ShowItem(*this, kIdStatLineChart, !pie);
  ui::ShowItem(*this, kIdStatPie, pie);
  ui::ShowItem(*this, kIdStatLegend, pie && !m_bNoData);
  ui::ShowItem(*this, kIdStatNoData, pie && m_bNoData);
  ui::ShowItem(*this, kIdStatNote, !pie);
}

void CStatistikDlg::BuildMonthlyCharts() {
  const int tab = GetStatisticsPageState().tab;
  const int year = StatisticsYear();
  // One calculation supplies the figures for all monthly tabs; MonthlySeries then picks the series
  // for the current one.
  const std::optional<MonthlyFigures> figures = ComputeMonthlyFigures(Scope(), year, Today());
  if (!m_pLine) return;
  // A walk over the book cut short leaves the chart empty.
  m_pLine->ResetSeries();
  if (figures) {
    for (const CStatSeries& series : MonthlySeries(tab, *figures, year, Note()))
      m_pLine->AddSeries(series);
  }
  // Where the note stands, a chart the book could not give says so.
  ui::SetItemText(*this, kIdStatNote,
                  !figures             ? ReportText(data::kBookNotReadNote)
                  : tab == kStatResult ? foundation::FormatText(ReportText(kTextResultNote).c_str(),
                                                                foundation::GetGlobalCurrency())
                                       : Note());
}

// Unlike the monthly charts this takes no chosen year, only the scope and today's date, which is
// why its caption has no year to step.
void CStatistikDlg::BuildYearsChart() {
  if (!m_pLine) return;
  // Clearing before the result is examined makes sure that a failed reading does not leave the
  // previous chart standing.
  m_pLine->ResetSeries();
  const std::optional<std::vector<CStatSeries>> years = YearsSeries(Scope(), Today(), Note());
  if (years) {
    for (const CStatSeries& series : *years) m_pLine->AddSeries(series);
  }
  ui::SetItemText(*this, kIdStatNote, years ? Note() : ReportText(data::kBookNotReadNote));
}

void CStatistikDlg::BuildDistribution() {
  // A walk over the book cut short shows the page's "no data" state, saying
  // that the book was not read, rather than the shares of part of the book.
  const std::optional<Distribution> computed = ComputeDistribution(
      GetStatisticsPageState().tab, Scope(), foundation::GetSharedPeriod(), m_bGroups);
  // The empty distribution lets a failed reading run through the same steps as a period without
  // bookings. Only ShowNoDataText is told which of the two it was.
  const Distribution distribution = computed.value_or(EmptyDistribution());
  m_bNoData = distribution.noData;
  ShowNoDataText(computed.has_value());
  // The flag and the text are already set here, so Recompute still shows the right items when the
  // pie or legend is missing.
  if (!m_pPie || !m_pLegend) return;
  m_pPie->Reset();
  m_pPie->SetTitle("");
  m_pLegend->DeleteAllItems();
  // Rows and pie values come from the same distribution, so the legend always describes the slices
  // on screen.
  for (const LegendRow& row : distribution.rows) m_pLegend->AddRow(row);
  m_pPie->SetValues(distribution.values);
}

void CStatistikDlg::ShowNoDataText(bool read) {
  QWidget* label = GetDlgItem(kIdStatNoData);
  if (!label) return;
  // Keeps the template's own wording before it is first overwritten. Without this copy the text
  // could not be restored once the message about an unread book had replaced it.
  if (m_strNoDataText.empty()) m_strNoDataText = ui::GetWindowCaption(label);
  ui::SetWindowCaption(label, read ? m_strNoDataText : ReportText(data::kBookNotReadNote));
}

void CStatistikDlg::UpdatePeriodCaption() {
  const int tab = GetStatisticsPageState().tab;
  // The arrows disappear on the years tab, where there is nothing to step.
  SetCaptionArrows(kIdStatCaption, tab != kStatYears);
  if (tab == kStatYears) {
    ui::SetItemText(*this, kIdStatCaption, "<h1>" + ReportText(kTextYearTotals));
  } else if (IsDistribution(tab)) {
    ui::SetItemText(
        *this, kIdStatCaption,
        "<h1>" + AccountLabel() + "   <link>" + foundation::GetSharedPeriod().Format() + "</link>");
  } else {
    ui::SetItemText(*this, kIdStatCaption,
                    "<h1>" + AccountLabel() + "   <link>" +
                        foundation::FormatText("%04d", StatisticsYear()) + "</link>");
  }
}

void CStatistikDlg::UpdateAccountCaption() {
  ShowAccountCaption(*this, kIdStatAccount, GetStatisticsPageState().account);
}

void CStatistikDlg::OnPeriodSpin() {
  // Direction 0 steps back and 1 steps forward; a negative value means that no arrow was chosen.
  if (m_nStepDirection < 0) return;
  const int tab = GetStatisticsPageState().tab;
  if (IsDistribution(tab)) {
    // When the period cannot be stepped, nothing has changed and the calculation is skipped.
    if (!foundation::GetSharedPeriod().Step(m_nStepDirection == 1)) return;
  } else {
    int& year = StatisticsYear();
    const int current = Today().GetYear();
    // Going back stops at 1990. Going forward is allowed while the year is not past the current
    // one, so it can reach one year ahead: during 2024 the year 2024 still steps to 2025, and 2025
    // goes no further.
    if (m_nStepDirection == 0 && year > kFirstYear)
      --year;
    else if (m_nStepDirection == 1 && year <= current)
      ++year;
    else
      return;
  }
  UpdatePeriodCaption();
  Recompute();
}

// Stores the choice for later pages, moves the mark on the strip and recomputes, so it gives the
// same result whether or not the call came from the strip.
void CStatistikDlg::SetNet(bool net) {
  m_bNet = net;
  RememberNetAmounts(net);
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdStatGrossNet))) {
    strip->m_nSelected = net ? 1 : 0;
    strip->update();
  }
  Recompute();
}

void CStatistikDlg::ToggleAccountGroups() {
  m_bGroups = !m_bGroups;
  // The reports page reads the same option for its profit and loss report, so the switch affects
  // both pages.
  data::GetOptionCache().SetInt(data::kOptUseAccountGroups, m_bGroups ? 1 : 0);
  Recompute();
}

void CStatistikDlg::OnShowBookings() {
  const int tab = GetStatisticsPageState().tab;
  if (!IsDistribution(tab) || !m_pLegend || m_pLegend->GetSelection() < 0) return;
  // The row's data holds both the account and a mark for group rows. Account 0 means that the row
  // has no bookings to open.
  const uint32_t data = m_pLegend->Row(m_pLegend->GetSelection()).data;
  const int32_t account = LegendRowAccount(data);
  if (account == 0) return;
  const foundation::CPeriod& period = foundation::GetSharedPeriod();
  if (!LegendRowIsGroup(data)) {
    data::CBookingFilter& filter = data::GetBookingSearchFilter();
    filter.Reset();
    filter.m_accountOn = 1;
    filter.m_account = account;
    // Limits the search to the finance account evaluated on the page, so that the bookings found
    // match the slice; 0 stands for all accounts.
    filter.m_secondAccount = GetStatisticsPageState().account;
    filter.m_periodOn = 1;
    filter.m_period = period;
    if (ui::CNewFrame* frame = ui::GetMainFrame())
      ui::PostCommand(frame, ui::kCmdSearchResultsPage);
    return;
  }
  data::CBookingSelection& selection = data::GetBookingSelection();
  selection.Reset();
  selection.m_period = period;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(account);
  if (index < 0) return;
  // For a group row the account only represents its group: its entry supplies the name and kind
  // that the loop below compares with each account.
  const data::CAccountCacheEntry group = cache.GetAt(index);
  if (group.groupName.empty()) return;
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.groupName == group.groupName && entry.kind == group.kind)
      selection.m_includedAccounts.Add(entry.number);
  }
  selection.m_title = foundation::FormatText("<h1>%s '%s'  %s", ReportText(kTextAccountGroup),
                                             group.groupName, period.Format());
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, ui::kCmdJournalSelection);
}

void CStatistikDlg::OnCaptionClicked() {
  QPoint point;
  // A result of 0 or more is the arrow that was hit and serves directly as the step direction. Any
  // other click opens the menu at the point filled in by this call.
  const int arrow = TakeCaptionArrow(kIdStatCaption, point);
  if (arrow >= 0) {
    m_nStepDirection = arrow;
    // The direction has to be stored before posting, because OnPeriodSpin reads it from the member
    // when the command arrives.
    ui::PostCommand(this, ui::kCmdPeriodStep);
    return;
  }
  const int tab = GetStatisticsPageState().tab;
  if (tab == kStatYears) return;
  const bool changed =
      IsDistribution(tab)
          ? foundation::GetSharedPeriod().ChooseFromPopupMenu(this, 3, point.x(), point.y())
          : ShowYearMenu(0, Today().GetYear(), point.x(), point.y());
  if (!changed) return;
  UpdatePeriodCaption();
  Recompute();
}

void CStatistikDlg::OnAccountCaptionClicked() {
  StatisticsPageState& state = GetStatisticsPageState();
  const std::optional<int32_t> chosen = ChooseFinanceAccountFromMenu(
      this, dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdStatAccount)), state.account);
  if (!chosen) return;
  state.account = *chosen;
  UpdateAccountCaption();
  // The period caption begins with the account name, so a new account changes both captions.
  UpdatePeriodCaption();
  Recompute();
}

bool CStatistikDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdStatTabs:
      if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdStatTabs)))
        if (strip->m_nSelected != GetStatisticsPageState().tab) SelectTab(strip->m_nSelected);
      return true;
    case kIdStatGrossNet:
      if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdStatGrossNet)))
        SetNet(strip->m_nSelected == 1);
      return true;
    case kIdStatCaption:
      OnCaptionClicked();
      return true;
    case kIdStatAccount:
      OnAccountCaptionClicked();
      return true;
    case ui::kCmdPeriodStep:
      OnPeriodSpin();
      return true;
    case ui::kCmdChoosePeriod: {
      const int tab = GetStatisticsPageState().tab;
      bool changed = false;
      if (IsDistribution(tab)) {
        changed = foundation::GetSharedPeriod().EditInDialog(this);
      } else {
        // A command brings no click position, so the menu opens at the top left corner of the
        // page.
        const QPoint point = mapToGlobal(QPoint(0, 0));
        changed = ShowYearMenu(0, Today().GetYear(), point.x(), point.y());
      }
      if (changed) {
        UpdatePeriodCaption();
        Recompute();
      }
      return true;
    }
    case kCmdStatGroups:
      ToggleAccountGroups();
      return true;
    case kCmdStatShowBookings:
      OnShowBookings();
      return true;
    default:
      // Tab commands are looked up in the table instead of having a case each. A command for the
      // current tab counts as handled but computes nothing; an id not found goes to the base
      // class.
      for (int tab = 0; tab < 5; ++tab) {
        if (id == kTabCommands[tab]) {
          if (tab != GetStatisticsPageState().tab) SelectTab(tab);
          return true;
        }
      }
      return CBasicDlg::OnCommand(id);
  }
}

bool CStatistikDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const int tab = GetStatisticsPageState().tab;
  // Exactly the command of the current tab gets the check mark, so the five behave like radio
  // buttons.
  for (int i = 0; i < 5; ++i) {
    if (cmd.m_nID == kTabCommands[i]) {
      cmd.Enable(true);
      cmd.SetCheck(i == tab ? 1 : 0);
      return true;
    }
  }
  switch (cmd.m_nID) {
    case ui::kCmdChooseAccounts:
      // Grouping by account matters only for the pies, so the button is off on the chart tabs.
      cmd.Enable(IsDistribution(tab));
      return true;
    case kCmdStatGroups:
      cmd.Enable(true);
      cmd.SetCheck(m_bGroups ? 1 : 0);
      return true;
    case ui::kCmdChoosePeriod:
      cmd.Enable(tab != kStatYears);
      return true;
    case kCmdStatShowBookings:
      // The same conditions that OnShowBookings checks, so the command is disabled where it would
      // do nothing for lack of a selected row.
      cmd.Enable(IsDistribution(tab) && m_pLegend && m_pLegend->GetSelection() >= 0);
      return true;
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

std::string CStatistikDlg::PrintTitle() const {
  const int tab = GetStatisticsPageState().tab;
  const std::string what =
      IsDistribution(tab) ? AccountLabel() + " " + foundation::GetSharedPeriod().Format()
                          : AccountLabel() + " " + foundation::FormatText("%04d", StatisticsYear());
  return what + "  (" + data::GetBookFileTitle() + ")";
}

void CStatistikDlg::PrintPage(bool) {
  const std::string title = PrintTitle();
  if (!IsDistribution(GetStatisticsPageState().tab)) {
    // The line chart hands over its series and PrintChart does the rest. The pie below is drawn
    // together with its legend in a print job run here.
    if (m_pLine) PrintChart(m_pLine->Series(), title, this);
    return;
  }
  if (!m_pPie || !m_pLegend) return;
  CStatPrintJob job;
  // If the job does not begin, the method returns without drawing and without calling End.
  if (!job.Begin("Statistik", this)) return;
  const data::PrintMargins margins = data::GetOptionCache().GetPrintMargins();
  DrawPiePrintout(*job.Painter(),
                  job.GetMarginRect(margins.left, margins.top, margins.right, margins.bottom),
                  *m_pPie, *m_pLegend, title);
  job.End();
}

ui::CMainChildDlg* BuildStatisticsPage() { return new CStatistikDlg(); }

// Passes on functions, not finished pages: a page is built only when its builder is called, so
// this can run before a book is open.
void RegisterTotalsPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder) {
  registerBuilder(kTotalsPage, &BuildTotalsPage);
  registerBuilder(kStatisticsPage, &BuildStatisticsPage);
}

}  // namespace evaluations
