/*
 * Decides which bookings the journal lists and turns them into table rows, totals and titles.
 * Rebuild walks the stored bookings, passes each through Accepts and hands the accepted ones to
 * SetRowTexts, which appends plain values to a shared row store; CellText later makes a cell's
 * text from these values. The mode, period and columns must be set before Rebuild, as nothing here
 * refreshes the table when they change. Functions taking a column type and those taking a display
 * position are not interchangeable; PositionOf converts from type to position.
 */
#include "evaluations/core/journal_model.h"

#include <algorithm>
#include <iterator>

#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_filter.h"
#include "data/booking_list_entry.h"
#include "data/booking_selection.h"
#include "data/booking_text.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"
#include "ui/controls/core/value_row_source.h"

namespace evaluations {
namespace {

// Both arrays are indexed by column type, not by display position. A new type needs an entry in
// each, since a missing initializer would silently become 0.
constexpr int kDefaultWidths[kJournalColumnTypes] = {13, 7, 10, 10, 14, 10, 14, 14, 20};
constexpr int kAlignments[kJournalColumnTypes] = {0, 1, 2, 2, 1, 2, 1, 1, 0};
constexpr size_t kSearchTitleLength = 40;

bool IsAmountColumn(int type) {
  return type == kJournalColAmount || type == kJournalColNet || type == kJournalColVat;
}

}  // namespace

// Net and VAT come from `info`, which SetRowTexts computes beforehand; the rest is copied from the
// booking. A field added to JournalRowValues must be set here too, or a reused row would keep the
// value of an earlier booking.
void FillJournalRowValues(const data::CBuchung& booking, const data::CBuchungInfo& info,
                          JournalRowValues& row) {
  row.date = booking.m_date;
  row.documentNumber = booking.m_documentNumber;
  row.financeAccount = booking.m_financeAccount;
  row.bookingAccount = booking.m_bookingAccount;
  row.amount = booking.m_amount;
  row.vatRate = booking.m_vatRate;
  row.net = data::CountedNet(info);
  row.vat = data::CountedVat(info);
  row.text.assign(booking.m_text);
}

// Callers read and set the mode through the returned reference. CJournalModel does not consult it;
// its own mode has to be passed through SetMode.
int& JournalPageMode() {
  static int mode = kJournalModePeriod;
  return mode;
}

int JournalColumnAlignment(int type) {
  return type >= 0 && type < kJournalColumnTypes ? kAlignments[type] : 0;
}

unsigned JournalColumnSortType(int type) {
  if (type == kJournalColDate) return kJournalSortDate;
  if (type == kJournalColText) return kJournalSortText;
  return kJournalSortNumber;
}

std::vector<int> DefaultJournalColumnWidths() {
  return std::vector<int>(std::begin(kDefaultWidths), std::end(kDefaultWidths));
}

// With VAT but without net columns the types are 0, 1, 2, 3, 4, 5, 8. Without VAT, `showNet` has
// no effect and 5 drops out as well.
std::vector<int> ShownJournalColumns(bool usesVat, bool showNet) {
  std::vector<int> shown = {kJournalColDate, kJournalColDocument, kJournalColAccount,
                            kJournalColContra, kJournalColAmount};
  if (usesVat) shown.push_back(kJournalColVatRate);
  if (usesVat && showNet) {
    shown.push_back(kJournalColNet);
    shown.push_back(kJournalColVat);
  }
  shown.push_back(kJournalColText);
  return shown;
}

// Both bounds are inclusive and compared as year-month-day numbers. A booking without a date is
// refused even by a period without bounds.
bool JournalPeriodAccepts(const foundation::CPeriod& period, const foundation::CDate& date) {
  if (date.IsEmpty()) return false;
  const int ymd = date.GetYmdValue();
  if (!period.m_dateFrom.IsEmpty() && ymd < period.m_dateFrom.GetYmdValue()) return false;
  // Tested before the end date, so an end date still stored in an open period is ignored.
  if (period.m_bOpenEnd) return true;
  return period.m_dateTo.IsEmpty() || ymd <= period.m_dateTo.GetYmdValue();
}

// Takes the digits as they stand, so the cell must carry two decimals: "<red>-1.234,50" gives
// -123450, whereas "12,5" would give 125.
int64_t ParseJournalAmount(const std::string& cell) {
  bool negative = false;
  bool any = false;
  int64_t value = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '<') {
      const size_t end = cell.find('>', i);
      if (end == std::string::npos) return 0;
      // The loop's own increment then steps past the ">".
      i = end;
    } else if (c == ',' || c == '.' || c == ' ') {
      continue;
    } else if (c == '-' && !any && !negative) {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      // Leaves room for one more digit: up to this limit, value * 10 + 9 still fits into 64 bits.
      if (value > (INT64_MAX - 9) / 10) return 0;
      value = value * 10 + (c - '0');
      any = true;
    } else {
      return 0;
    }
  }
  return negative ? -value : value;
}

