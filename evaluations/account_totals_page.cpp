/*
 * Keeps the account totals page in step with the period, finance account, tab and options the user
 * picks. Data passes through two stages: ComputeTotals walks the book into m_totals, then
 * BuildReport turns those sums into the report's model and the CSV lines. A change to what is
 * summed needs both stages in that order, while a change of display such as gross or net needs
 * only the second. The tab and account live in a state that outlasts the page, and the period is
 * shared through foundation. m_bTotalsWhole guards the output: without a whole walk there is
 * nothing to print or export.
 */
#include "evaluations/account_totals_page.h"

#include <QPoint>
#include <algorithm>

#include "bookings/account_choice.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking_filter.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/core/report_common.h"
#include "evaluations/finance_account_menu.h"
#include "evaluations/page_common.h"
#include "evaluations/report_ctrl.h"
#include "foundation/file_dialogs.h"
#include "foundation/line_file.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "printing/core/print_documents.h"
#include "printing/page_print_output.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/message_box.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace evaluations {
namespace {

// OnChooseAccounts adds the tab number to this id, so the three texts must stay consecutive and in
// tab order.
constexpr unsigned kTextFirstTotalsTitle =
    4228;  // "Kontensummen Einnahmen", then Ausgaben, Komplett
constexpr unsigned kTextCsvFiles = 136;
constexpr unsigned kTextCsvWritten = 138;
constexpr unsigned kTextTotalsFileName = 178;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kAccountSymbolsBitmap = 162;
constexpr unsigned kMenuTotalsOptions = 228;

// These three tables are indexed by tab, 0 to 3; a further tab needs an entry in each and a wider
// clamp in SelectTab.
const COLORREF kTabColors[4] = {0x3CA028, 0x3232A0, 0x78F0F0, 0x8C6450};
const COLORREF kSelectionBorders[4] = {0xB4EBB4, 0xB4B4EB, 0x96EBEB, 0xEBBEA0};
const COLORREF kSelectionFills[4] = {0xF5FFF5, 0xF5F5FF, 0xF0FFFF, 0xFFF5EB};

}  // namespace

// The static is built on the first call and shared by every CSummenDlg, so a new page opens on the
// tab and account the last one left.
TotalsPageState& GetTotalsPageState() {
  static TotalsPageState state;
  return state;
}

CSummenDlg::CSummenDlg(QWidget* parent) : ui::CBasicDlg(kTotalsPageTemplate, parent) {
  const data::COptionCache& options = data::GetOptionCache();
  m_bVat = options.GetInt(data::kOptUsesVat, 1) != 0;
  m_bComparison = options.GetInt(data::kOptPreviousYear, 1) != 0;
  // A remembered net choice counts only in a book that uses VAT.
  m_bNet = m_bVat && NetAmountsRemembered();
  AddStandardBarButtons();
  AddBarButton(ui::kCmdChoosePeriod, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdShowBookings, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdTotalsOptions, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrintOutput);
  m_nPeriodKeys = 1;
}

CSummenDlg::~CSummenDlg() = default;

bool CSummenDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(kCmdTotalsOptions, kMenuTotalsOptions);
  SetBarButtonMenu(ui::kCmdShowBookings, ui::kMenuShowBookings);
  SetBarButtonMenu(ui::kCmdPrintOutput, ui::kMenuPageOutput);
  SetCaptionArrows(kIdTotalsPeriod, true);
  if (auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdTotalsAccount))) {
    caption->m_nSymbolBitmap = kAccountSymbolsBitmap;
  }
  SetUpPageTabStrip(*this, kIdTotalsTabs, kTabColors, 4, GetTotalsPageState().tab);
  SetUpPageTabStrip(*this, kIdTotalsGrossNet, nullptr, 0, m_bNet ? 1 : 0);
  m_pReport = new CReportCtrl(this);
  m_pReport->SubclassDlgItem(kIdTotalsReport, this);
  // Below 850 pixels the minimum fill is 100 percent, otherwise 80. resizeEvent applies the same
  // rule, so change both together.
  m_pReport->m_nMinFillPercent = width() < 850 ? 100 : 80;
  connect(m_pReport, &CReportCtrl::doubleClicked, this,
          [this] { ui::PostCommand(this, ui::kCmdShowBookings); });
  connect(m_pReport, &CReportCtrl::contextMenuRequested, this, [this](const QPoint& point) {
    ui::CPopupMenuBuilder menu;
    menu.AddCommand(ui::kCmdShowBookings);
    menu.AddCommand(ui::kCmdShowPreviousYear);
    menu.AddCommand(ui::kCmdChooseAccounts);
    menu.AddCommand(ui::kCmdPrint);
    menu.TrackForCommand(this, point.x(), point.y());
  });
  RecordLayout(TemplateId());

  TotalsPageState& state = GetTotalsPageState();
  // The remembered account may be gone from the cache or no longer be a finance account; the page
  // then falls back to 0, all accounts. This has to happen before the captions and sums below use
  // it.
  if (state.account != 0) {
    const int index = data::GetAccountCache().FindByNumber(state.account);
    if (index < 0 || data::GetAccountCache().GetAt(index).kind != data::kKindFinance)
      state.account = 0;
  }
  UpdateAccountCaption();
  UpdatePeriodCaption();
  // Sums with m_aExcluded still empty. SelectTab then builds the report, and walks the book again
  // only when the tab's stored list leaves accounts out or this walk was cut short.
  ComputeTotals();
  SelectTab(state.tab);
  return true;
}

