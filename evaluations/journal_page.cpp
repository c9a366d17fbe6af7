/*
 * Runs the journal page: it builds the button bar for the page's mode, fills the list and carries
 * out the commands on the selected bookings. Rows come from the model, which writes them into the
 * list's table; the totals band is then made from the list's counts and column sums. A change of
 * period refreshes title, list and totals together, while an edited booking has just its row
 * rewritten where that is enough. When the columns change, SetupColumns has to run before
 * FillList, and UpdateTotals after both.
 */
#include "evaluations/journal_page.h"

#include <QTimer>
#include <algorithm>

#include "banking/banking_item.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_documents.h"
#include "data/booking_filter.h"
#include "data/booking_lock.h"
#include "data/booking_numbers.h"
#include "data/booking_operations.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "evaluations/datev_dlg_run.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_key_commands.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

// Up to this many selected rows are deleted one by one; more rebuild.
constexpr size_t kDeleteRowByRowLimit = 11;
// The row colour that OnMark and the check mark of the mark command take as "not marked".
constexpr uint32_t kWhite = 0xFFFFFF;

// Id 0 stands for no record and is turned down before the store is asked.
bool LoadBooking(data::CBuchung& booking, uint32_t id) {
  return id != 0 && data::GetBookStore().LoadRecord(booking, static_cast<int32_t>(id));
}

// Drops zeros and repeats but keeps the order: 5, 0, 7, 5 becomes 5, 7.
foundation::CMyDWordArray UniqueIds(const std::vector<uint32_t>& ids) {
  foundation::CMyDWordArray unique;
  for (uint32_t id : ids) {
    if (id != 0 && unique.Find(id) < 0) unique.Add(id);
  }
  return unique;
}

// "ColNetto" of "GLOBAL": 1 when missing or empty.
int ReadShowNetSetting() {
  const std::string value = foundation::CStammdaten().GetGlobal("ColNetto", "");
  return value.empty() ? 1 : foundation::ParseLeadingInt(value);
}

// The command goes to the main frame, not to this page; without a frame it is dropped.
void PostToMainFrame(unsigned command) {
  if (ui::CNewFrame* frame = ui::GetMainFrame()) ui::PostCommand(frame, command);
}

}  // namespace

CJournalDlg::CJournalDlg(QWidget* parent) : ui::CBasicDlg(kDlgJournalPage, parent) {
  // Has to come before the switch below, which reads the mode back through Mode().
  m_model.SetMode(JournalPageMode());
  m_nStepDirection = -1;
  m_nUsesVat = data::GetOptionCache().GetInt(data::kOptUsesVat, 1);
  m_nShowNet = ReadShowNetSetting();
  AddStandardBarButtons();
  switch (Mode()) {
    case kJournalModePeriod:
      AddBarButton(ui::kCmdChoosePeriod, ui::kBarButtonNoImage, 0);
      AddBarButton(0, 0, 0);
      AddBarButton(kJournalCmdExportMenu, 0, 0);
      AddBarButton(0, 0, 0);
      AddBarButton(ui::kCmdEditMenu, ui::kBarButtonNoImage, 0);
      break;
    case kJournalModeSearch:
      AddBarButton(ui::kCmdEditMenu, ui::kBarButtonNoImage, 0);
      AddBarButton(0, 0, 0);
      AddBarButton(kJournalCmdNewSearch, 0, 0);
      break;
    // The remaining mode gets the edit menu alone, without period, export or search buttons.
    default:
      AddBarButton(ui::kCmdEditMenu, ui::kBarButtonNoImage, 0);
      break;
  }
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdListViewMenu, ui::kBarButtonNoImage | 2, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrintOutput);
  m_nPeriodKeys = 1;
}

CJournalDlg::~CJournalDlg() {
  // m_bCreated is set at the very end of OnInitDialog, so a page destroyed before that does not
  // overwrite the kept widths with those of an unfinished list.
  if (m_bCreated && m_pList) m_widths.Keep(*m_pList);
}

