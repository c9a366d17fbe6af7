#pragma once
// The months table ("Monate"): for one calendar year the income or the
// expenses per booking account and month, with row sums and a totals row.
// The list control of the reports page shows it as it stands.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace evaluations {

struct MonthsTableOptions {
  int year = 0;
  int kind = 2;                           // 1 income, 2 expenses
  bool net = false;                       // net instead of gross amounts
  bool groups = true;                     // merge the accounts of a group
  int32_t financeAccount = 0;             // evaluated finance account; 0 = all
  std::vector<int32_t> excludedAccounts;  // booking accounts left out
};

struct MonthsTableColumn {
  std::string title;
  int widthChars = 0;
  int format = 0;    // 0 left, 1 right-aligned
  int sortType = 0;  // 0 text, 1 amount
};

struct MonthsTableRow {
  int32_t account = 0;  // the row's item data
  std::array<int64_t, 12> months{};
  int64_t sum = 0;
  std::vector<std::string> cells;  // label, twelve months, sum
};

struct MonthsTable {
  std::vector<MonthsTableColumn> columns;  // "Konto", the twelve months, "Summe"
  std::vector<MonthsTableRow> rows;
  std::array<int64_t, 13> totals{};      // per month, then the sum column
  std::vector<std::string> totalsCells;  // "Summe", then the thirteen totals

  // Rows and the totals row as one text for comparisons: cells joined by
  // "|", the account appended as "  #<account>".
  std::string Dump() const;
};

// Builds the table from all bookings of the open book dated in the year;
// nothing when the walk over them was cut short (the user has been told).
std::optional<MonthsTable> BuildMonthsTable(const MonthsTableOptions& options);

}  // namespace evaluations
