/*
 * Drives a list page of bookings for one account and one period, with headers above it and a
 * totals line below. The page account lives in the program-wide page values and the period is
 * shared too, so a handler changes those first and then refreshes the page from them. A refresh
 * runs in a fixed order: headers and rows in either order, then the balances, because these are
 * computed from the rows already in the table. The model decides columns, row texts and insert
 * positions, while the page passes it settings, account and period and tells the list control the
 * new row count. User actions arrive as command ids in `OnCommand`, with `OnUpdateCommand`
 * deciding which of them are enabled or checked.
 */
#include "bookings/bookings_page.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "bookings/core/bookings_page_state.h"
#include "bookings/dialog_helpers.h"
#include "bookings/document_tools.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/account_editing.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/receipt_handoff.h"
#include "foundation/amounts.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_key_commands.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/popup_menu.h"

namespace bookings {
namespace {

constexpr unsigned kIdsAllAmountsIn = 151;
constexpr unsigned kIdsCashLockActiveFrom = 505;
constexpr unsigned kAccountSymbolsBitmap = 162;

// A column setting of "GLOBAL": 1 when missing or empty, else its number.
int ReadColumnSetting(const char* key) {
  const std::string value = foundation::CStammdaten().GetGlobal(key, "");
  return value.empty() ? 1 : foundation::ParseLeadingInt(value);
}

}  // namespace

// The mode is copied once here, so a later change of the program-wide mode does not turn an
// existing page into another kind. The list does not exist yet; the settings read here reach the
// model through `SetupColumns`.
CBuchenDlg::CBuchenDlg(QWidget* parent) : ui::CBasicDlg(kDlgBookingsPage, parent) {
  m_nMode = BookingsPageMode();
  m_nStepDirection = -1;
  AddStandardBarButtons();
  AddBarButton(ui::kCmdChoosePeriod, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdNewBooking, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdEditMenu, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdListViewMenu, ui::kBarButtonNoImage | 2, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrintOutput);

  data::COptionCache& options = data::GetOptionCache();
  m_nUsesVat = options.GetInt(data::kOptUsesVat, 1);
  m_nCostColumn = options.GetInt(data::kOptExtraBookingColumn, 0);
  BookingsPageValues& values = GetBookingsPageValues();
  // Zero means that no bank account was chosen in this run. Only then is the stored option used,
  // so a choice made on an earlier page object is kept.
  if (values.lastBankAccount == 0)
    values.lastBankAccount = options.GetInt(data::kOptLastBankAccount, 0);
  m_nShowDocument = ReadColumnSetting("ColBeleg");
  m_nShortDate = ReadColumnSetting("ShortDate");
  m_nShowText = ReadColumnSetting("ColText");
  m_nShowNet = ReadColumnSetting("ColNetto");
  m_nPeriodKeys = 1;
}

// A page whose `OnInitDialog` never finished writes nothing back, so widths that were not loaded
// cannot replace the stored ones.
CBuchenDlg::~CBuchenDlg() {
  if (!m_bCreated) return;
  data::GetOptionCache().SetInt(data::kOptLastBankAccount, GetBookingsPageValues().lastBankAccount);
  if (m_pList) m_widths.Keep(*m_pList);
}

BookingsViewSettings CBuchenDlg::Settings() const {
  // The order must match the fields of `BookingsViewSettings`. All six values are `int`, so the
  // compiler would not notice two swapped ones.
  return {m_nUsesVat, m_nCostColumn, m_nShowDocument, m_nShortDate, m_nShowText, m_nShowNet};
}

bool CBuchenDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  SetBarButtonMenu(ui::kCmdEditMenu, kMenuBookingsEdit);
  SetBarButtonMenu(ui::kCmdPrintOutput, ui::kMenuListOutput);
  SetBarButtonMenu(ui::kCmdListViewMenu, kMenuBookingsView);