// The order matters: SetUpPageList supplies m_pList, without which SetupColumns, FillList and
// UpdateTotals return early, and the totals can be summed only once the rows are there.
bool CJournalDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(kJournalCmdExportMenu, kMenuJournalExport);
  SetBarButtonMenu(ui::kCmdEditMenu, kMenuJournalEdit);
  SetBarButtonMenu(ui::kCmdPrintOutput, ui::kMenuListOutput);
  SetBarButtonMenu(ui::kCmdListViewMenu, kMenuJournalView);

  SetCaptionArrows(kIdJournalHeader, Mode() == kJournalModePeriod);

  // DATEV is a German format: other languages get the text export in the
  // list's menu instead.
  const controls::PageList parts = controls::SetUpPageList(
      this, kIdJournalList, kIdJournalTotals,
      foundation::g_nLanguage == 0 ? kMenuJournalListGerman : kMenuJournalList);
  m_pList = parts.list;
  m_pTotals = parts.band;
  // Same-day bookings keep their entry order under a date sort.
  m_pList->m_bTieBreak = true;
  m_pList->SetKeyCommand(controls::kVkReturn, ui::kCmdEditBookings);
  m_pList->SetKeyCommand(controls::kVkDelete, ui::kCmdDeleteBookings);
  // A double click shows the booking, while Return runs the edit command, which can also take
  // several rows.
  connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this,
          [this](int, int) { ui::PostCommand(this, ui::kCmdShowBooking); });
  connect(m_pList, &ui::CNewListCtrl6::RowSelectionChanged, this, [this](int, int) {
    // One selection change can touch many rows: the totals are
    // rewritten once after the burst.
    if (m_bTotalsPending) return;
    m_bTotalsPending = true;
    // A zero timer fires when control is back in the event loop. Passing `this` as its context
    // drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Cleared before the update, so that a later selection change can schedule the next one.
      m_bTotalsPending = false;
      UpdateTotals();
    });
  });
  RecordLayout(TemplateId());

  UpdateTitle();
  SetupColumns();
  FillList();
  UpdateTotals();
  m_bCreated = true;
  return true;
}