std::string CutSearchDescription(const std::string& text) {
  size_t pos = 0;
  size_t count = 0;
  // Advances by whole code points, so the cut never splits a UTF-8 sequence. A text of exactly 40
  // code points reaches its end here and is returned unchanged; one of 41 gets the dots.
  while (pos < text.size() && count < kSearchTitleLength) {
    char32_t cp = 0;
    pos += platform::DecodeUtf8At(text, pos, cp);
    ++count;
  }
  if (pos >= text.size()) return text;
  return text.substr(0, pos) + "...";
}

void CJournalModel::SetColumns(bool usesVat, bool showNet) {
  m_shownColumns = ShownJournalColumns(usesVat, showNet);
}

// Position and type differ once columns are hidden: without VAT the text column, type 8, stands at
// position 5.
int CJournalModel::PositionOf(int type) const {
  const auto it = std::find(m_shownColumns.begin(), m_shownColumns.end(), type);
  return it == m_shownColumns.end() ? -1 : static_cast<int>(it - m_shownColumns.begin());
}

// Search and selection are read from program-wide objects at the time of the call, and the model's
// period plays no part in them. An unknown mode is treated as the period.
bool CJournalModel::Accepts(const data::CBuchung& booking) const {
  switch (m_nMode) {
    case kJournalModeSearch:
      return data::GetBookingSearchFilter().Matches(booking);
    case kJournalModeSelection:
      return data::GetBookingSelection().Matches(booking);
    default:
      return JournalPeriodAccepts(m_period, booking.m_date);
  }
}

void CJournalModel::SetupTable(ui::CListDataTable& table) const {
  table.DeleteAllColumns();
  for (size_t i = 0; i < m_shownColumns.size(); ++i) table.AddColumn();
}

int CJournalModel::Rebuild(ui::CListDataTable& table) const {
  // Comparing the count is enough, because the possible column sets have 6, 7 or 9 columns. A
  // change to ShownJournalColumns that gives two sets the same size would break this.
  if (table.GetColumnCount() != static_cast<int>(m_shownColumns.size())) SetupTable(table);
  table.DeleteAllRows();
  // The rows' store is emptied and used again when only this table shows
  // it (its memory is warm); otherwise a fresh one takes its place.
  if (m_rows && table.CellSource() == m_rows.get() && m_rows.use_count() == 2)
    m_rows->Clear();
  else
    m_rows.reset();
  // Attaches the store even when no booking is accepted and SetRowTexts is never called.
  RowsOf(table);
  data::CBuchung booking;
  booking.MarkReadOnly();
  while (booking.ReadNext()) {
    if (Accepts(booking)) SetRowTexts(table, booking, -1);
  }
  // ReadNext also ends the loop when the walk breaks off, so completeness has to be asked
  // afterwards. The partial rows are dropped, and -1 keeps this apart from 0, a journal without
  // bookings.
  if (!data::WalkWasWhole(booking)) {
    table.DeleteAllRows();
    return -1;
  }
  return table.GetRowCount();
}

// A store is bound to the columns it was made for, so a change of columns calls for a new one. A
// table still holding the old store keeps it alive through its shared pointer.
JournalRowStore& CJournalModel::RowsOf(ui::CListDataTable& table) const {
  if (!m_rows || m_rows->ShownColumns() != m_shownColumns)
    m_rows = std::make_shared<JournalRowStore>(m_shownColumns, &CJournalModel::CellText,
                                               kJournalColDate, &JournalRowValues::date);
  ui::AttachCellSource(table, m_rows);
  return *m_rows;
}

// Appends a fresh set of values to the store in both cases. For an existing row the table is then
// pointed at the new index, and the old values are not removed here.
int CJournalModel::SetRowTexts(ui::CListDataTable& table, const data::CBuchung& booking,
                               int row) const {
  data::CBuchungInfo info;
  data::FillBuchungAmounts(data::AmountFieldsOf(booking), 0, info);
  int symbol = -1;
  if (booking.m_bookingAccount != 0) {
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByNumber(booking.m_bookingAccount);
    if (index >= 0) symbol = cache.GetAt(index).symbol;
  }
  uint32_t index = 0;
  FillJournalRowValues(booking, info, RowsOf(table).Append(index));
  const uint32_t id = static_cast<uint32_t>(booking.GetRecordId());
  if (row < 0) {
    row = table.AddSourceRow(index, symbol, id, -1);
    if (row < 0) return -1;
  } else {
    // The table counts images from 1 here, with 0 for none, so the symbol is shifted: -1 becomes 0
    // and 3 becomes 4. AddSourceRow above takes the unshifted symbol.
    table.SetRowImage(row, static_cast<uint32_t>(symbol + 1));
    if (!table.SetSourceRow(row, index)) return -1;
  }
  table.SetSecondImage(
      row, booking.m_documentName.empty() ? 0u : static_cast<uint32_t>(kJournalDocumentImage + 1));
  table.SetItemData64(row, id);
  table.SetRowColor(row, foundation::GetMarkerColor(booking.m_marking));
  return row;
}

