/*
 * Builds and runs the reports page: it turns a chosen report type, period and account into a
 * report model or a months table and shows it. Control ids and menu commands arrive in OnCommand,
 * whose handlers change the shared page state or period and then rebuild. SelectReportType is the
 * full path: it stores the type, loads the excluded accounts, refreshes the captions, builds the
 * report and swaps the visible controls. BuildReport alone is enough when only the period changed,
 * with UpdateHeader called beside it. The type, account, year and income or expense choice live in
 * a static state that outlives the dialog, so a new page opens where the last one stood.
 */
#include "evaluations/reports_page.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "bookings/account_choice.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/store_write_check.h"
#include "evaluations/core/booking_reports.h"
#include "evaluations/core/booking_reports_months.h"
#include "evaluations/core/eu_report.h"
#include "evaluations/core/profit_loss.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/vat_report.h"
#include "evaluations/page_common.h"
#include "evaluations/report_ctrl.h"
#include "evaluations/reports_page_links.h"
#include "foundation/date.h"
#include "foundation/file_dialogs.h"
#include "foundation/program_settings.h"
#include "printing/core/print_documents.h"
#include "printing/print_page.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_top_bar.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAllAccounts = 171;
constexpr unsigned kTextIncomeCaption = 335;
constexpr unsigned kTextNetCaption = 374;
constexpr unsigned kTextProfitLoss = 396;
constexpr unsigned kTextVat = 373;
constexpr unsigned kTextGross = 516;
constexpr unsigned kTextFirstTab = 4584;
constexpr unsigned kMenuNetGross = 251;
constexpr unsigned kMenuReportContext = 194;

// Indexed by report type, not by tab position, so it needs one entry for each type from 0 to 6, in
// enum order.
const COLORREF kTabColors[] = {0x3CA028, 0x3232A0, 0x78F0F0, 0x8C6450,
                               0x3232A0, 0xBE5A96, 0x646464};

// Relies on the income, expenses and complete types being adjacent (0 to 2); a type inserted
// between them would count as a booking report too.
bool IsBookingReport(int type) { return type >= kReportIncome && type <= kReportComplete; }

}  // namespace

std::string ExpensesCaption() {
  const std::string text = ReportText(350);
  return text.empty() ? ReportText(kTextExpenses) : text;
}

// The state is made on the first call and shared by all callers through a mutable reference. A
// reference taken earlier therefore sees later changes, such as the type stored by
// SelectReportType.
ReportsPageState& GetReportsPageState() {
  static ReportsPageState state;
  return state;
}

