// The commands of the reports page that hand work elsewhere: printing, the
// MOSS CSV file, the account choice and opening the bookings behind a
// report line or a row of the months table.

#include "bookings/account_choice.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/core/eu_report.h"
#include "evaluations/core/report_common.h"
#include "evaluations/report_ctrl.h"
#include "evaluations/reports_page.h"
#include "evaluations/reports_page_links.h"
#include "foundation/date.h"
#include "foundation/file_dialogs.h"
#include "foundation/line_file.h"
#include "printing/core/print_documents.h"
#include "printing/page_print_output.h"
#include "printing/print_page.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/popup_menu.h"

namespace evaluations {
namespace {

constexpr unsigned kTextEverything = 480;
// Report titles are looked up as this number plus the report type, so type 1 reads text 4225. The
// texts must therefore stay in the order of the types.
constexpr unsigned kTextFirstReportTitle = 4224;

// A plain range test, so it depends on the numeric order of the report types: each value from
// kReportIncome to kReportComplete, both ends included, counts as a booking report.
bool IsBookingReport(int type) { return type >= kReportIncome && type <= kReportComplete; }

}  // namespace

// Fills the shared print output first and shows the print page last. The months table is laid out
// as a list, any other type by the report control itself. The output is cleared before the control
// is checked, so a missing control leaves it empty and opens no print page.
void CReportDlg::OnPrint() {
  const data::PrintMargins margins = data::GetOptionCache().GetPrintMargins();
  printing::IPagePrintOutput& output = *printing::GetPagePrintOutput();
  output.Clear();
  const bool months = GetReportsPageState().type == kReportMonths;
  if (months) {
    if (!m_pMonths) return;
    const std::string title = ui::GetWindowTextWithoutMarkup(GetDlgItem(kIdReportHeader));
    printing::LayOutListForPrint(output, *m_pMonths, title, 1, margins);
    printing::GetPrintPageState().zoom = 0;
  } else {
    if (!m_pReport) return;
    printing::CPrintDocument& portrait = printing::GetPortraitPrintDocument();
    printing::CPrintDocument& landscape = printing::GetLandscapePrintDocument();
    // The report is laid out twice, upright and sideways, into two separate documents, so both
    // orientations are filled before the print page opens.
    m_pReport->LayoutPrintPages(portrait, false, m_strPrintTitle, margins.left, margins.top,
                                margins.right, margins.bottom);
    m_pReport->LayoutPrintPages(landscape, true, m_strPrintTitle, margins.left, margins.top,
                                margins.right, margins.bottom);
  }
  output.ShowPrintPage(this, months);
}

void CReportDlg::OnSaveMossCsv() {
  // No lines when the report could not read the whole book: no file.
  if (m_aMossCsv.empty()) return;
  const std::string name =
      MossCsvFileName(data::GetCurrentBookFilePath(), foundation::GetSharedPeriod());
  // An empty path means that no file was chosen, and nothing is written.
  const std::string path = foundation::ShowSaveExportDialog(name);
  if (path.empty()) return;
  foundation::WriteLineFileOrReport(path, m_aMossCsv);
}

namespace {
// The static inside the function is built on first use, so an editor can be set at startup
// whatever the order in which other static objects are built.
ProfitLossOptionsEditor& ProfitLossEditor() {
  static ProfitLossOptionsEditor editor;
  return editor;
}
}  // namespace

void SetProfitLossOptionsEditor(ProfitLossOptionsEditor editor) {
  ProfitLossEditor() = std::move(editor);
}

void CReportDlg::OnChooseAccounts() {
  const int type = GetReportsPageState().type;
  if (type == kReportProfitLoss) {
    // Without an editor, or when it returns false, the page keeps its settings and the report is
    // not rebuilt. After a true result the three settings are read back from the option cache,
    // which is how the editor's changes reach this page.
    if (!ProfitLossEditor() || !ProfitLossEditor()(this)) return;
    const data::COptionCache& options = data::GetOptionCache();
    m_aExcluded = options.GetIntList(data::kOptPnlAccounts);
    m_bComparison = options.GetInt(data::kOptPreviousYear, 1) != 0;
    m_bGroups = options.GetInt(data::kOptUseAccountGroups, 1) != 0;
    BuildReport();
    return;
  }
  if (!IsBookingReport(type)) return;
  // Each booking report keeps its own list of excluded accounts under the base key plus its type.
  // Renumbering the types would attach stored lists to other reports.
  const int32_t key = data::kOptReportAccounts0 + type;
  bookings::CKontenWaehlenDlg dialog(this);
  dialog.m_strTitle = ReportText(kTextFirstReportTitle + static_cast<unsigned>(type));
  for (int32_t account : data::GetOptionCache().GetIntList(key))
    dialog.m_aExcluded.push_back(static_cast<uint32_t>(account));
  if (dialog.DoModal() != ui::kIdOk) return;
  // Reached only after OK. The member, the stored option and the rebuilt report then agree; a
  // cancelled dialog changes none of them.
  m_aExcluded.assign(dialog.m_aExcluded.begin(), dialog.m_aExcluded.end());
  data::GetOptionCache().SetIntList(key, m_aExcluded);
  BuildReport();
}

// Opens the bookings behind the selected line. The previous year's period is accepted only for
// profit and loss; other types ignore that request.
void CReportDlg::OnShowBookings(bool previousYear) {
  const int type = GetReportsPageState().type;
  if (!m_pReport || m_pReport->GetSelection() < 0) return;
  if (previousYear && type != kReportProfitLoss) return;
  const foundation::CPeriod period =
      previousYear ? m_previousPeriod : foundation::GetSharedPeriod();
  // The shared filter or selection must be filled before the command is posted, because the page
  // that the command opens works from it. A result of 0 means the line opens nothing.
  const unsigned command = FillBookingsOfReportLine(type, m_pReport->SelectedLink(), period);
  if (command == 0) return;
  m_nPostedCommand = command;
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, command);
}

