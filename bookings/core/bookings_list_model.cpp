/*
 * Decides which bookings of the page account fall into the period and turns them into list rows,
 * balances and totals. SetSettings must come first, because the shown columns steer the rest.
 * Rebuild then walks the records once, adds earlier bookings to the carried balance and hands the
 * others to SetRowTexts, which stores typed values in a row store shared with the table. SortRows
 * fixes the display order, and UpdateBalances, called by the owner afterwards, runs the balance
 * along that order. Cell texts come from FormatCell, amounts from BookingCellAmount, so what is
 * shown and what is summed rest on the same figures.
 */
#include "bookings/core/bookings_list_model.h"

#include <algorithm>
#include <new>

#include "bookings/core/opening_balance.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/booking_text.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/program_settings.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"
#include "ui/controls/core/value_row_source.h"

namespace bookings {
namespace {

// Both tables are indexed by BookingColumnType, so a new or moved column type needs its entry at
// the same place here. The first width is replaced in DefaultBookingColumnWidths, depending on the
// date format.
constexpr int kDefaultWidths[kBookingColumnTypes] = {13, 7, 10, 10, 6, 8, 8, 10, 10, 10, 5, 6, 12};
constexpr int kAlignments[kBookingColumnTypes] = {0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 0};

// An empty date gives 0, which is below every real yyyymmdd value and doubles as "no limit" for
// the start of the period in Rebuild.
int YmdOf(const foundation::CDate& date) { return date.IsEmpty() ? 0 : date.GetYmdValue(); }

// Only an opening tag is put in front. ParseAmountCell skips tags, so a grey amount still reads as
// the same number.
std::string Gray(const std::string& text) { return "<gray>" + text; }

// The columns that get a sum in the totals line; each needs a case in BookingCellAmount. The VAT
// rate and the running balance are numbers too, but adding them up over the rows would mean
// nothing.
bool IsAmountColumn(int type) {
  return type == kColIncome || type == kColExpense || type == kColOutputVat ||
         type == kColInputVat || type == kColIncomeNet || type == kColExpenseNet;
}

// Makes a cell's text from the row's values alone. It takes shortDate as an argument instead of
// reading the settings, so a row store can keep the date format it was made with.
std::string FormatCell(int type, const BookingRowValues& row, bool shortDate) {
  const int64_t amount = BookingCellAmount(type, row);
  switch (type) {
    case kColDate:
      return shortDate ? row.date.FormatDayMonth() : row.date.Format();
    case kColDocument:
      return row.documentNumber != 0 ? std::to_string(row.documentNumber) + " " : "";
    // A booking of 0 shows no amount, only its text in green.
    case kColIncome:
    case kColExpense:
    case kColIncomeNet:
    case kColExpenseNet:
      return amount != 0 ? foundation::FormatAmountGroupedRedIfNegative(amount) : "";
    // A rate of 0 or below leaves the cell empty instead of showing 0%.
    case kColVatRate: {
      if (row.vatRate <= 0) return "";
      const std::string rate = foundation::FormatAmountCompact(row.vatRate);
      return (row.taxFreeEu ? Gray(rate) : rate) + "%";
    }
    // The amount is already settled by BookingCellAmount, including which of the two columns it
    // belongs to; here only the colour differs, grey marking tax-free EU bookings.
    case kColOutputVat:
    case kColInputVat:
      if (amount == 0) return "";
      return row.taxFreeEu ? Gray(foundation::FormatAmountGrouped(amount))
                           : foundation::FormatAmountGroupedRedIfNegative(amount);
    // Until UpdateBalances has reached the row the cell stays empty, so a balance not yet worked
    // out cannot be taken for a balance of 0.
    case kColBalance:
      return row.hasBalance ? foundation::FormatAmountGroupedRedIfNegative(row.balance) : "";
    case kColAccount:
      return row.bookingAccount > 0 ? data::FormatAccountNumber(row.bookingAccount) : "";
    case kColText: {
      const std::string text = data::GetDisplayText(row.text);
      return row.gross == 0 ? "<green>" + text : text;
    }
    default:
      return "";
  }
}

}  // namespace

// Gross, net and VAT are negative for an expense, and the expense columns turn the sign round: a
// gross of -4000 shows as 4000 under expense and 0 under income. Widening to 64 bits before
// negating keeps the lowest 32-bit value from overflowing.
int64_t BookingCellAmount(int type, const BookingRowValues& row) {
  const bool income = row.kind == 1;
  const bool expense = row.kind == 2;
  switch (type) {
    case kColIncome:
      return income ? row.gross : 0;
    case kColExpense:
      return expense ? -int64_t{row.gross} : 0;
    case kColOutputVat:
    case kColInputVat:
      // This test comes before the private ones and does not look at the column, so both VAT
      // columns get the same amount and cancel each other out.
      if (row.taxFreeEu) return expense ? -int64_t{row.vat} : row.vat;
      // Owed as output VAT, as the VAT report counts it; another private
      // booking (a deposit with VAT, its reversal) owes none and the VAT
      // report leaves it out.
      if (row.owesOutputVat) return type == kColOutputVat ? -int64_t{row.vat} : 0;
      if (row.isPrivate) return 0;
      if (type == kColOutputVat) return income ? row.vat : 0;
      return expense ? -int64_t{row.vat} : 0;
    case kColIncomeNet:
      return income ? row.net : 0;
    case kColExpenseNet:
      return expense ? -int64_t{row.net} : 0;
    default:
      return 0;
  }
}

// A type outside the table counts as left-aligned instead of reading past the array.
int BookingColumnAlignment(int type) {
  return type >= 0 && type < kBookingColumnTypes ? kAlignments[type] : 0;
}

std::vector<int> DefaultBookingColumnWidths(bool shortDate) {
  std::vector<int> widths(std::begin(kDefaultWidths), std::end(kDefaultWidths));
  widths[kColDate] = shortDate ? 8 : 13;
  return widths;
}

// Types without a case stay on, so date, income, expense, balance and account are shown under any
// settings. UpdateBalances relies on the income column being there. Walking the types in ascending
// order also keeps the date at position 0, where the totals line puts its label.
std::vector<int> ShownBookingColumns(const BookingsViewSettings& s) {
  std::vector<int> shown;
  for (int type = 0; type < kBookingColumnTypes; ++type) {
    bool on = true;
    switch (type) {
      case kColDocument:
        on = s.showDocument != 0;
        break;
      case kColVatRate:
      case kColOutputVat:
      case kColInputVat:
        on = s.usesVat != 0;
        break;
      case kColIncomeNet:
      case kColExpenseNet:
        // The net columns need both switches: without VAT they stay hidden even when showNet is
        // set.
        on = s.usesVat != 0 && s.showNet != 0;
        break;
      case kColCost:
        on = s.costColumn != 0;
        break;
      case kColText:
        on = s.showText != 0;
        break;
      default:
        break;
    }
    if (on) shown.push_back(type);
  }
  return shown;
}

// Number 12, an expense on 5 March 2024, gives 12 in the upper half, bit 31 set and 20240305 below
// it. Casting the number to 32 unsigned bits first stops a negative one from spreading its sign.
// FindInsertPosition and SortRows take the key apart again, so a change of layout must be made in
// all three.
uint64_t MakeBookingSortKey(int32_t documentNumber, bool expense, const foundation::CDate& date) {
  const uint64_t number = static_cast<uint32_t>(documentNumber);
  const uint64_t ymd = static_cast<uint32_t>(YmdOf(date)) & 0x7FFFFFFFu;
  return (number << 32) | (expense ? (1ull << 31) : 0) | ymd;
}

// "<red>-1.234,56" skips the tag, notes the minus, passes over both separators and returns
// -123456. The separators are dropped, not interpreted, so the text must carry its cents: "12"
// reads as 12 cents.
int64_t ParseAmountCell(const std::string& cell) {
  bool negative = false;
  bool any = false;
  int64_t value = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '<') {
      const size_t end = cell.find('>', i);
      // A tag that never closes makes the whole cell unreadable, hence 0.
      if (end == std::string::npos) return 0;
      i = end;
    } else if (c == ',' || c == '.' || c == ' ') {
      continue;
    } else if (c == '-' && !any && !negative) {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      // Checked before multiplying, so that ten times the value plus a digit of up to 9 still
      // fits. A longer number gives 0 instead of overflowing.
      if (value > (INT64_MAX - 9) / 10) return 0;
      value = value * 10 + (c - '0');
      any = true;
    } else {
      return 0;
    }
  }
  return negative ? -value : value;
}