// The order of m_aTypes is the tab order and differs from the enum: the months table (type 6)
// stands at index 4, the VAT report (type 4) at index 5 and the EU report (type 5) at index 6. Tab
// positions must therefore be translated through m_aTypes and never used as types.
CReportDlg::CReportDlg(QWidget* parent) : ui::CBasicDlg(kReportsPageTemplate, parent) {
  const data::COptionCache& options = data::GetOptionCache();
  m_bVat = options.GetInt(data::kOptUsesVat, 1) != 0;
  m_bComparison = options.GetInt(data::kOptPreviousYear, 1) != 0;
  m_bGroups = options.GetInt(data::kOptUseAccountGroups, 1) != 0;
  // The remembered net choice counts only in a book with VAT; without VAT the page starts with
  // gross amounts.
  m_bNet = m_bVat && NetAmountsRemembered();
  m_aTypes = {kReportIncome, kReportExpenses, kReportComplete, kReportProfitLoss, kReportMonths};
  if (m_bVat) {
    m_aTypes.push_back(kReportVat);
    m_aTypes.push_back(kReportEuCountries);
  }
  ReportsPageState& state = GetReportsPageState();
  // Zero marks a state no page has used yet. A year chosen earlier in the program run is kept, so
  // only the first page starts at the current year.
  if (state.monthsYear == 0) {
    foundation::CDate today;
    today.SetToday();
    state.monthsYear = today.GetYear();
  }
  AddStandardBarButtons();
  AddBarButton(ui::kCmdChoosePeriod, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdShowBookings, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdMonthsMenu, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdSaveMossCsv, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  if (m_bVat) {
    AddBarButton(kCmdNetGrossMenu, 2, 1);
    AddBarButton(0, 0, 0);
  }
  AddBarButton(ui::kCmdChooseAccounts, 2, 1);
  AddRightBarButtons(ui::kCmdPrint);
  m_nPeriodKeys = 1;
}

CReportDlg::~CReportDlg() = default;

// Sets up the tabs, the months list with its totals panel and the report control before
// SelectReportType runs at the end, because that call fills and shows them all.
bool CReportDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(ui::kCmdShowBookings, ui::kMenuShowBookings);
  SetBarButtonMenu(kCmdNetGrossMenu, kMenuNetGross);
  SetBarButtonMenu(kCmdMonthsMenu, ui::kPageBuiltMenu);

  SetCaptionArrows(kIdReportHeader, true);

  // Joins the tab texts with "|" in m_aTypes order, so that a tab's position in the strip is its
  // index in m_aTypes.
  std::string tabs;
  for (size_t i = 0; i < m_aTypes.size(); ++i) {
    if (i > 0) tabs += "|";
    tabs += ReportText(kTextFirstTab + static_cast<unsigned>(m_aTypes[i]));
  }
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdReportTabs))) {
    strip->SetCaptionText(tabs);
    // The colour is looked up by type: in a VAT book tab 4 holds type 6 and so gets the last
    // colour of the table.
    for (size_t i = 0; i < m_aTypes.size() && i < 30; ++i)
      strip->m_aTabColor[i] = kTabColors[m_aTypes[i]];
  } else {
    ui::SetItemText(*this, kIdReportTabs, "<tab>" + tabs);
  }

  m_pMonths = controls::SetUpPageList(this, kIdMonthsTable, 0, ui::kPageBuiltMenu).list;
  if (!m_pMonths->m_pColumnWnd) {
    QWidget* item = GetDlgItem(kIdMonthsTotals);
    auto* totals = dynamic_cast<controls::CColumnWnd*>(item);
    if (!totals && item) {
      // The template's panel is not the control library's: put one in its place.
      totals = new controls::CColumnWnd(this);
      totals->setGeometry(item->geometry());
      totals->setVisible(!item->isHidden());
      // The old panel gives up its id before the new one takes it. Later lookups by
      // kIdMonthsTotals, such as the show and hide calls in SelectReportType, then reach the new
      // panel and not the hidden one.
      ui::SetDlgCtrlID(item, 0);
      item->hide();
      ui::SetDlgCtrlID(totals, kIdMonthsTotals);
    }
    if (totals) {
      m_pMonths->m_pColumnWnd = totals;
      totals->AttachBelowList(m_pMonths);
    }
  }
  connect(m_pMonths, &ui::CNewListCtrl6::ContextMenuAsked, this,
          [this](int, QPoint point) { ShowMonthMenu(point.x(), point.y()); });
  connect(m_pMonths, &ui::CNewListCtrl6::RowDoubleClicked, this, [this](int, int) {
    // Zero stands for the whole year. It is set here because a month picked earlier would
    // otherwise still be in force when the posted command runs.
    m_nChosenMonth = 0;
    ui::PostCommand(this, kCmdShowMonthBookings);
  });

  m_pReport = new CReportCtrl(this);
  m_pReport->SubclassDlgItem(kIdReportControl, this);
  // Columns count from 0, so spare width goes to the third column.
  m_pReport->m_nStretchColumn = 2;
  connect(m_pReport, &CReportCtrl::doubleClicked, this,
          [this] { ui::PostCommand(this, ui::kCmdShowBookings); });
  connect(m_pReport, &CReportCtrl::contextMenuRequested, this, [this](const QPoint& point) {
    ui::TrackMetroMenuResource(kMenuReportContext, this, point.x(), point.y());
  });
  RecordLayout(TemplateId());

  ReportsPageState& state = GetReportsPageState();
  // The remembered type can be VAT or EU countries from a book with VAT, which this book does not
  // offer. The last offered type is then the months table, as the two VAT types were not added to
  // the list.
  if (!m_bVat && state.type > kReportProfitLoss && state.type != kReportMonths)
    state.type = m_aTypes.empty() ? 0 : m_aTypes.back();
  SelectReportType(state.type);
  // The frame shows the page's bar once the page is its current page.
  QTimer::singleShot(0, this, [this] { UpdateBarButtons(); });
  return true;
}