int CReportDlg::FirstMonthsRow() const { return controls::FirstSelectedRow(m_pMonths); }

void CReportDlg::OnShowMonthBookings() {
  if (GetReportsPageState().type != kReportMonths) return;
  const int row = FirstMonthsRow();
  if (row < 0) return;
  const ReportsPageState& state = GetReportsPageState();
  // The row's item data is the account number and its first column supplies the title. No test for
  // 0 is needed here, since this function returns a command on each path.
  const unsigned command =
      FillBookingsOfMonthsRow(static_cast<int32_t>(m_pMonths->GetItemData(row)), state.monthsKind,
                              m_nChosenMonth, state.monthsYear, m_pMonths->GetRawCellText(row, 0));
  m_nPostedCommand = command;
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, command);
}

void CReportDlg::OnBarButtonDropDown(int x, int y, QWidget* owner, QWidget* button) {
  auto* bar = dynamic_cast<ui::CMetroBarCtrl*>(button);
  // Only a bar whose current button is not the months button goes to the base class. Everything
  // else opens the month menu.
  if (bar && bar->CurrentPageButton() != kCmdMonthsMenu) {
    CBasicDlg::OnBarButtonDropDown(x, y, owner, button);
    return;
  }
  ShowMonthMenu(x, y);
}

void CReportDlg::ShowMonthMenu(int x, int y) {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextEverything, -1, 100);
  menu.AddSeparator();
  // The menu ids are the month numbers 1 to 12, while the names are indexed from 0, so id 3 takes
  // name 2. The entry for everything has id 100, clear of that range.
  for (int month = 1; month <= 12; ++month)
    menu.AddTextItem(foundation::GetMonthNameByIndex(month - 1), -1, static_cast<unsigned>(month));
  unsigned choice = 0;
  if (!menu.TrackForChoice(choice, this, false, 0, x, y)) return;
  // Id 100 becomes 0, which FillBookingsOfMonthsRow treats as the whole year; id 3 stays 3. A
  // dismissed menu returns earlier and keeps the last month.
  m_nChosenMonth = choice == 100 ? 0 : static_cast<int>(choice);
  ui::PostCommand(this, kCmdShowMonthBookings);
}

}  // namespace evaluations