void CSummenDlg::resizeEvent(QResizeEvent* event) {
  CBasicDlg::resizeEvent(event);
  // A resize can come before OnInitDialog has created the report.
  if (!m_pReport) return;
  m_pReport->m_nMinFillPercent = width() < 850 ? 100 : 80;
  m_pReport->Refresh();
}

void CSummenDlg::SelectTab(int tab) {
  TotalsPageState& state = GetTotalsPageState();
  // Keeps the colour tables and the option key below in range: -1 becomes 0, and 7 becomes 3.
  state.tab = std::clamp(tab, 0, 3);
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdTotalsTabs))) {
    strip->m_nSelected = state.tab;
    strip->update();
  }
  // Each of the first three tabs has its own stored list, found by adding the tab number to the
  // first key; the fourth leaves nothing out. Tabs with equal lists share the sums already made.
  const std::vector<int32_t> excluded =
      state.tab < 3 ? data::GetOptionCache().GetIntList(data::kOptTotalsAccounts0 + state.tab)
                    : std::vector<int32_t>();
  // Figures the book could not give are asked for again with the tab.
  if (excluded != m_aExcluded || !m_bTotalsWhole) {
    m_aExcluded = excluded;
    ComputeTotals();
  }
  ui::ShowItem(*this, kIdTotalsAccount, state.tab != 3);
  ui::ShowItem(*this, kIdTotalsGrossNet, state.tab != 3 && m_bVat);
  BuildReport();
}

void CSummenDlg::ComputeTotals() {
  // A whole walk also replaces the program's account cache, so no reference into that cache may be
  // held across this call.
  std::optional<AccountTotals> totals = ComputeAccountTotals(
      foundation::GetSharedPeriod(), GetTotalsPageState().account, m_aExcluded);
  m_bTotalsWhole = totals.has_value();
  // After a cut walk the old sums are dropped too, so figures of an earlier period or account
  // cannot linger.
  m_totals = totals ? std::move(*totals) : AccountTotals();
}

void CSummenDlg::BuildReport() {
  const int tab = GetTotalsPageState().tab;
  TotalsReportOptions options;
  options.tab = tab;
  options.vatBook = m_bVat;
  options.net = m_bNet && m_bVat;
  options.comparison = m_bComparison;
  options.period = foundation::GetSharedPeriod();
  options.separator = foundation::CStammdaten().GetCsvSeparator();
  TotalsReport report = m_bTotalsWhole ? BuildTotalsReport(m_totals, options) : TotalsReport();
  if (!m_bTotalsWhole) report.model = BookNotReadModel();
  // Taken before the check for the control, so the export lines come from the same report as the
  // display and hold no figures when the sums are not whole.
  m_aCsvLines = report.csvLines;
  if (!m_pReport) return;
  m_pReport->ShowModel(report.model);
  m_pReport->m_crSelectionBorder = kSelectionBorders[tab];
  m_pReport->m_crSelectionFill = kSelectionFills[tab];
  m_pReport->m_nFontSize = ui::ScaleFontSizeForDpi(100, 90);
  m_pReport->Refresh();
}

std::string CSummenDlg::AccountName() const {
  return PageAccountName(GetTotalsPageState().account);
}