// The order matters: the type is stored in the state first, because BuildReport, UpdateHeader and
// UpdateBarButtons read it from there and not from the argument. The excluded accounts must also
// be loaded before BuildReport, which copies them into its options.
void CReportDlg::SelectReportType(int type) {
  if (std::find(m_aTypes.begin(), m_aTypes.end(), type) == m_aTypes.end()) type = kReportMonths;
  ReportsPageState& state = GetReportsPageState();
  state.type = type;
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdReportTabs))) {
    const auto at = std::find(m_aTypes.begin(), m_aTypes.end(), type);
    // The strip wants a position, so the type is turned back into its index; the months table,
    // type 6, gives 4. The search cannot fail, since a type that is not offered was replaced
    // above.
    strip->m_nSelected = static_cast<int>(at - m_aTypes.begin());
    strip->update();
  }
  // Set before BuildReport hands over the model, and put back to this value on each selection,
  // whatever size the control had before.
  if (m_pReport) m_pReport->m_nFontSize = ui::ScaleFontSizeForDpi(100, 90);
  const data::COptionCache& options = data::GetOptionCache();
  // The three booking reports keep separate exclusion lists under consecutive option ids: type 2
  // reads kOptReportAccounts0 + 2. Those ids must stay in step with the enum.
  if (IsBookingReport(type))
    m_aExcluded = options.GetIntList(data::kOptReportAccounts0 + type);
  else if (type != kReportMonths)
    m_aExcluded = options.GetIntList(data::kOptPnlAccounts);
  UpdateAccountCaption();
  UpdateIncomeExpenseCaption();
  BuildReport();
  UpdateHeader();
  // The months table with its totals and the report control take turns: exactly one of the two
  // groups is shown.
  const bool months = type == kReportMonths;
  ui::ShowItem(*this, kIdReportControl, !months);
  ui::ShowItem(*this, kIdMonthsTable, months);
  ui::ShowItem(*this, kIdMonthsTotals, months);
  ui::ShowItem(*this, kIdReportAccount, IsBookingReport(type));
  ui::ShowItem(*this, kIdIncomeExpense, months);
  UpdateBarButtons();
}

void CReportDlg::UpdateBarButtons() {
  ui::CNewFrame* frame = ui::GetMainFrame();
  // The bars belong to the frame, not to this page. Without the check for the current page, a page
  // in the background would switch the buttons of the page in front.
  if (!frame || !frame->MetroTopBar() || frame->CurrentFramePage() != this) return;
  const int type = GetReportsPageState().type;
  const bool months = type == kReportMonths;
  // Covers types 3 to 5, the reports whose single lines can lead to bookings; OnUpdateCommand
  // tests the same range.
  const bool lines = type >= kReportProfitLoss && type <= kReportEuCountries;
  for (ui::CMetroBarCtrl* bar :
       {frame->MetroTopBar()->MainBar(), frame->MetroTopBar()->RightBar()}) {
    if (!bar) continue;
    bar->SetButtonVisible(ui::kCmdChoosePeriod, months ? 0 : 1);
    bar->SetButtonVisible(ui::kCmdShowBookings, lines ? 1 : 0);
    bar->SetButtonVisible(kCmdMonthsMenu, months ? 1 : 0);
    bar->SetButtonVisible(kCmdSaveMossCsv, type == kReportEuCountries ? 1 : 0);
    bar->SetButtonVisible(kCmdNetGrossMenu, months ? 1 : 0);
    bar->SetButtonVisible(ui::kCmdChooseAccounts, months ? 0 : 1);
  }
}

// The print title is taken over even when there is no report control yet, so it matches the model
// passed last.
void CReportDlg::ShowModel(const ReportModel& model) {
  m_strPrintTitle = model.printTitle;
  if (m_pReport) m_pReport->ShowModel(model);
}

// Dispatches on the stored type and reads the shared period afresh each time. A builder that
// returns no value leads to the book-not-read model, so the report of an earlier choice does not
// stay on screen.
void CReportDlg::BuildReport() {
  const ReportsPageState& state = GetReportsPageState();
  const foundation::CPeriod& period = foundation::GetSharedPeriod();
  switch (state.type) {
    case kReportIncome:
    case kReportExpenses:
    case kReportComplete: {
      BookingReportOptions options =
          BookingReportOptions::FromBook(state.type, period, state.financeAccount);
      options.excludedAccounts = m_aExcluded;
      const std::optional<BookingReport> report = BuildBookingReport(options);
      ShowModel(report ? report->model : BookNotReadModel());
      break;
    }
    case kReportProfitLoss: {
      ProfitLossOptions options = ProfitLossOptions::FromBook(period);
      options.excludedAccounts = m_aExcluded;
      options.comparison = m_bComparison;
      options.groups = m_bGroups;
      const std::optional<ProfitLossReport> report = BuildProfitLossReport(options);
      // Taken only from a report that was built; after a failed build the period of the last
      // successful one remains.
      if (report) m_previousPeriod = report->previousPeriod;
      ShowModel(report ? report->model : BookNotReadModel());
      break;
    }
    case kReportVat: {
      const std::optional<VatReport> report = BuildVatReport(period);
      ShowModel(report ? report->model : BookNotReadModel());
      break;
    }
    case kReportEuCountries: {
      const std::optional<EuReport> report = BuildEuCountriesReport(period);
      // Replaced on failure too: an empty list keeps lines of an earlier period from being saved
      // as if they belonged to this one.
      m_aMossCsv = report ? report->mossCsvLines : std::vector<std::string>();
      ShowModel(report ? report->model : BookNotReadModel());
      break;
    }
    case kReportMonths:
      BuildMonthsTable();
      break;
    default:
      break;
  }
}