// A column's place in the list is its index in ShownColumns(), not its type, so other code has to
// go through PositionOf. The net columns need both VAT in use and the setting: with m_nUsesVat 0
// and m_nShowNet 1 they stay hidden.
void CJournalDlg::SetupColumns() {
  m_model.SetColumns(m_nUsesVat != 0, m_nUsesVat != 0 && m_nShowNet != 0);
  const auto& shown = m_model.ShownColumns();
  m_widths.Load(kJournalListWidthsId, DefaultJournalColumnWidths(), shown);
  if (!m_pList) return;
  m_pList->SetColumnCount(static_cast<int>(shown.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    const int type = shown[i];
    // The title's string id is the base plus the column type, so the title strings must stay in
    // the order of the types.
    m_pList->SetColumnById(static_cast<int>(i),
                           kIdsJournalColumnTitleBase + static_cast<unsigned>(type),
                           JournalColumnAlignment(type), JournalColumnSortType(type));
  }
  // The receipt marker (a row's second image) is drawn in the document column.
  m_pList->m_nSecondImageColumn = m_model.PositionOf(kJournalColDocument);
  m_pList->SetColumnCharWidths(m_model.PositionOf(kJournalColText), m_widths.Shown().data());
}

// The item count goes to 0 before the table is rebuilt, so the list does not refer to rows that
// are being replaced, and gets the real count after sorting. Callers that want a selection set it
// afterwards by record id.
void CJournalDlg::FillList() {
  if (!m_pList) return;
  m_model.SetPeriod(foundation::GetSharedPeriod());
  m_pList->m_bUpdate = false;
  m_pList->SetItemCountEx(0);
  // Zero rows still count as read; a negative result makes UpdateTotals show the model's
  // NotReadTotals instead.
  m_bBookRead = m_model.Rebuild(m_pList->Table()) >= 0;
  m_pList->SortByFirstColumn();
  m_pList->m_bUpdate = true;
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  m_pList->viewport()->update();
}

// Appending changes the number of rows, so the item count is set again; rewriting leaves it alone.
// The row is not sorted into place here, which is up to the caller. Without a list the result is
// -1.
int CJournalDlg::SetBookingRow(const data::CBuchung& booking, int row) {
  if (!m_pList) return -1;
  const int result = m_model.SetRowTexts(m_pList->Table(), booking, row);
  if (row < 0) m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  m_pList->viewport()->update();
  return result;
}

void CJournalDlg::UpdateTotals() {
  if (!m_pList) return;
  const int selected = static_cast<int>(controls::SelectedRows(m_pList).size());
  // The model gets the counts and a callback for column sums, so it needs no access to the list
  // itself.
  m_totals = m_bBookRead ? m_model.Totals(m_pList->GetItemCount(), selected,
                                          [this](int column, bool only) {
                                            return m_pList->SumColumn(column, only);
                                          })
                         : m_model.NotReadTotals();
  controls::ShowTotals(m_pTotals, m_totals);
}

void CJournalDlg::UpdateTitle() {
  // The period is shared with other pages and may have changed since, so the model takes it anew
  // before the header is built.
  m_model.SetPeriod(foundation::GetSharedPeriod());
  ui::SetItemText(*this, kIdJournalHeader, m_model.HeaderMarkup());
}

std::string CJournalDlg::GetPrintTitle() const {
  // Works on a copy, because this method is const and the model has to take the current period
  // before it makes the title.
  CJournalModel model = m_model;
  model.SetPeriod(foundation::GetSharedPeriod());
  return model.PrintTitle(data::GetBookFileTitle());
}

std::vector<uint32_t> CJournalDlg::SelectedIds() const { return controls::SelectedIds(m_pList); }

int CJournalDlg::FirstSelectedRow() const { return controls::FirstSelectedRow(m_pList); }

// Also serves RefreshFromBook, so it reads the list anew even when the period is the same as
// before.
void CJournalDlg::AfterPeriodChange() {
  UpdateTitle();
  FillList();
  UpdateTotals();
}

void CJournalDlg::OnPeriodStepped() { AfterPeriodChange(); }

// The caption acts by mode: in a search it asks for a new one, in the period mode it changes the
// period, and otherwise a click does nothing.
void CJournalDlg::OnHeaderClicked() {
  if (Mode() == kJournalModeSearch) {
    PostToMainFrame(ui::kCmdBookingSearch);
    return;
  }
  if (Mode() != kJournalModePeriod) return;
  if (ChangePeriodByCaption(kIdJournalHeader, foundation::GetSharedPeriod(), 3))
    AfterPeriodChange();
}

// Rewrites a single row if it can. The list is refilled when other bookings were renumbered, when
// the date lies outside the shared period or when the booking has no row. For example, with March
// shown and the date changed to 5 April, the period moves to April and the booking is selected
// there.
void CJournalDlg::AfterBookingChanged(const data::CBuchung& booking) {
  foundation::CPeriod& period = foundation::GetSharedPeriod();
  // The right-hand side changes the book: it runs only when m_renumber is set, and a result above
  // 0 means that other rows are out of date too.
  const bool renumbered =
      booking.m_renumber && data::IncrementLaterDocumentNumbers(booking.GetRecordId()) > 0;
  const int row = m_pList->Table().FindRowByItemData(static_cast<uint32_t>(booking.GetRecordId()));
  if (renumbered || !period.Contains(booking.m_date) || row < 0) {
    controls::MovePeriodToMonthOf(booking.m_date);
    FillList();
    UpdateTotals();
    UpdateTitle();
  } else {
    SetBookingRow(booking, row);
    // The edit may have changed the value the list is sorted by.
    m_pList->SortByColumn(m_pList->GetSortColumn());
    UpdateTotals();
  }
  // Selected by id, since sorting or refilling may have given the booking another row number.
  controls::SelectIds(m_pList, {static_cast<uint32_t>(booking.GetRecordId())});
}

// Showing takes the first selected booking however many are selected; editing does so for one row
// and passes two or more to the group edit.
void CJournalDlg::OnEdit(bool show) {
  if (!m_pList) return;
  const std::vector<uint32_t> ids = SelectedIds();
  if (show || ids.size() < 2) {
    if (ids.empty()) return;
    data::CBuchung booking;
    if (!LoadBooking(booking, ids[0])) return;
    // A refused write keeps the booking dialog open; the booking is stored
    // once these return true.
    const bool stored = show ? data::ShowWithDialog(booking, this, 0, data::StoreEditedBooking)
                             : data::EditWithDialog(booking, this, 0, data::StoreEditedBooking);
    if (!stored) return;
    AfterBookingChanged(booking);
    return;
  }
  // The branch was chosen by selected rows, not by distinct bookings: two rows with the same id
  // would still come here, as a list of one.
  const foundation::CMyDWordArray unique = UniqueIds(ids);
  if (!data::EditSeveralBookings(unique, this)) return;
  FillList();
  UpdateTotals();
  controls::SelectIds(m_pList, unique);
  m_pList->viewport()->update();
}

void CJournalDlg::OnDelete() {
  if (!m_pList) return;
  const std::vector<uint32_t> ids = SelectedIds();
  if (ids.empty()) return;
  // The bookings are loaded before the question and deleted as the user saw
  // them: one another program saved while the question was open stays.
  const std::vector<int32_t> gone = data::AskAndDeleteBookings(UniqueIds(ids));
  if (gone.empty()) return;
  // Counts the selected rows, not the deleted bookings: with 10 selected the rows in `gone` are
  // taken out singly, with 11 the list is refilled.
  if (ids.size() < kDeleteRowByRowLimit) {
    controls::DeleteRowsOfIds(m_pList, gone);
  } else {
    FillList();
  }
  UpdateTotals();
}

// The first pass settles one direction for the whole selection and the second applies it. A single
// white row means marking: one white and two coloured rows all end up marked, and only a selection
// without white rows is unmarked. OnUpdateCommand sets its check mark by the same rule.
void CJournalDlg::OnMark() {
  if (!m_pList) return;
  bool any = false;
  bool mark = false;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    if (!m_pList->IsRowSelected(row)) continue;
    any = true;
    if (m_pList->Table().GetRowColor(row) == kWhite) mark = true;
  }
  if (!any) return;
  // A booking another program saves meanwhile is marked in its newer
  // version; one left as it was is named once.
  auto setMark = [mark](data::CBuchung& booking) {
    // m_marking is changed only after MarkByAccountKind has accepted the booking.
    if (!data::MarkByAccountKind(booking, mark)) return false;
    booking.m_marking = mark ? 1 : 0;
    return true;
  };
  data::UnchangedRecords unchanged;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    if (!m_pList->IsRowSelected(row)) continue;
    data::CBuchung booking;
    if (!LoadBooking(booking, m_pList->GetItemData(row))) continue;
    const data::ChangeOutcome outcome = data::ChangeRecord(booking, setMark);
    if (outcome != data::ChangeOutcome::kWritten) {
      // One booking left unchanged does not stop the loop; its row keeps what it showed before.
      unchanged.Check(outcome, [&] { return data::DescribeBooking(booking); });
      continue;
    }
    // Rewritten in place without sorting, so the row numbers this loop runs over stay valid.
    SetBookingRow(booking, row);
  }
}