// The column list is worked out here once and kept. A table filled earlier is not touched, so
// Rebuild has to follow before the new columns show.
void CBookingsListModel::SetSettings(const BookingsViewSettings& settings) {
  m_settings = settings;
  m_shownColumns = ShownBookingColumns(settings);
}

int CBookingsListModel::PositionOf(int type) const {
  const auto it = std::find(m_shownColumns.begin(), m_shownColumns.end(), type);
  return it == m_shownColumns.end() ? -1 : static_cast<int>(it - m_shownColumns.begin());
}

// The columns are added without a type; what a position means is known only through
// m_shownColumns.
void CBookingsListModel::SetupTable(ui::CListDataTable& table) const {
  table.DeleteAllColumns();
  for (size_t i = 0; i < m_shownColumns.size(); ++i) table.AddColumn();
}

foundation::CDate CBookingsListModel::DayBeforePeriod() const {
  foundation::CDate day = m_period.m_dateFrom;
  if (!day.IsEmpty()) day.AddDays(-1);
  return day;
}

// The order matters: the table is emptied before the row store is reused, the carried balance is
// complete only after the walk, and its cell is written after sorting. The running balances are
// still missing on return, so UpdateBalances has to follow.
bool CBookingsListModel::Rebuild(ui::CListDataTable& table) {
  // Comparing the count is enough, since the table's columns have no type. When the types change
  // but the count does not, RowsOf notices and makes a new store.
  if (table.GetColumnCount() != static_cast<int>(m_shownColumns.size())) SetupTable(table);
  data::CAccountCache& cache = data::GetAccountCache();
  m_nCarriedBalance = cache.FindByNumber(m_nPageAccount) >= 0
                          ? cache.GetByNumber(m_nPageAccount).openingBalance
                          : 0;

  table.DeleteAllRows();
  // The rows' store is emptied and used again when only this table shows
  // it (its memory is warm); otherwise a fresh one takes its place.
  if (m_rows && table.CellSource() == m_rows.get() && m_rows.use_count() == 2)
    m_rows->Clear();
  else
    m_rows.reset();
  RowsOf(table);
  // The row for the carried balance comes first and has texts of its own, not values from the
  // store. FindInsertPosition and UpdateBalances count on it being row 0.
  table.AddRow("", -1, 0, 0, -1);
  const int text = TextColumn();
  if (text >= 0) {
    const std::string day = DayBeforePeriod().Format();
    std::string carried;
    // If the sentence cannot be formatted, the bare date still tells what the row stands for.
    if (!foundation::FormatTranslatedString(carried, kIdsCarriedBalance, day)) carried = day;
    table.SetCellText(0, text, carried.c_str());
  }

  // Starts at today and is offered each dated booking of the account, even one outside the period.
  // One day is taken off after the walk, so it ends up before the earliest date kept.
  m_openingBalanceDate.SetToday();
  const int from = YmdOf(m_period.m_dateFrom);
  const int to = YmdOf(m_period.m_dateTo);
  const bool openEnd = m_period.m_bOpenEnd != 0;
  data::CBuchung booking;
  booking.MarkReadOnly();
  data::CBuchungInfo info;
  while (booking.ReadNext()) {
    // The page account may stand on either side of a booking; the amounts are later worked out as
    // seen from that account.
    if (booking.m_financeAccount != m_nPageAccount && booking.m_bookingAccount != m_nPageAccount)
      continue;
    if (booking.m_date.IsEmpty()) continue;
    const int ymd = booking.m_date.GetYmdValue();
    TakeEarlierBookingDate(m_openingBalanceDate, booking.m_date);
    // With a start of 1 March, a booking of 28 February only adds its signed gross to the carried
    // balance and gets no row. Without a start nothing is carried and such bookings are listed.
    if (from != 0 && ymd < from) {
      info.Reset();
      data::FillBuchungInfo(booking, m_nPageAccount, info);
      m_nCarriedBalance += info.gross;
    } else if (openEnd || ymd <= to) {
      SetRowTexts(table, booking, -1);
    }
  }
  // The loop also ends when reading fails, so only this check tells a complete walk from a broken
  // one. UpdateBalances reads the flag as well and then shows a note instead of totals.
  m_bListedWhole = data::WalkWasWhole(booking);
  if (!m_bListedWhole) {
    table.DeleteAllRows();
    m_nCarriedBalance = 0;
    m_openingBalanceDate = foundation::CDate();
    return false;
  }
  m_openingBalanceDate.AddDays(-1);
  SortRows(table);
  const int balance = BalanceColumn();
  if (balance >= 0)
    table.SetCellText(0, balance,
                      foundation::FormatAmountGroupedRedIfNegative(m_nCarriedBalance).c_str());
  return true;
}