// The caption names the finance account as well as the period, so a change of either must refresh
// it.
void CSummenDlg::UpdatePeriodCaption() {
  ui::SetItemText(
      *this, kIdTotalsPeriod,
      "<h1>" + AccountName() + "   <link>" + foundation::GetSharedPeriod().Format() + "</link>");
}

void CSummenDlg::UpdateAccountCaption() {
  ShowAccountCaption(*this, kIdTotalsAccount, GetTotalsPageState().account);
}

// One walk yields both gross and net sums, so switching needs no new ComputeTotals. The choice is
// remembered for the constructor of the next page.
void CSummenDlg::SetNet(bool net) {
  m_bNet = net;
  RememberNetAmounts(net);
  if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdTotalsGrossNet))) {
    strip->m_nSelected = net ? 1 : 0;
    strip->update();
  }
  BuildReport();
}

void CSummenDlg::ToggleComparison() {
  m_bComparison = !m_bComparison;
  // Stored because the constructor takes its starting value from this option.
  data::GetOptionCache().SetInt(data::kOptPreviousYear, m_bComparison ? 1 : 0);
  ComputeTotals();
  BuildReport();
  UpdatePeriodCaption();
}

// Also serves RefreshFromBook, so it has to read the book again even when the period is unchanged.
void CSummenDlg::OnPeriodStepped() {
  ComputeTotals();
  BuildReport();
  UpdatePeriodCaption();
}

void CSummenDlg::ShowBookings(bool previousYear) {
  if (!m_pReport || m_pReport->GetSelection() < 0) return;
  // A line's link is its account number; 0 marks a line that has no account to list.
  const uint32_t link = m_pReport->SelectedLink();
  if (link == 0) return;
  data::CBookingFilter& filter = data::GetBookingSearchFilter();
  // The search filter is shared, so criteria left from an earlier search would narrow this list as
  // well.
  filter.Reset();
  filter.m_accountOn = 1;
  filter.m_account = static_cast<int32_t>(link);
  filter.m_secondAccount = previousYear ? 0 : GetTotalsPageState().account;
  filter.m_periodOn = 1;
  // The earlier period is the one the shown figures were summed for: 1 to 31 March 2024 gives the
  // same days of 2023.
  filter.m_period = previousYear ? m_totals.previousPeriod : foundation::GetSharedPeriod();
  // The command is posted and handled later, so the filter must be complete by now.
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, ui::kCmdSearchResultsPage);
}

bool CSummenDlg::HasWholeTotals() {
  if (!m_bTotalsWhole) {
    ComputeTotals();
    // The report is rebuilt after the second try so that the display and m_aCsvLines match the new
    // sums.
    BuildReport();
  }
  return m_bTotalsWhole;
}

void CSummenDlg::ExportPage() {
  if (!HasWholeTotals()) return;
  const std::string filter = ReportText(kTextCsvFiles) + " (*.csv)|*.csv||";
  std::string path;
  std::string fileName = ReportText(kTextTotalsFileName) + ".csv";
  if (!foundation::ShowSaveFileDialog(filter, "", "csv", path, fileName)) return;
  if (!foundation::WriteLineFileOrReport(path, m_aCsvLines)) return;
  ui::ShowMessageById(kTextCsvWritten, kStyleInformation);
}

void CSummenDlg::PrintPage(bool) {
  if (!m_pReport || !HasWholeTotals()) return;
  const std::string title = AccountName() + " " + foundation::GetSharedPeriod().Format() + "  (" +
                            data::GetBookFileTitle() + ")";
  const data::PrintMargins margins = data::GetOptionCache().GetPrintMargins();
  printing::IPagePrintOutput& output = *printing::GetPagePrintOutput();
  output.Clear();
  printing::CPrintDocument& portrait = printing::GetPortraitPrintDocument();
  printing::CPrintDocument& landscape = printing::GetLandscapePrintDocument();
  // Both orientations are laid out before the output is shown; a change to the title or margins
  // must reach both calls.
  m_pReport->LayoutPrintPages(portrait, false, title, margins.left, margins.top, margins.right,
                              margins.bottom);
  m_pReport->LayoutPrintPages(landscape, true, title, margins.left, margins.top, margins.right,
                              margins.bottom);
  output.ShowPrintPage(this, false);
}