void CReportDlg::BuildMonthsTable() {
  if (!m_pMonths) return;
  const ReportsPageState& state = GetReportsPageState();
  MonthsTableOptions options;
  options.year = state.monthsYear;
  options.kind = state.monthsKind;
  // Net amounts need both the user's choice and a book with VAT, so SetNet(true) has no effect on
  // the table in a book without VAT.
  options.net = m_bNet && m_bVat;
  options.groups = m_bGroups;
  options.financeAccount = state.financeAccount;
  options.excludedAccounts = m_aExcluded;
  // The namespace must be written out: inside the class the plain name finds the member function
  // of the same name, which takes no options. The same holds for the MonthsTable type, which the
  // accessor of that name hides.
  const std::optional<evaluations::MonthsTable> built = evaluations::BuildMonthsTable(options);
  auto* totals = dynamic_cast<controls::CColumnWnd*>(m_pMonths->m_pColumnWnd);
  if (!built) {
    // The walk over the book was cut short: no rows and no totals rather
    // than part of the year; the totals line says why.
    m_pMonths->Table().DeleteAllRows();
    m_pMonths->SetItemCountEx(0);
    if (totals) {
      // Each column is written, not just the first, because totals of an earlier build would
      // otherwise stay beside the note.
      for (int c = 0; c < m_pMonths->GetColumnCount(); ++c)
        totals->SetText(c, c == 0 ? ReportText(data::kBookNotReadNote) : "");
      totals->update();
    }
    return;
  }
  const evaluations::MonthsTable& table = *built;
  // The column count is set before the columns are filled in, since it can differ between builds;
  // titles, formats and widths are then set anew for each column.
  m_pMonths->SetColumnCount(static_cast<int>(table.columns.size()));
  std::vector<uint32_t> widths;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    const MonthsTableColumn& column = table.columns[c];
    m_pMonths->SetColumn(static_cast<int>(c), column.title.c_str(), column.format,
                         static_cast<unsigned>(column.sortType));
    widths.push_back(static_cast<uint32_t>(column.widthChars));
  }
  m_pMonths->SetColumnCharWidthsFromArray(0, &widths);
  ui::CListDataTable& rows = m_pMonths->Table();
  rows.DeleteAllRows();
  for (const MonthsTableRow& row : table.rows) {
    const int index = rows.AddRow("", -1, static_cast<uint32_t>(row.account), 0, -1);
    if (index < 0) continue;
    for (size_t c = 0; c < row.cells.size(); ++c)
      rows.SetCellText(index, static_cast<int>(c), row.cells[c].c_str());
  }
  // The count is read back from the data table instead of taken from the built rows, because a row
  // that AddRow refused was skipped. It is set last, when the cells the list will ask for are in
  // place.
  m_pMonths->SetItemCountEx(rows.GetRowCount());
  if (totals) {
    for (size_t c = 0; c < table.totalsCells.size(); ++c)
      totals->SetText(static_cast<int>(c), table.totalsCells[c]);
    totals->update();
  }
}