// The store's formatter captures the date format and the store knows its columns, so a change of
// either needs a new store. Row indexes given out by the old store do not carry over, which is why
// the rows must be rebuilt after such a change.
BookingRowStore& CBookingsListModel::RowsOf(ui::CListDataTable& table) const {
  const bool shortDate = m_settings.shortDate != 0;
  if (!m_rows || m_rows->ShownColumns() != m_shownColumns || m_bRowsShortDate != shortDate) {
    m_rows = std::make_shared<BookingRowStore>(
        m_shownColumns,
        [shortDate](int type, const BookingRowValues& row) {
          return FormatCell(type, row, shortDate);
        },
        shortDate ? -1 : kColDate, &BookingRowValues::date);
    m_bRowsShortDate = shortDate;
  }
  ui::AttachCellSource(table, m_rows);
  return *m_rows;
}

// Every field is set, the balance ones included, so nothing from an earlier booking can remain.
// Net and VAT go through the data helpers instead of being copied from the info. The caller may
// pass null for symbol.
void CBookingsListModel::FillRowValues(const data::CBuchung& booking, int* symbol,
                                       BookingRowValues& row) const {
  data::CBuchungInfo info;
  data::FillBuchungAmounts(data::AmountFieldsOf(booking), m_nPageAccount, info);
  if (symbol) *symbol = info.symbol;
  row.date = booking.m_date;
  row.documentNumber = booking.m_documentNumber;
  row.vatRate = booking.m_vatRate;
  row.bookingAccount = info.bookingAccount;
  row.gross = info.gross;
  row.net = data::CountedNet(info);
  row.vat = data::CountedVat(info);
  row.kind = info.kind;
  row.taxFreeEu = info.taxFreeEu != 0;
  row.owesOutputVat = data::OwesOutputVat(info);
  row.isPrivate = info.isPrivate != 0;
  row.hasBalance = false;
  row.balance = 0;
  row.text.assign(booking.m_text);
}