  SetCaptionArrows(kIdPeriodHeader, true);
  // The cast gives null when the control is absent or of another type, and the header then goes
  // without a symbol. This sets only the bitmap; `UpdateAccountHeader` picks the symbol within it.
  if (auto* account = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdAccountHeader)))
    account->m_nSymbolBitmap = kAccountSymbolsBitmap;

  const controls::PageList parts =
      controls::SetUpPageList(this, kIdBookingsList, kIdTotalsPanel, kMenuBookingsList);
  m_pList = parts.list;
  m_pTotals = parts.band;
  // Same-day bookings keep their entry order under a date sort.
  m_pList->m_bTieBreak = true;
  m_pList->m_nCopyCommand = kCmdCopyBookings;
  m_pList->m_nPasteCommand = kCmdPasteBookings;
  m_pList->SetKeyCommand(controls::kVkReturn, ui::kCmdEditBookings);
  m_pList->SetKeyCommand(controls::kVkDelete, ui::kCmdDeleteBookings);
  // Posting lets the list finish its own mouse handling before the command runs. A double click
  // shows the booking, whereas Return edits it.
  connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this,
          [this](int, int) { ui::PostCommand(this, ui::kCmdShowBooking); });
  // The list may have taken the template item's place after the layout was
  // recorded; record it again so the list scales with the page.
  RecordLayout(TemplateId());

  std::string bottom;
  foundation::FormatTranslatedString(bottom, kIdsAllAmountsIn, foundation::GetGlobalCurrency());
  if (m_nMode == kModeCashBook) {
    // Only the cash book mentions the lock, and an empty start date leaves the currency text
    // alone.
    const foundation::CDate lockStart = data::GetSettingYmdDate(data::kOptCashLockStart);
    if (!lockStart.IsEmpty()) {
      std::string lock;
      foundation::FormatTranslatedString(lock, kIdsCashLockActiveFrom, lockStart.Format());
      bottom += ".   " + lock;
    }
  }
  SetItemText(*this, kIdCurrencyLine, bottom);
  ShowItem(*this, kIdAccountHeader, m_nMode != kModeCashBook);

  // The account has to be settled first because both headers and the rebuild read it. The columns
  // must be set up before the rows are filled, and the balances come last.
  SelectPageAccount();
  UpdatePeriodHeader();
  UpdateAccountHeader();
  SetupColumns();
  RebuildList();
  UpdateBalancesAndTotals();
  // From here on the destructor stores the bank account and the column widths.
  m_bCreated = true;
  return true;
}

void CBuchenDlg::SelectPageAccount() {
  BookingsPageValues& values = GetBookingsPageValues();
  // The cash book has no remembered account and passes 0; the other two modes each have their own,
  // so changing one does not disturb the other.
  const int32_t remembered = m_nMode == kModeBankBook        ? values.lastBankAccount
                             : m_nMode == kModeOtherBookings ? values.lastOtherAccount
                                                             : 0;
  values.pageAccount = ChoosePageAccount(m_nMode, remembered);
  m_model.SetPageAccount(values.pageAccount);
}