// Composes a name and a link part. The link is the shared period, except for the months table,
// where it is the year: expenses for 2023 give the expenses caption followed by "2023" as the
// link. For the booking reports the name is the finance account's, or empty when the number is not
// in the cache.
void CReportDlg::UpdateHeader() {
  const ReportsPageState& state = GetReportsPageState();
  const std::string period = foundation::GetSharedPeriod().Format();
  std::string name;
  std::string link = period;
  switch (state.type) {
    case kReportProfitLoss:
      name = ReportText(kTextProfitLoss);
      break;
    case kReportVat:
      name = ReportText(kTextVat);
      break;
    case kReportMonths: {
      name = state.monthsKind == 2 ? ExpensesCaption() : ReportText(kTextIncomeCaption);
      char year[16];
      std::snprintf(year, sizeof year, "%04d", state.monthsYear);
      link = year;
      break;
    }
    default:
      if (state.financeAccount == 0) {
        name = ReportText(kTextAllAccounts);
      } else {
        const int index = data::GetAccountCache().FindByNumber(state.financeAccount);
        name = index >= 0 ? data::GetAccountCache().GetAt(index).name : std::string();
      }
      break;
  }
  ui::SetItemText(*this, kIdReportHeader, "<h1>" + name + "   <link>" + link + "</link>");
}

// Account 0 gives the text for all accounts and symbol -1. An account number missing from the
// cache is still shown, without a name and also with symbol -1.
void CReportDlg::UpdateAccountCaption() {
  const int32_t account = GetReportsPageState().financeAccount;
  std::string text = ReportText(kTextAllAccounts);
  int symbol = -1;
  if (account != 0) {
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByNumber(account);
    const std::string name = index >= 0 ? cache.GetAt(index).name : std::string();
    text = data::FormatAccountNumber(account) + " " + name;
    if (index >= 0) symbol = cache.GetAt(index).symbol;
  }
  ui::SetItemText(*this, kIdReportAccount, "<h1><link>" + text + "</link>");
  if (auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdReportAccount))) {
    caption->m_nSymbol = symbol;
    caption->update();
  }
}

void CReportDlg::UpdateIncomeExpenseCaption() {
  // Only kind 2 means expenses; any other value reads as income, and UpdateHeader decides the same
  // way.
  const bool expenses = GetReportsPageState().monthsKind == 2;
  ui::SetItemText(
      *this, kIdIncomeExpense,
      "<h1><link>" + (expenses ? ExpensesCaption() : ReportText(kTextIncomeCaption)) + "</link>");
}

// Direction 0 steps back, 1 steps forward and a negative value does nothing. For the months table
// only the year moves, so 2023 becomes 2022 with direction 0, and the shared period is left alone.
void CReportDlg::OnPeriodStep() {
  if (m_nStepDirection < 0) return;
  ReportsPageState& state = GetReportsPageState();
  if (state.type == kReportMonths) {
    state.monthsYear += m_nStepDirection == 0 ? -1 : 1;
  } else if (!foundation::GetSharedPeriod().Step(m_nStepDirection == 1)) {
    // When the shared period reports no step, the costly rebuild from the book is left out.
    return;
  }
  UpdateHeader();
  BuildReport();
}

// Only redraws: the period has already been moved by the caller. RefreshFromBook uses it too, so a
// refresh does not reload the excluded accounts or the account caption.
void CReportDlg::OnPeriodStepped() {
  UpdateHeader();
  BuildReport();
}

void CReportDlg::SetNet(bool net) {
  // An unchanged choice returns early, which spares a rebuild and a needless write of the
  // remembered setting.
  if (net == m_bNet) return;
  m_bNet = net;
  RememberNetAmounts(net);
  SelectReportType(GetReportsPageState().type);
}

void CReportDlg::OnTabSelected() {
  auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdReportTabs));
  const int index = strip ? strip->m_nSelected : -1;
  // With no strip the index is -1, and the first offered type is taken instead of reading outside
  // the list.
  const bool valid = index >= 0 && index < static_cast<int>(m_aTypes.size());
  SelectReportType(valid ? m_aTypes[index] : (m_aTypes.empty() ? 0 : m_aTypes.front()));
}