std::string CBookingsListModel::CellText(int type, const BookingRowValues& row) const {
  return FormatCell(type, row, m_settings.shortDate != 0);
}

// Rewriting an existing row also appends fresh values and points the row at them. Its balance is
// therefore blank until UpdateBalances runs, and a changed date or number needs SortRows to move
// the row. Returns -1 when the table does not take the row.
int CBookingsListModel::SetRowTexts(ui::CListDataTable& table, const data::CBuchung& booking,
                                    int row, int insertAt) const {
  int symbol = -1;
  uint32_t index = 0;
  BookingRowValues& values = RowsOf(table).Append(index);
  FillRowValues(booking, &symbol, values);
  const bool expense = values.kind == 2;
  const uint32_t id = static_cast<uint32_t>(booking.GetRecordId());
  if (row < 0) {
    row = table.AddSourceRow(index, symbol, id, insertAt);
    if (row < 0) return -1;
  } else {
    // The table's images are passed one higher than the image number, so 0 means no image; a
    // symbol left at -1 comes out as just that.
    table.SetRowImage(row, static_cast<uint32_t>(symbol + 1));
    table.SetItemData64(row, id);
    if (!table.SetSourceRow(row, index)) return -1;
  }
  if (PositionOf(kColDocument) >= 0)
    table.SetSecondImage(row, booking.m_documentName.empty() ? 0 : kDocumentImage + 1);
  table.SetSortValue(row, MakeBookingSortKey(booking.m_documentNumber, expense, booking.m_date));
  table.SetRowColor(row, foundation::GetMarkerColor(booking.m_marking));
  return row;
}