void CJournalDlg::OnToggleNetColumns() {
  if (!m_nUsesVat) return;
  m_nShowNet = !m_nShowNet;
  // Kept as a global setting, which the constructor of the next journal page reads back.
  foundation::CStammdaten().PutGlobalInt("ColNetto", m_nShowNet);
  SetupColumns();
  FillList();
  UpdateTotals();
}

void CJournalDlg::OnShowDocument() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  data::CBuchung booking;
  if (LoadBooking(booking, m_pList->GetItemData(first))) data::ShowDocument(booking, this);
}

// Follows the link from the first selected booking to its bank item and ends without the message
// box as soon as a step fails: no selection, a booking that does not load, m_reserved other than
// 0, no item id or an item that does not load.
void CJournalDlg::OnBankItem() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  data::CBuchung booking;
  if (!LoadBooking(booking, m_pList->GetItemData(first))) return;
  if (booking.m_reserved != 0 || booking.m_bankItemId == 0) return;
  banking::CBankingItem item;
  if (!data::GetBookStore().LoadRecord(item, booking.m_bankItemId)) return;
  foundation::UserInterface().ShowMessage(item.GetCounterpartyName() + "<br>" + item.GetPurpose(),
                                          foundation::kMbIconInformation);
}

// The page's own commands return true even when their method found nothing to do; only ids not
// listed here reach the base class.
bool CJournalDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdJournalHeader:
      OnHeaderClicked();
      return true;
    case ui::kCmdChoosePeriod:
      if (foundation::GetSharedPeriod().EditInDialog(this)) AfterPeriodChange();
      return true;
    case ui::kCmdEditBookings:
      OnEdit(false);
      return true;
    case ui::kCmdShowBooking:
      OnEdit(true);
      return true;
    case ui::kCmdDeleteBookings:
      OnDelete();
      return true;
    case ui::kCmdMarkBookings:
      OnMark();
      return true;
    case ui::kCmdShowBookingDocument:
      OnShowDocument();
      return true;
    case ui::kCmdShowBankPurpose:
      OnBankItem();
      return true;
    case ui::kCmdToggleNetColumns:
      OnToggleNetColumns();
      return true;
    case kJournalCmdNewSearch:
      PostToMainFrame(ui::kCmdBookingSearch);
      return true;
    case kJournalCmdTextExport:
      OnTextExport();
      return true;
    case kJournalCmdDatevExport:
      OnDatevExport();
      return true;
    case kJournalCmdGdpduExport:
      OnGdpduExport();
      return true;
    case kJournalCmdExportOptions:
      RunExportOptionsList(this);
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

