#pragma once
// The journal list without its window: which bookings a journal page lists
// (the shared period, the search filter or the booking selection), the cell
// texts of their rows, the totals line, the header markup and the title of
// the printouts. One walk over the record store keeps what each row shows
// as values; the list's data table makes a cell's text only when it is read
// (the rows on screen) and sorts the date column on the dates.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/period.h"
#include "ui/controls/core/owner_data_table.h"

namespace data {
class CBuchung;
struct CBuchungInfo;
}  // namespace data

namespace evaluations {

// The column types of the journal; the title is text 4320 + type.
enum JournalColumnType : int {
  kJournalColDate = 0,
  kJournalColDocument = 1,
  kJournalColAccount = 2,
  kJournalColContra = 3,
  kJournalColAmount = 4,
  kJournalColVatRate = 5,
  kJournalColNet = 6,
  kJournalColVat = 7,
  kJournalColText = 8,
  kJournalColumnTypes = 9,
};

// What the page lists: the period, the search results or the selection.
enum JournalMode : int {
  kJournalModePeriod = 0,
  kJournalModeSearch = 1,
  kJournalModeSelection = 2,
};

inline constexpr unsigned kIdsJournalColumnTitleBase = 4320;
inline constexpr unsigned kIdsJournalOneBooking = 255;
inline constexpr unsigned kIdsJournalBookings = 256;
inline constexpr unsigned kIdsJournalTitle = 189;
inline constexpr unsigned kIdsJournalPrintTitle = 277;
inline constexpr unsigned kIdsJournalNewSearch = 284;
// Second image of a row whose booking names a document file.
inline constexpr int kJournalDocumentImage = 22;
// Sort types of the list columns.
inline constexpr unsigned kJournalSortText = 0;
inline constexpr unsigned kJournalSortNumber = 1;
inline constexpr unsigned kJournalSortDate = 2;

// The program-wide mode the page factory sets before it builds the page.
int& JournalPageMode();

// Alignment of a column type: 0 left, 1 right, 2 centre.
int JournalColumnAlignment(int type);
// The list sort type of a column type.
unsigned JournalColumnSortType(int type);
// The nine default widths in characters, indexed by column type.
std::vector<int> DefaultJournalColumnWidths();
// The column types shown, in display order: VAT rate with VAT in use, net
// and VAT columns only with VAT in use and the net columns switched on.
std::vector<int> ShownJournalColumns(bool usesVat, bool showNet);

// True when `date` is valid and lies in `period` (no start = open start;
// an open end accepts every later date).
bool JournalPeriodAccepts(const foundation::CPeriod& period, const foundation::CDate& date);

// Reads a cell as cents: tags dropped, "," "." and blanks skipped, an
// optional leading "-" and digits; 0 for anything else.
int64_t ParseJournalAmount(const std::string& cell);

// The search description as a print title shows it: its first 40 code
// points followed by "..." when longer.
std::string CutSearchDescription(const std::string& text);

// What one journal row shows, as values.
struct JournalRowValues {
  foundation::CDate date;
  int32_t documentNumber = 0;
  int32_t financeAccount = 0;
  int32_t bookingAccount = 0;
  int32_t amount = 0;
  int32_t vatRate = 0;
  int32_t net = 0;
  int32_t vat = 0;
  std::string text;  // the booking's own text
};

// The values of the journal row of `booking` into `row`, every field set
// (a reused row's string keeps its memory).
void FillJournalRowValues(const data::CBuchung& booking, const data::CBuchungInfo& info,
                          JournalRowValues& row);

}  // namespace evaluations
namespace ui {
template <typename Row>
class CValueRowSource;
}
namespace evaluations {
using JournalRowStore = ui::CValueRowSource<JournalRowValues>;

class CJournalModel {
 public:
  void SetMode(int mode) { m_nMode = mode; }
  int Mode() const { return m_nMode; }
  void SetPeriod(const foundation::CPeriod& period) { m_period = period; }
  const foundation::CPeriod& Period() const { return m_period; }
  // Works out the shown columns.
  void SetColumns(bool usesVat, bool showNet);
  const std::vector<int>& ShownColumns() const { return m_shownColumns; }
  // Display position of a column type, -1 when it is not shown.
  int PositionOf(int type) const;

  // True when the mode lists `booking`: its date in the period, the search
  // filter or the booking selection accepting it.
  bool Accepts(const data::CBuchung& booking) const;

  // Gives `table` one column per shown column, dropping every row.
  void SetupTable(ui::CListDataTable& table) const;
  // Empties the table and appends a row for every stored booking the mode
  // accepts, in store order (the list sorts by its first column). The
  // number of rows; -1 with the table left empty when the walk over the
  // bookings was cut short (the user has been told).
  int Rebuild(ui::CListDataTable& table) const;
  // Writes the cells and row data of `booking` into `row`, or appends a
  // row when row is -1. The row, -1 when it cannot be added.
  int SetRowTexts(ui::CListDataTable& table, const data::CBuchung& booking, int row) const;
  // The text of one cell of a row.
  static std::string CellText(int type, const JournalRowValues& row);

  // The texts of the totals line, one per shown column. `sum` gives the sum
  // in cents of a display column over the selected rows (true) or all rows.
  std::vector<std::string> Totals(int rowCount, int selectedCount,
                                  const std::function<int64_t(int, bool)>& sum) const;
  // The totals line of a list whose walk over the book was cut short: "Buch
  // nicht gelesen" where the count stands and the other cells empty, so the
  // page does not read as a period without bookings.
  std::vector<std::string> NotReadTotals() const;

  // The markup of the page header for the mode.
  std::string HeaderMarkup() const;
  // The title line of the printouts, with `bookTitle` in parentheses.
  std::string PrintTitle(const std::string& bookTitle) const;

 private:
  int m_nMode = kJournalModePeriod;
  foundation::CPeriod m_period;
  // The row store of `table`, made and attached when the table takes its
  // texts from elsewhere.
  JournalRowStore& RowsOf(ui::CListDataTable& table) const;

  std::vector<int> m_shownColumns = ShownJournalColumns(true, true);
  mutable std::shared_ptr<JournalRowStore> m_rows;
};

}  // namespace evaluations