// Expects rows already ordered by date. With rows numbered 5 and 9 on the booking's day, number 7
// goes before the 9. Without a number, or with the document column hidden, it goes behind all rows
// of its day.
int CBookingsListModel::FindInsertPosition(const ui::CListDataTable& table,
                                           const data::CBuchung& booking) const {
  const int ymd = YmdOf(booking.m_date);
  const bool byNumber = m_settings.showDocument != 0 && booking.m_documentNumber > 0;
  const int rows = table.GetRowCount();
  // Starts at 1 so that nothing is ever inserted above the carried balance.
  for (int row = 1; row < rows; ++row) {
    const uint64_t key = table.GetSortValue(row);
    // The mask drops the expense bit as well, so income and expense of one day compare as equal
    // dates.
    const int rowYmd = static_cast<int>(key & 0x7FFFFFFFu);
    if (rowYmd > ymd) return row;
    const uint32_t number = static_cast<uint32_t>(key >> 32);
    if (rowYmd == ymd && byNumber && number != 0 &&
        number > static_cast<uint32_t>(booking.m_documentNumber))
      return row;
  }
  return rows;
}

// Undated bookings get no row in Rebuild, so a row 0 whose sort value holds no date stays in front
// of them all.
void CBookingsListModel::SortRows(ui::CListDataTable& table) const {
  const int rows = table.GetRowCount();
  if (rows < 2) return;
  // The rules of the list order are not transitive between numbered and
  // unnumbered rows of one date, so the order is built explicitly: by date,
  // then within a date the numbered rows by number and the others by record
  // id, the two runs merged by record id. The result is a total order that
  // keeps every pairwise rule within each kind.
  // The sort key packed into two words compared as one number: date, then
  // numbered before unnumbered, number, record id; the data row last.
  struct Key {
    uint64_t high;  // ymd << 32 | unnumbered
    uint64_t low;   // number << 32 | id
    int dataRow;
    uint32_t Ymd() const { return static_cast<uint32_t>(high >> 32); }
    uint32_t Number() const { return static_cast<uint32_t>(low >> 32); }
    uint32_t Id() const { return static_cast<uint32_t>(low); }
  };
  std::vector<Key> keys;
  try {
    // Reserving everything up front means the later push_back calls cannot run out of memory
    // half-way; on failure the rows simply keep their present order.
    keys.reserve(static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int row = 0; row < rows; ++row) {
    const uint64_t key = table.GetSortValue(row);
    const uint64_t ymd = key & 0x7FFFFFFFu;
    const uint64_t number = key >> 32;
    const uint64_t id = static_cast<uint32_t>(table.GetItemData64(row));
    // The 1 in the lowest bit of the first word puts unnumbered rows behind the numbered ones of
    // the same date, which gives the merge below its two runs.
    keys.push_back({ymd << 32 | (number == 0 ? 1u : 0u), number << 32 | id, table.GetDataRow(row)});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.dataRow < b.dataRow;
  });
  std::vector<uint32_t> merged;
  try {
    merged.reserve(keys.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  size_t i = 0;
  while (i < keys.size()) {
    size_t end = i;
    while (end < keys.size() && keys[end].Ymd() == keys[i].Ymd()) ++end;
    size_t split = i;
    while (split < end && keys[split].Number() != 0) ++split;
    size_t a = i, b = split;
    // Only the heads of the runs are compared, so neither loses its own order. Number 5 with id 30
    // and number 7 with id 10, merged with an unnumbered id 20, give id 20, number 5, number 7:
    // the 7 has to wait behind the 5 despite its low id.
    while (a < split || b < end) {
      if (b >= end || (a < split && keys[a].Id() < keys[b].Id())) {
        merged.push_back(static_cast<uint32_t>(keys[a++].dataRow));
      } else {
        merged.push_back(static_cast<uint32_t>(keys[b++].dataRow));
      }
    }
    i = end;
  }
  // The list holds data rows, not display positions, and names each row exactly once.
  table.SetVisibleOrder(merged);
}

// Must run after the rows are in their final order and again after any row is added, changed or
// moved, since each balance builds on the one above.
std::vector<std::string> CBookingsListModel::UpdateBalances(ui::CListDataTable& table) const {
  if (!m_bListedWhole) {
    // A list the book could not give says so where its figures stand,
    // rather than summing to nothing like an empty month.
    std::vector<std::string> totals(m_shownColumns.size());
    const int text = TextColumn();
    if (!totals.empty())
      totals[static_cast<size_t>(text >= 0 ? text : 0)] =
          foundation::ConstructTranslatedString(data::kBookNotReadNote);
    return totals;
  }
  const int balanceColumn = BalanceColumn();
  const int incomeColumn = PositionOf(kColIncome);
  const int expenseColumn = PositionOf(kColExpense);
  const int rows = table.GetRowCount();
  // The values may be used only while the table really shows this model's store; otherwise the row
  // indexes belong to something else and the cell texts are parsed.
  BookingRowStore* store = table.CellSource() == m_rows.get() ? m_rows.get() : nullptr;
  // The values of a row's booking, or null for a row with texts of its own.
  auto valuesOf = [&](int row) -> BookingRowValues* {
    const uint32_t index = table.GetSourceRow(row);
    return store && store->Holds(index) ? &store->At(index) : nullptr;
  };
  // What the cell of `position` reads as: the values' amount or the text's.
  auto amountOf = [&](int row, int position, const BookingRowValues* values) -> int64_t {
    if (position < 0) return 0;
    if (values) return BookingCellAmount(m_shownColumns[static_cast<size_t>(position)], *values);
    return ParseAmountCell(table.CellTextRef(row, position));
  };

  // The amount columns' sums and the running balance in one pass over the
  // rows, so each row's values are fetched once.
  std::vector<size_t> amountPositions;
  // Position 0 is left out because its total cell holds the label.
  for (size_t position = 1; position < m_shownColumns.size(); ++position)
    if (m_shownColumns[position] != kColBalance && IsAmountColumn(m_shownColumns[position]))
      amountPositions.push_back(position);
  std::vector<int64_t> sums(m_shownColumns.size(), 0);
  auto addToSums = [&](int row, const BookingRowValues* values) {
    for (const size_t position : amountPositions)
      sums[position] += amountOf(row, static_cast<int>(position), values);
  };

  int64_t balance = 0;
  if (rows > 0) addToSums(0, valuesOf(0));
  // Rebuild wrote the carried balance into row 0 as text, so it is read back from there; without a
  // balance column the member serves instead.
  if (rows > 0 && balanceColumn >= 0)
    balance = ParseAmountCell(table.CellTextRef(0, balanceColumn));
  if (rows > 0 && balanceColumn < 0) balance = m_nCarriedBalance;
  for (int row = 1; row < rows; ++row) {
    BookingRowValues* values = valuesOf(row);
    addToSums(row, values);
    const int64_t in = amountOf(row, incomeColumn, values);
    // A row with values counts as income when the amount is not 0, a row with texts as soon as the
    // cell is filled. From 10000 carried, an income of 2500 gives 12500, and an expense shown as
    // 4000 is subtracted to give 8500.
    if (values ? in != 0 : !table.CellTextRef(row, incomeColumn).empty()) {
      balance += in;
    } else {
      balance -= amountOf(row, expenseColumn, values);
    }
    if (balanceColumn < 0) continue;
    if (values) {
      // Written into the shared store, from which FormatCell makes the text when the cell is next
      // read.
      values->balance = balance;
      values->hasBalance = true;
    } else {
      table.SetCellText(row, balanceColumn,
                        foundation::FormatAmountGroupedRedIfNegative(balance).c_str());
    }
  }
  // The balance texts made so far are out of date.
  if (balanceColumn >= 0) table.InvalidateSourceColumn(balanceColumn);

  std::vector<std::string> totals(m_shownColumns.size());
  for (size_t position = 0; position < m_shownColumns.size(); ++position) {
    const int type = m_shownColumns[position];
    if (position == 0) {
      totals[0] = "<b>" + foundation::ConstructTranslatedString(kIdsTotal);
    } else if (type == kColBalance) {
      // The balance column ends with the last running balance, not a sum, and shows it even at 0,
      // whereas an amount column summing to 0 stays empty.
      totals[position] = "<b>" + foundation::FormatAmountGroupedRedIfNegative(balance);
    } else if (IsAmountColumn(type) && sums[position] != 0) {
      totals[position] = "<b>" + foundation::FormatAmountGroupedRedIfNegative(sums[position]);
    }
  }
  return totals;
}

}  // namespace bookings