void CSummenDlg::OnPeriodCaptionClicked() {
  QPoint point;
  // 0 or more is the arrow that was clicked and gives the step direction; a negative value means
  // the click fell elsewhere, and the period menu opens at the point.
  const int arrow = TakeCaptionArrow(kIdTotalsPeriod, point);
  if (arrow >= 0) {
    m_nStepDirection = arrow;
    StepPeriod();
    return;
  }
  if (foundation::GetSharedPeriod().ChooseFromPopupMenu(this, 3, point.x(), point.y()))
    OnPeriodStepped();
}

void CSummenDlg::OnAccountCaptionClicked() {
  TotalsPageState& state = GetTotalsPageState();
  const std::optional<int32_t> chosen = ChooseFinanceAccountFromMenu(
      this, dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdTotalsAccount)), state.account);
  // An empty result means nothing was chosen. The optional is tested rather than the number, since
  // 0 is a valid state meaning all accounts.
  if (!chosen) return;
  state.account = *chosen;
  UpdateAccountCaption();
  ComputeTotals();
  BuildReport();
  UpdatePeriodCaption();
}

void CSummenDlg::OnChooseAccounts() {
  const int tab = GetTotalsPageState().tab;
  if (tab > 2) return;
  // For tab 1 this is kOptTotalsAccounts0 + 1, the key SelectTab reads, and the title id becomes
  // 4229.
  const int32_t key = data::kOptTotalsAccounts0 + tab;
  bookings::CKontenWaehlenDlg dialog(this);
  dialog.m_strTitle = ReportText(kTextFirstTotalsTitle + static_cast<unsigned>(tab));
  for (int32_t account : data::GetOptionCache().GetIntList(key))
    dialog.m_aExcluded.push_back(static_cast<uint32_t>(account));
  if (dialog.DoModal() != ui::kIdOk) return;
  // Set along with the stored option, so the next SelectTab on this tab finds equal lists and does
  // not sum again.
  m_aExcluded.assign(dialog.m_aExcluded.begin(), dialog.m_aExcluded.end());
  data::GetOptionCache().SetIntList(key, m_aExcluded);
  ComputeTotals();
  BuildReport();
}

bool CSummenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdTotalsTabs:
      // The strip already holds the new selection when its command arrives, so the tab is read
      // from the control.
      if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdTotalsTabs)))
        SelectTab(strip->m_nSelected);
      return true;
    case kIdTotalsGrossNet:
      if (auto* strip = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdTotalsGrossNet)))
        SetNet(strip->m_nSelected == 1);
      return true;
    case kIdTotalsPeriod:
      OnPeriodCaptionClicked();
      return true;
    case kIdTotalsAccount:
      OnAccountCaptionClicked();
      return true;
    case ui::kCmdChooseAccounts:
      OnChooseAccounts();
      return true;
    case ui::kCmdChoosePeriod:
      if (foundation::GetSharedPeriod().EditInDialog(this)) OnPeriodStepped();
      return true;
    case ui::kCmdPeriodStep:
      StepPeriod();
      return true;
    case kCmdTotalsComparison:
      ToggleComparison();
      return true;
    case ui::kCmdShowBookings:
      ShowBookings(false);
      return true;
    case ui::kCmdShowPreviousYear:
      ShowBookings(true);
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool CSummenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const int tab = GetTotalsPageState().tab;
  const bool selected = m_pReport && m_pReport->GetSelection() >= 0;
  // Enabling mirrors the handlers: OnChooseAccounts returns at once on the fourth tab, and
  // ShowBookings does so without a selected line. The limit of the previous-year commands to tabs
  // 0 and 1 is kept here alone.
  switch (cmd.m_nID) {
    case ui::kCmdChooseAccounts:
      cmd.Enable(tab <= 2);
      return true;
    case ui::kCmdShowBookings:
      cmd.Enable(selected);
      return true;
    case ui::kCmdShowPreviousYear:
      cmd.Enable(tab <= 1 && selected);
      return true;
    case kCmdTotalsComparison:
      cmd.Enable(tab <= 1);
      cmd.SetCheck(m_bComparison ? 1 : 0);
      return true;
    case ui::kCmdChoosePeriod:
    case ui::kCmdPrintOutput:
      cmd.Enable(true);
      return true;
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

// The page is made without a Qt parent, so the caller has to take it over.
ui::CMainChildDlg* BuildTotalsPage() { return new CSummenDlg(); }

}  // namespace evaluations
