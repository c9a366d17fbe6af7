#pragma once
// The figures of the statistics page: month-by-month income, expenses and
// balances of a year beside the year before, the income and expenses of the
// last twelve years, and the distribution of a period's income or expenses
// over accounts or account groups, turned into chart series, pie values and
// legend rows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluations/core/line_chart.h"
#include "foundation/date.h"
#include "foundation/period.h"

namespace evaluations {

// Tabs of the statistics page.
inline constexpr int kStatAssets = 0;
inline constexpr int kStatSales = 1;
inline constexpr int kStatIncomeShare = 2;
inline constexpr int kStatExpenseShare = 3;
inline constexpr int kStatResult = 4;
inline constexpr int kStatYears = 5;

// Which bookings count and how: seen from `account` (0 = all accounts),
// net amounts when `net` is set.
struct StatisticsScope {
  int32_t account = 0;
  bool net = false;
};

struct MonthlyFigures {
  int64_t carried = 0;  // balance carried into the year
  std::array<int64_t, 12> income{};
  std::array<int64_t, 12> expenses{};  // positive
  std::array<int64_t, 12> previousIncome{};
  std::array<int64_t, 12> previousExpenses{};
  std::array<int64_t, 12> balances{};  // at the end of each month
  int months = 12;                     // months shown
};

// Each figure below is computed from every booking of the open book, or is
// nothing when the walk over them was cut short (the user has been told).

// Sums the open book's bookings for `year`; the months shown stop at
// `today`'s month when `year` is today's year.
std::optional<MonthlyFigures> ComputeMonthlyFigures(const StatisticsScope& scope, int year,
                                                    const foundation::CDate& today);

// The chart series of tab 0, 1 or 4 (values in whole currency units, the
// cents dropped); `note` is the "Alle Angaben in ..." text.
std::vector<CStatSeries> MonthlySeries(int tab, const MonthlyFigures& figures, int year,
                                       const std::string& note);

// The series of the years chart: income and expenses per year from the
// first year with bookings (at most eleven years back) to `today`'s year.
std::optional<std::vector<CStatSeries>> YearsSeries(const StatisticsScope& scope,
                                                    const foundation::CDate& today,
                                                    const std::string& note);

struct LegendRow {
  std::string label;
  std::string amount;
  uint32_t data = 0;  // palette index in the low byte, account * 2 + group above
};

struct Distribution {
  std::vector<double> values;  // one per slice
  std::vector<LegendRow> rows;
  bool noData = false;
};

// The pie when nothing was booked: three equal slices, no rows, `noData`.
Distribution EmptyDistribution();

inline constexpr int kDistributionSlices = 14;
inline constexpr uint32_t kLegendNoSwatch = 0xFFFFFFFF;

// The distribution of tab 2 (income) or 3 (expenses) over `period`, merged
// by account group when `groups` is set: up to 14 slices, the rest as
// "Sonstige", then a separator and the total; three equal slices and
// `noData` when nothing was booked.
std::optional<Distribution> ComputeDistribution(int tab, const StatisticsScope& scope,
                                                const foundation::CPeriod& period, bool groups);

// The account number of a legend row's data (0 for none) and whether the
// row stands for an account group.
inline int32_t LegendRowAccount(uint32_t data) { return static_cast<int32_t>(data >> 9); }
inline bool LegendRowIsGroup(uint32_t data) { return (data & 0x100) != 0; }

}  // namespace evaluations