bool CJournalDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const int first = FirstSelectedRow();
  const bool journal = Mode() == kJournalModePeriod;
  switch (cmd.m_nID) {
    case ui::kCmdChoosePeriod:
    case kJournalCmdExportMenu:
    case kJournalCmdDatevExport:
    case kJournalCmdTextExport:
      // OnTextExport looks up the listed ids among the bookings of the shared period, which fits
      // only the mode that lists that period.
      cmd.Enable(journal);
      return true;
    case ui::kCmdEditBookings:
    case ui::kCmdShowBooking:
    case ui::kCmdDeleteBookings:
      cmd.Enable(first >= 0);
      return true;
    case ui::kCmdMarkBookings: {
      cmd.Enable(first >= 0);
      // Starts as false without a selection; otherwise the loop, finding no white row, would leave
      // the command checked.
      bool all = first >= 0;
      for (int row = 0; m_pList && row < m_pList->GetItemCount(); ++row) {
        if (m_pList->IsRowSelected(row) && m_pList->Table().GetRowColor(row) == kWhite) all = false;
      }
      cmd.SetCheck(all ? 1 : 0);
      return true;
    }
    case ui::kCmdShowBookingDocument:
      // The table holds the image index plus one, hence the + 1. The test of `first` has to come
      // first, as it guards the table access.
      cmd.Enable(first >= 0 && m_pList->Table().GetSecondImage(first) ==
                                   static_cast<uint32_t>(kJournalDocumentImage + 1));
      return true;
    case ui::kCmdToggleNetColumns:
      cmd.Enable(m_nUsesVat != 0);
      // Unchecked without VAT even if m_nShowNet is 1, in step with the columns SetupColumns
      // shows.
      cmd.SetCheck(m_nUsesVat != 0 && m_nShowNet != 0);
      return true;
    case ui::kCmdShowBankPurpose:
    case kJournalCmdNewSearch:
    case kJournalCmdExportOptions:
    case kJournalCmdGdpduExport:
      // Enabled in all modes and without a selection; OnBankItem does its own checks when it runs.
      cmd.Enable(true);
      return true;
    default:
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

}  // namespace evaluations