void CBuchenDlg::SetupColumns() {
  // The model needs the settings before `ShownColumns` is asked, since the hidden columns follow
  // from them. Call this method again after a column setting changes, and rebuild the rows
  // afterwards.
  m_model.SetSettings(Settings());
  const auto& shown = m_model.ShownColumns();
  m_widths.Load(kBookingsListWidthsId, DefaultBookingColumnWidths(m_nShortDate != 0), shown);
  if (!m_pList) return;
  m_pList->SetColumnCount(static_cast<int>(shown.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    // Title and alignment go by the column's type, not its position. If `shown[2]` is 5, list
    // column 2 gets the title `kIdsColumnTitleBase + 5`.
    const int type = shown[i];
    m_pList->SetColumnById(static_cast<int>(i), kIdsColumnTitleBase + static_cast<unsigned>(type),
                           BookingColumnAlignment(type), i == 0 ? 2u : 0u);
  }
  // The receipt marker (a row's second image) is drawn in the document
  // column; with that column hidden no row carries it.
  m_pList->m_nSecondImageColumn = m_model.PositionOf(kColDocument);
  ApplyColumnWidths();
}

void CBuchenDlg::ApplyColumnWidths() {
  // The pointer carries no length, so the loaded widths must cover the column count set in
  // `SetupColumns`.
  if (m_pList) m_pList->SetColumnCharWidths(m_model.TextColumn(), m_widths.Shown().data());
}

// Account and period are handed to the model anew on each call, so callers need only change the
// shared values beforehand. Balances are not computed here; callers follow with
// `UpdateBalancesAndTotals`.
void CBuchenDlg::RebuildList() {
  if (!m_pList) return;
  m_model.SetPageAccount(GetBookingsPageValues().pageAccount);
  m_model.SetPeriod(foundation::GetSharedPeriod());
  // The flag stays down while the table's rows and the list's item count may disagree, and goes up
  // again once they match.
  m_pList->m_bUpdate = false;
  m_model.Rebuild(m_pList->Table());
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  m_pList->m_bUpdate = true;
}

bool CBuchenDlg::ListIsWhole() {
  if (!m_pList) return false;
  if (m_model.ListedWhole()) return true;
  // One attempt is made, not a loop: if the book still cannot be read whole, the caller gets
  // false.
  RebuildList();
  UpdateBalancesAndTotals();
  return m_model.ListedWhole();
}

void CBuchenDlg::UpdateBalancesAndTotals() {
  if (!m_pList) return;
  m_totals = m_model.UpdateBalances(m_pList->Table());
  controls::ShowTotals(m_pTotals, m_totals);
  // The balance cells were changed directly in the table, so the list has to be told to repaint.
  m_pList->viewport()->update();
}

int CBuchenDlg::SetRowTexts(const data::CBuchung& booking, int row) {
  if (!m_pList) return -1;
  const int result = m_model.SetRowTexts(m_pList->Table(), booking, row);
  // Only an appended row changes the count. Balances are left as they were, so the caller must
  // refresh them after a changed amount.
  if (row < 0) m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  return result;
}

// Takes one of two ways: a booking inside the period of a whole list gets a single new row,
// anything else leads to a full rebuild. Returns a negative row when there is no list or the
// booking is not found in it.
int CBuchenDlg::InsertBookingRow(const data::CBuchung& booking) {
  if (!m_pList) return -1;
  foundation::CPeriod& period = foundation::GetSharedPeriod();
  const bool inPeriod = period.Contains(booking.m_date);
  // A list left empty by a cut read gets no single row that would look
  // like the whole period: it is built anew.
  if (!inPeriod || !m_model.ListedWhole()) {
    if (!inPeriod) {
      foundation::CDate today;
      today.SetToday();
      // The period becomes the whole month of the booking. For 15.02.2024 it runs from 01.02.2024
      // to 29.02.2024; a booking without a date uses the current month.
      foundation::CDate from = booking.m_date.IsEmpty() ? today : booking.m_date;
      from.SetDay(1);
      foundation::CDate to = from;
      to.SetDay(from.GetDaysInMonth());
      period.m_dateFrom = from;
      period.m_dateTo = to;
      // The end stays open only if the month's last day is today. With a booking in June the
      // period keeps an open end on 30 June and gets a fixed end on other days.
      if (period.m_bEndFollowsToday) period.m_bOpenEnd = to.GetYmdValue() == today.GetYmdValue();
      UpdatePeriodHeader();
    }
    RebuildList();
    UpdateBalancesAndTotals();
    // The rebuild may have put the booking anywhere, so its row is looked up by record id.
    const int row =
        m_pList->Table().FindRowByItemData(static_cast<uint32_t>(booking.GetRecordId()));
    if (row >= 0) SelectOnly(row);
    return row;
  }
  const int position = m_model.FindInsertPosition(m_pList->Table(), booking);
  const int row = m_model.SetRowTexts(m_pList->Table(), booking, -1, position);
  // The list must know the larger count before the new row can be selected. The balances follow
  // because the new booking shifts the running balance of the rows after it.
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  if (row >= 0) SelectOnly(row);
  UpdateBalancesAndTotals();
  return row;
}

void CBuchenDlg::UpdatePeriodHeader() {
  const int32_t account = GetBookingsPageValues().pageAccount;
  SetItemText(*this, kIdPeriodHeader,
              "<h1>" + PageAccountName(account) + "    <link>" +
                  foundation::GetSharedPeriod().Format() + "</link>");
}

void CBuchenDlg::UpdateAccountHeader() {
  const int32_t account = GetBookingsPageValues().pageAccount;
  data::CAccountCache& cache = data::GetAccountCache();
  // An account missing from the cache gives a negative index; the header then shows the number
  // without a name, and symbol 0.
  const int index = cache.FindByNumber(account);
  const std::string name = index >= 0 ? cache.GetAt(index).name : std::string();
  SetItemText(*this, kIdAccountHeader,
              "<h1><link>" + data::FormatAccountNumber(account) + " " + name + "</link>");
  if (auto* header = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdAccountHeader))) {
    header->m_nSymbol = index >= 0 ? cache.GetAt(index).symbol : 0;
    header->update();
  }
}

void CBuchenDlg::SelectBookingLater(int32_t recordId) {
  // There is one slot only: a second call before the posted command has run replaces the first id.
  m_nRecordToSelect = recordId;
  ui::PostCommand(this, kCmdSelectBooking);
}