// Works on the stored values alone, without the booking. Zero document numbers, rates, net and VAT
// amounts give an empty cell, while a zero booking amount is still written and turns the text
// green.
std::string CJournalModel::CellText(int type, const JournalRowValues& row) {
  switch (type) {
    case kJournalColDate:
      return row.date.Format();
    case kJournalColDocument:
      return row.documentNumber != 0 ? std::to_string(row.documentNumber) + " " : "";
    case kJournalColAccount:
      return data::FormatAccountNumber(row.financeAccount);
    case kJournalColContra:
      return row.bookingAccount >= 1 ? data::FormatAccountNumber(row.bookingAccount) : "";
    case kJournalColAmount:
      return foundation::FormatAmountGroupedRedIfNegative(row.amount);
    case kJournalColVatRate:
      return row.vatRate != 0 ? foundation::FormatAmountCompact(row.vatRate) + "%" : "";
    case kJournalColNet:
      return row.net != 0 ? foundation::FormatAmountGroupedRedIfNegative(row.net) : "";
    case kJournalColVat:
      return row.vat != 0 ? foundation::FormatAmountGroupedRedIfNegative(row.vat) : "";
    case kJournalColText: {
      const std::string text = data::GetDisplayText(row.text);
      return row.amount == 0 ? "<green>" + text : text;
    }
    default:
      return "";
  }
}

std::vector<std::string> CJournalModel::Totals(int rowCount, int selectedCount,
                                               const std::function<int64_t(int, bool)>& sum) const {
  // A single selected row doesn't count as a selection: of 50 rows with one selected the line
  // shows 50, with three selected it shows 3.
  const bool selectedOnly = selectedCount >= 2;
  const int count = selectedOnly ? selectedCount : rowCount;
  std::vector<std::string> totals(m_shownColumns.size());
  for (size_t position = 0; position < m_shownColumns.size(); ++position) {
    const int type = m_shownColumns[position];
    // Amounts are summed only for search and selection; in period mode these cells stay empty.
    // `sum` expects the display position, not the column type.
    if (IsAmountColumn(type) && m_nMode != kJournalModePeriod && sum) {
      totals[position] = foundation::FormatAmountGroupedRedIfNegative(
          sum(static_cast<int>(position), selectedOnly));
    } else if (type == kJournalColText) {
      foundation::FormatTranslatedString(
          totals[position], rowCount == 1 ? kIdsJournalOneBooking : kIdsJournalBookings, count);
    }
  }
  return totals;
}

std::vector<std::string> CJournalModel::NotReadTotals() const {
  std::vector<std::string> totals(m_shownColumns.size());
  const int text = PositionOf(kJournalColText);
  if (text >= 0)
    totals[static_cast<size_t>(text)] =
        foundation::ConstructTranslatedString(data::kBookNotReadNote);
  return totals;
}

// The period and search headers carry a link, the selection header only its title.
std::string CJournalModel::HeaderMarkup() const {
  switch (m_nMode) {
    case kJournalModeSearch:
      return "<h1>" + data::GetBookingSearchFilter().Describe() + "   <link>" +
             foundation::ConstructTranslatedString(kIdsJournalNewSearch) + "</link>";
    case kJournalModeSelection:
      return "<h1>" + data::GetBookingSelection().m_title;
    default:
      return "<h1>" + foundation::ConstructTranslatedString(kIdsJournalTitle) + "   <link>" +
             m_period.Format() + "</link>";
  }
}

// Only the search description is shortened; the selection title and the period are printed in
// full.
std::string CJournalModel::PrintTitle(const std::string& bookTitle) const {
  switch (m_nMode) {
    case kJournalModeSearch:
      return CutSearchDescription(data::GetBookingSearchFilter().Describe()) + "   (" + bookTitle +
             ")";
    case kJournalModeSelection:
      return data::GetBookingSelection().m_title + "   (" + bookTitle + ")";
    default: {
      std::string title;
      foundation::FormatTranslatedString(title, kIdsJournalPrintTitle, m_period.Format(),
                                         bookTitle);
      return title;
    }
  }
}

}  // namespace evaluations