// A click can mean two things. On an arrow, its number becomes the step direction and a command is
// posted; elsewhere a popup offers years for the months table or periods for the other reports.
void CReportDlg::OnHeaderClicked() {
  QPoint point;
  const int arrow = TakeCaptionArrow(kIdReportHeader, point);
  if (arrow >= 0) {
    // Must be stored before the command is posted, as OnPeriodStep gets its direction only from
    // this member.
    m_nStepDirection = arrow;
    ui::PostCommand(this, ui::kCmdPeriodStep);
    return;
  }
  if (GetReportsPageState().type == kReportMonths) {
    ReportsPageState& state = GetReportsPageState();
    ui::CPopupMenuBuilder menu;
    // Offers eleven years ending with the shown one: at 2023 the menu runs from 2013 to 2023. Each
    // year is also its item's command id, so the choice can be used as the year directly. Later
    // years are reached with the forward arrow.
    for (int year = state.monthsYear - 10; year <= state.monthsYear; ++year)
      menu.AddTextItem(std::to_string(year), -1, static_cast<unsigned>(year));
    unsigned choice = static_cast<unsigned>(state.monthsYear);
    if (menu.TrackForChoice(choice, this, false, 0xFFFF, point.x(), point.y())) {
      state.monthsYear = static_cast<int>(choice);
      BuildReport();
      UpdateHeader();
    }
    return;
  }
  if (foundation::GetSharedPeriod().ChooseFromPopupMenu(this, 3, point.x(), point.y())) {
    BuildReport();
    UpdateHeader();
  }
}

// Control ids and command ids share this one switch, so they must not overlap. Ids not handled
// here go on to the base class.
bool CReportDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdReportTabs:
      OnTabSelected();
      return true;
    case kIdReportHeader:
      OnHeaderClicked();
      return true;
    case kIdReportAccount:
      OnAccountCaptionClicked();
      return true;
    case kIdIncomeExpense:
      OnIncomeExpenseCaptionClicked();
      return true;
    case ui::kCmdPeriodStep:
      OnPeriodStep();
      return true;
    case ui::kCmdChoosePeriod:
      // For the months table the command is ignored but still counts as handled, because that
      // table goes by its own year and not by the shared period.
      if (GetReportsPageState().type != kReportMonths &&
          foundation::GetSharedPeriod().EditInDialog(this)) {
        BuildReport();
        UpdateHeader();
      }
      return true;
    case ui::kCmdChooseAccounts:
      OnChooseAccounts();
      return true;
    case ui::kCmdPrint:
      OnPrint();
      return true;
    case kCmdSaveMossCsv:
      OnSaveMossCsv();
      return true;
    case ui::kCmdShowBookings:
      OnShowBookings(false);
      return true;
    case ui::kCmdShowPreviousYear:
      OnShowBookings(true);
      return true;
    case kCmdShowMonthBookings:
      OnShowMonthBookings();
      return true;
    case kCmdShowNet:
      SetNet(true);
      return true;
    case kCmdShowGross:
      SetNet(false);
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool CReportDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const int type = GetReportsPageState().type;
  switch (cmd.m_nID) {
    case ui::kCmdChoosePeriod:
    // Both stay enabled for all report types; UpdateBarButtons hides their buttons where they do
    // not apply.
    case kCmdSaveMossCsv:
      cmd.Enable(true);
      return true;
    case ui::kCmdChooseAccounts:
      // True for types 0 to 3, the reports whose builders in BuildReport use an exclusion list
      // besides the months table.
      cmd.Enable(type <= kReportProfitLoss);
      return true;
    case ui::kCmdShowBookings:
      // Needs a selected line as well as a fitting type, since the bookings are looked up for that
      // line.
      cmd.Enable(type >= kReportProfitLoss && type <= kReportEuCountries && m_pReport &&
                 m_pReport->GetSelection() >= 0);
      return true;
    case ui::kCmdShowPreviousYear:
      cmd.Enable(type == kReportProfitLoss && m_pReport && m_pReport->GetSelection() >= 0);
      return true;
    case kCmdMonthsMenu:
      cmd.Enable(type == kReportMonths && FirstMonthsRow() >= 0);
      return true;
    case kCmdNetGrossMenu:
      cmd.Enable(true);
      // The button's label names the mode now in force, not the one a click would switch to.
      cmd.SetText(ReportText(m_bNet ? kTextNetCaption : kTextGross));
      return true;
    case kCmdShowNet:
    case kCmdShowGross:
      cmd.Enable(type == kReportMonths);
      // Makes the two items work as a pair with exactly one check mark. With m_bNet false, the
      // gross item compares false with false and is checked, while the net item compares true with
      // false and is not.
      cmd.SetCheck((cmd.m_nID == kCmdShowNet) == m_bNet ? 1 : 0);
      return true;
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

// The page is made without a parent widget, so whoever calls this has to take charge of its
// lifetime.
ui::CMainChildDlg* BuildReportsPage() { return new CReportDlg(); }

void RegisterReportsPage(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder) {
  // Hands over the function itself, so no page is built until the registry calls it.
  registerBuilder(kReportsPage, &BuildReportsPage);
}

}  // namespace evaluations