std::vector<uint32_t> CBuchenDlg::SelectedIds() const { return controls::SelectedIds(m_pList); }

int CBuchenDlg::FirstSelectedRow() const { return controls::FirstSelectedRow(m_pList); }

void CBuchenDlg::SelectOnly(int row) { controls::SelectOnly(m_pList, row); }

void CBuchenDlg::AfterPeriodChange() {
  UpdatePeriodHeader();
  RebuildList();
  UpdateBalancesAndTotals();
}

void CBuchenDlg::OnPeriodStepped() { AfterPeriodChange(); }

// Rereads the account's name and symbol as well as the rows, but keeps the chosen page account and
// the column settings.
bool CBuchenDlg::RefreshFromBook() {
  UpdateAccountHeader();
  AfterPeriodChange();
  return true;
}

void CBuchenDlg::OnChoosePeriod() {
  if (foundation::GetSharedPeriod().EditInDialog(this)) AfterPeriodChange();
}

void CBuchenDlg::OnPeriodHeaderClicked() {
  if (ChangePeriodByCaption(kIdPeriodHeader, foundation::GetSharedPeriod(), 3)) AfterPeriodChange();
}

// Menu choices count from 1, so 0 can mean that nothing is preselected. With accounts 4000, 4400
// and 8000 and 4400 current, `choice` starts at 2; picking the last entry makes it 3 and returns
// `numbers[2]`, 8000. `account` is untouched unless the result is true.
bool CBuchenDlg::ChooseOtherAccountFromMenu(int32_t& account, const QPoint& point) {
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  data::CAccountCache& cache = data::GetAccountCache();
  ui::CPopupMenuBuilder menu;
  std::vector<int32_t> numbers;
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    // The cash account is left out by its number, whatever its kind.
    if (entry.number == cash || entry.kind == data::kKindFinance) continue;
    numbers.push_back(entry.number);
    menu.AddTextItem(data::FormatAccountNumber(entry.number) + " " + entry.name, entry.symbol,
                     static_cast<unsigned>(numbers.size()));
  }
  if (numbers.empty()) return false;
  unsigned choice = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == account) choice = static_cast<unsigned>(i + 1);
  }
  if (!menu.TrackForChoice(choice, this, false, kAccountSymbolsBitmap, point.x(), point.y()))
    return false;
  // Keeps the index below in range; a choice of 0 would otherwise wrap around in the subtraction.
  if (choice < 1 || choice > numbers.size()) return false;
  account = numbers[choice - 1];
  return true;
}

void CBuchenDlg::OnAccountHeaderClicked() {
  // The cash book's account is fixed, and its header is hidden in `OnInitDialog` to match.
  if (m_nMode == kModeCashBook) return;
  BookingsPageValues& values = GetBookingsPageValues();
  auto* header = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdAccountHeader));
  const QPoint point = header ? header->GetMenuPoint(0, false) : mapToGlobal(QPoint(0, 0));
  // The choice is made on a copy, so cancelling leaves the page account as it was.
  int32_t chosen = values.pageAccount;
  if (m_nMode == kModeBankBook) {
    // The finance accounts but the cash account; more than 20 open the
    // pick-one-account dialog.
    if (!data::ChooseFinanceAccount(chosen, false, true, 0, point.x(), point.y())) return;
  } else if (!ChooseOtherAccountFromMenu(chosen, point)) {
    return;
  }
  // Must precede the updates below, which read the account from the shared values. The remembered
  // bank account set next is also what the destructor saves.
  values.pageAccount = chosen;
  if (m_nMode == kModeBankBook) values.lastBankAccount = values.pageAccount;
  if (m_nMode == kModeOtherBookings) values.lastOtherAccount = values.pageAccount;
  UpdateAccountHeader();
  RebuildList();
  UpdatePeriodHeader();
  UpdateBalancesAndTotals();
}

void CBuchenDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  painter.save();
  QRegion region(clip);
  // The list's area is cut out so that the background is not painted beneath it. `geometry()` is
  // relative to the list's parent, so this fits only while the list is a direct child of the page.
  if (m_pList) region -= QRegion(m_pList->geometry());
  painter.setClipRegion(region);
  CBasicDlg::PaintBackground(painter, clip);
  painter.restore();
}

