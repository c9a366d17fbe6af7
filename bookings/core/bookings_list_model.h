#pragma once
// The list of the bookings page without its window: which bookings of the
// page account belong into the shared period, the texts of their cells, the
// carried balance before the period, the order of the rows, the running
// balance and the totals line. One walk over the record store keeps what
// each row shows as typed values; the list's data table makes a cell's text
// only when it is read (the rows on screen), and the balances and totals are
// summed from the values, never from texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date.h"
#include "foundation/period.h"
#include "ui/controls/core/owner_data_table.h"

namespace data {
class CBuchung;
}

namespace bookings {

// The column types of the bookings list; the title is text 4192 + type.
enum BookingColumnType : int {
  kColDate = 0,
  kColDocument = 1,
  kColIncome = 2,
  kColExpense = 3,
  kColVatRate = 4,
  kColOutputVat = 5,
  kColInputVat = 6,
  kColIncomeNet = 7,
  kColExpenseNet = 8,
  kColBalance = 9,
  kColAccount = 10,
  kColCost = 11,
  kColText = 12,
  kBookingColumnTypes = 13,
};

inline constexpr unsigned kIdsColumnTitleBase = 4192;
inline constexpr unsigned kIdsTotal = 149;
inline constexpr unsigned kIdsCarriedBalance = 150;
// Second image of a row whose booking names a document file.
inline constexpr int kDocumentImage = 21;

// The book options and settings that decide the columns.
struct BookingsViewSettings {
  int usesVat = 1;       // book option 5
  int costColumn = 0;    // book option 6
  int showDocument = 1;  // "ColBeleg"
  int shortDate = 0;     // "ShortDate"
  int showText = 1;      // "ColText"
  int showNet = 1;       // "ColNetto"
};

// Alignment of a column type: 0 left, 1 right, 2 centre (the list's formats).
int BookingColumnAlignment(int type);
// The 13 default widths in characters (date 8 with short date, else 13).
std::vector<int> DefaultBookingColumnWidths(bool shortDate);
// The column types shown for `settings`, in type order.
std::vector<int> ShownBookingColumns(const BookingsViewSettings& settings);

// The 64-bit sort key of a row: document number in bits 32-63, bit 31 for
// an expense, the date as yyyymmdd (0 when empty) in bits 0-30.
uint64_t MakeBookingSortKey(int32_t documentNumber, bool expense, const foundation::CDate& date);

// Reads a cell as cents: colour tags dropped, "," and "." removed, an
// optional "-" and the digits; 0 for anything else.
int64_t ParseAmountCell(const std::string& cell);

// What one booking row shows, as values: the booking seen from the page
// account.
struct BookingRowValues {
  foundation::CDate date;
  int32_t documentNumber = 0;
  int32_t vatRate = 0;
  int32_t bookingAccount = 0;
  int32_t gross = 0;
  int32_t net = 0;
  int32_t vat = 0;
  int32_t kind = 0;  // 1 income, 2 expense
  bool taxFreeEu = false;
  bool owesOutputVat = false;  // a private withdrawal's VAT: "USt", not "VSt"
  bool isPrivate = false;      // on a private account: no VAT shows unless owed
  bool hasBalance = false;
  int64_t balance = 0;  // running balance, once UpdateBalances set it
  std::string text;     // the booking's own text
};

// The cents an amount column's cell of `row` shows (0 for an empty cell or
// a column without amounts): what ParseAmountCell reads from its text.
int64_t BookingCellAmount(int type, const BookingRowValues& row);

}  // namespace bookings
namespace ui {
template <typename Row>
class CValueRowSource;
}
namespace bookings {
using BookingRowStore = ui::CValueRowSource<BookingRowValues>;

class CBookingsListModel {
 public:
  // Page account, period and settings the next Rebuild uses.
  void SetPageAccount(int32_t account) { m_nPageAccount = account; }
  int32_t PageAccount() const { return m_nPageAccount; }
  void SetPeriod(const foundation::CPeriod& period) { m_period = period; }
  const foundation::CPeriod& Period() const { return m_period; }
  // Takes the settings and works out the shown columns.
  void SetSettings(const BookingsViewSettings& settings);
  const BookingsViewSettings& Settings() const { return m_settings; }

  const std::vector<int>& ShownColumns() const { return m_shownColumns; }
  // Display position of a column type, -1 when it is not shown.
  int PositionOf(int type) const;
  int BalanceColumn() const { return PositionOf(kColBalance); }
  int TextColumn() const { return PositionOf(kColText); }

  // Gives `table` one column per shown column, dropping every row.
  void SetupTable(ui::CListDataTable& table) const;

  // Empties the table and fills it from the record store: row 0 carries the
  // balance before the period, then every booking of the page account dated
  // in the period, in list order. Sets the carried balance and the
  // opening-balance date. The balances are filled by UpdateBalances. False
  // when the bookings could not all be read: the table is left empty (part
  // of the book would look like all of it) and the user was told why.
  bool Rebuild(ui::CListDataTable& table);
  // Whether the last Rebuild listed the whole book.
  bool ListedWhole() const { return m_bListedWhole; }

  // Writes the cells of `booking` into `row`, or appends a row for it when
  // row is -1 (or at `insertAt` when that is a valid position). The row.
  int SetRowTexts(ui::CListDataTable& table, const data::CBuchung& booking, int row,
                  int insertAt = -1) const;

  // The position a new row for `booking` takes: before the first row dated
  // later, or dated the same day with a greater document number when both
  // have one. The row count when it goes last.
  int FindInsertPosition(const ui::CListDataTable& table, const data::CBuchung& booking) const;

  // Orders the rows: row 0 first, then by date; on one date numbered
  // bookings by number and the others by record id, merged by record id.
  void SortRows(ui::CListDataTable& table) const;

  // Recomputes the running balance in display order from the amount cells
  // and returns the texts of the totals line, one per shown column.
  std::vector<std::string> UpdateBalances(ui::CListDataTable& table) const;

  // The text of a cell of column type `type` for `row`.
  std::string CellText(int type, const BookingRowValues& row) const;

  int64_t CarriedBalance() const { return m_nCarriedBalance; }
  const foundation::CDate& OpeningBalanceDate() const { return m_openingBalanceDate; }
  // Start of the period minus one day (empty without a start).
  foundation::CDate DayBeforePeriod() const;

 private:
  // The row store of `table`, made and attached when the table takes its
  // texts from elsewhere.
  BookingRowStore& RowsOf(ui::CListDataTable& table) const;
  // Every field of `row` from the booking seen from the page's account.
  void FillRowValues(const data::CBuchung& booking, int* symbol, BookingRowValues& row) const;

  int32_t m_nPageAccount = 0;
  foundation::CPeriod m_period;
  BookingsViewSettings m_settings;
  std::vector<int> m_shownColumns;
  int64_t m_nCarriedBalance = 0;
  foundation::CDate m_openingBalanceDate;
  bool m_bListedWhole = true;
  mutable std::shared_ptr<BookingRowStore> m_rows;
  mutable bool m_bRowsShortDate = false;
};

}  // namespace bookings