bool CBuchenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdPeriodHeader:
      OnPeriodHeaderClicked();
      return true;
    case kIdAccountHeader:
      OnAccountHeaderClicked();
      return true;
    case kCmdNewBooking:
      OnNewBooking();
      return true;
    case ui::kCmdEditBookings:
      OnEditBookings();
      return true;
    case ui::kCmdShowBooking:
      OnShowBooking();
      return true;
    case ui::kCmdDeleteBookings:
      OnDeleteBookings();
      return true;
    case kCmdCopyBookings:
      OnCopyBookings();
      return true;
    case kCmdPasteBookings:
      OnPasteBookings();
      return true;
    case kCmdPrintReceipt:
      OnPrintReceipt();
      return true;
    case data::kReceiptProgramEndedCommand:
      OnReceiptReturned();
      return true;
    case ui::kCmdShowBookingDocument:
      OnShowDocument();
      return true;
    case ui::kCmdMarkBookings:
      OnMarkBookings();
      return true;
    case kCmdOpeningBalance:
      OnOpeningBalance();
      return true;
    case ui::kCmdChoosePeriod:
      OnChoosePeriod();
      return true;
    // One handler serves the four toggles and tells them apart by the id.
    case kCmdToggleDocumentColumn:
    case ui::kCmdToggleNetColumns:
    case kCmdToggleTextColumn:
    case kCmdToggleShortDate:
      OnToggleColumn(id);
      return true;
    case kCmdSelectBooking:
      OnSelectBooking();
      return true;
    default:
      // The bookings tools are asked before the base class, in the same order as in
      // `OnUpdateCommand`; keep the two alike so that a command is enabled and run by the same
      // place.
      if (HandleBookingsToolCommand(*this, id)) return true;
      return CBasicDlg::OnCommand(id);
  }
}

bool CBuchenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const int first = FirstSelectedRow();
  // Item data 0 marks a row that is no booking. Only the first selected row is tested, so a
  // selection that starts with such a row disables delete, copy and receipt even if bookings
  // follow.
  const bool bookingRow = first >= 0 && m_pList && m_pList->GetItemData(first) != 0;
  switch (cmd.m_nID) {
    // Showing, like editing, needs a selected row; without one it would do
    // nothing.
    case ui::kCmdShowBooking:
    case ui::kCmdEditBookings:
      cmd.Enable(first >= 0);
      return true;
    case ui::kCmdDeleteBookings:
    case kCmdCopyBookings:
    case kCmdPrintReceipt:
      cmd.Enable(bookingRow);
      return true;
    case kCmdPasteBookings:
      cmd.Enable(foundation::CopiedBookingIds().GetCount() > 0);
      return true;
    case ui::kCmdShowBookingDocument:
      // Depends on the receipt marker in the row, so the command is also disabled while the
      // document column is hidden.
      cmd.Enable(bookingRow && m_pList->Table().GetSecondImage(first) == kDocumentImage + 1);
      return true;
    case ui::kCmdMarkBookings: {
      cmd.Enable(first >= 0);
      // The check mark needs every selected row to have a colour other than white. With three rows
      // selected and one of them white, it is off; with none selected it is off too.
      bool all = first >= 0;
      for (int row = 0; m_pList && row < m_pList->GetItemCount(); ++row) {
        if (m_pList->IsRowSelected(row) && m_pList->Table().GetRowColor(row) == 0xFFFFFF)
          all = false;
      }
      cmd.SetCheck(all ? 1 : 0);
      return true;
    }
    case kCmdToggleDocumentColumn:
      cmd.Enable(true);
      cmd.SetCheck(m_nShowDocument != 0);
      return true;
    case ui::kCmdToggleNetColumns:
      // Without VAT the net columns can be neither switched nor shown as checked, though the
      // stored setting keeps its value.
      cmd.Enable(m_nUsesVat != 0);
      cmd.SetCheck(m_nUsesVat != 0 && m_nShowNet != 0);
      return true;
    case kCmdToggleTextColumn:
      cmd.Enable(true);
      cmd.SetCheck(m_nShowText != 0);
      return true;
    case kCmdToggleShortDate:
      cmd.Enable(true);
      cmd.SetCheck(m_nShortDate != 0);
      return true;
    case kCmdNewBooking:
    case ui::kCmdChoosePeriod:
      cmd.Enable(true);
      return true;
    default:
      if (UpdateBookingsToolCommand(*this, cmd)) return true;
      return CBasicDlg::OnUpdateCommand(cmd);
  }
}

}  // namespace bookings
