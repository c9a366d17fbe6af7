/*
 * Turns the book's bookings into the figures, chart series and legend rows of the statistics page.
 * ForEachCounted filters the bookings by the scope's account and settles each one's value, and the
 * three evaluations sort these values by month, year or booking account. Each evaluation gives up
 * its sums when the walk was cut short. The monthly figures take a second step, MonthlySeries,
 * which picks from them what a tab shows; the other two build their output directly.
 */
#include "evaluations/core/statistics.h"

#include <algorithm>
#include <utility>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/report_sums.h"
#include "foundation/amounts.h"
#include "foundation/safe_format.h"

namespace evaluations {
namespace {

constexpr unsigned kTextIncomeSeries = 335;   // "Einnahmen"
constexpr unsigned kTextOthers = 348;         // "Sonstige"
constexpr unsigned kTextGrandTotal = 349;     // "Gesamt:"
constexpr unsigned kTextExpenseSeries = 350;  // "Ausgaben"

constexpr uint32_t kAssetColor = 0xC86414;
constexpr uint32_t kIncomeColor = 0x64C814;
constexpr uint32_t kExpenseColor = 0x6464C8;
constexpr uint32_t kResultColor = 0x78F0F0;
constexpr uint32_t kPreviousResultColor = 0x32A0A0;

// One booking as the evaluations see it: `entry` filled from the viewpoint of the scope's account,
// `value` net or gross as the scope asks, and `transfer` set when the entry's sameClass is not 0.
struct Counted {
  data::CBuchungInfo entry;
  int64_t value = 0;
  bool transfer = false;
};

// Calls `visit` for every booking that counts for the page; false when the
// walk was cut short.
template <typename Visit>
bool ForEachCounted(const StatisticsScope& scope, Visit visit) {
  return ForEachBooking([&](const data::CBuchung& booking) {
    // An account matches on either side of the booking, as finance or as booking account; 0 lets
    // every booking through.
    if (scope.account != 0 && booking.m_financeAccount != scope.account &&
        booking.m_bookingAccount != scope.account)
      return;
    Counted counted;
    data::FillBuchungInfo(booking, scope.account, counted.entry);
    counted.transfer = counted.entry.sameClass != 0;
    counted.value = scope.net ? data::CountedNet(counted.entry) : counted.entry.gross;
    visit(counted);
  });
}

// Whole currency units, rounded half away from zero (220,90 shows as 221).
double Units(int64_t cents) { return static_cast<double>((cents + (cents < 0 ? -50 : 50)) / 100); }

CStatSeries NewSeries(std::string name, uint32_t color, int style) {
  CStatSeries series;
  series.m_name = std::move(name);
  series.m_color = color;
  series.m_nStyle = style;
  return series;
}

}  // namespace

// Starts from opening balances, adds the bookings of earlier years to the carried balance and sums
// the wanted year and the one before by month. The running balances follow after the walk, since
// bookings may come in any date order.
std::optional<MonthlyFigures> ComputeMonthlyFigures(const StatisticsScope& scope, int year,
                                                    const foundation::CDate& today) {
  MonthlyFigures figures;
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& account = cache.GetAt(i);
    // For all accounts the opening balances of the finance accounts are added up; for one account
    // its own is taken, whatever its kind.
    if (scope.account == 0 ? account.kind == data::kKindFinance : account.number == scope.account)
      figures.carried += account.openingBalance;
  }
  const bool whole = ForEachCounted(scope, [&](const Counted& c) {
    // With all accounts in view a transfer counts nowhere, not even in the carried balance; seen
    // from a single account it does.
    if (c.transfer && scope.account == 0) return;
    const foundation::CDate& date = c.entry.date;
    if (date.IsEmpty()) return;
    // The clamp keeps the index within the arrays' 0 to 11.
    const size_t month = static_cast<size_t>(std::clamp(date.GetMonth(), 1, 12) - 1);
    // A booking of the previous year counts twice on purpose of the two views: here in the carried
    // balance and below in the previous year's months.
    if (date.GetYear() < year) figures.carried += c.entry.gross;
    auto add = [&](std::array<int64_t, 12>& income, std::array<int64_t, 12>& expenses) {
      // Expense values come in negative and are stored positive; one with the opposite sign lowers
      // the month's sum.
      if (c.entry.kind == data::kKindExpense)
        expenses[month] += -c.value;
      else
        income[month] += c.value;
    };
    if (date.GetYear() == year) add(figures.income, figures.expenses);
    if (date.GetYear() == year - 1) add(figures.previousIncome, figures.previousExpenses);
  });
  if (!whole) return std::nullopt;
  int64_t balance = figures.carried;
  for (size_t m = 0; m < 12; ++m) {
    balance += figures.income[m] - figures.expenses[m];
    figures.balances[m] = balance;
  }
  // With `today` in March of `year` three months are shown, though all twelve balances are filled.
  figures.months = year == today.GetYear() ? std::clamp(today.GetMonth(), 1, 12) : 12;
  return figures;
}

// Tabs other than assets and sales get the result series, the year beside the one before. The note
// goes into the name of the last series.
std::vector<CStatSeries> MonthlySeries(int tab, const MonthlyFigures& figures, int year,
                                       const std::string& note) {
  std::vector<CStatSeries> series;
  const std::string blanks = "     ";
  if (tab == kStatAssets) {
    series.push_back(NewSeries(note, kAssetColor, kChartModeLines));
    for (int m = 0; m < figures.months; ++m) series[0].Add(Units(figures.balances[m]), "");
  } else if (tab == kStatSales) {
    series.push_back(NewSeries(ReportText(kTextIncomeSeries), kIncomeColor, kChartModeBars));
    series.push_back(
        NewSeries(ReportText(kTextExpenseSeries) + blanks + note, kExpenseColor, kChartModeBars));
    for (int m = 0; m < figures.months; ++m) {
      series[0].Add(Units(figures.income[m]), "");
      series[1].Add(Units(figures.expenses[m]), "");
    }
  } else {
    series.push_back(NewSeries(foundation::FormatText("%04d", year), kResultColor, kChartModeBars));
    series.push_back(NewSeries(foundation::FormatText("%04d", year - 1) + blanks + note,
                               kPreviousResultColor, kChartModeBars));
    for (int m = 0; m < figures.months; ++m) {
      series[0].Add(Units(figures.income[m] - figures.expenses[m]), "");
      series[1].Add(Units(figures.previousIncome[m] - figures.previousExpenses[m]), "");
    }
  }
  for (CStatSeries& s : series) s.SetMonthLabels(figures.months, year);
  return series;
}

std::optional<std::vector<CStatSeries>> YearsSeries(const StatisticsScope& scope,
                                                    const foundation::CDate& today,
                                                    const std::string& note) {
  const int current = today.GetYear();
  ReportSums income;
  ReportSums expenses;
  // Seeding both sums with the current year gives each at least one key, so KeyAt(0) below is
  // valid and the chart has a year even without bookings.
  income.Add(current, 0);
  expenses.Add(current, 0);
  const bool whole = ForEachCounted(scope, [&](const Counted& c) {
    if (c.transfer && scope.account == 0) return;
    const int year = c.entry.date.GetYear();
    // Twelve years pass: with 2024 as the current year, 2013 to 2024. Later years are left out.
    if (c.entry.date.IsEmpty() || year < current - 11 || year > current) return;
    if (c.entry.kind == data::kKindExpense)
      expenses.Add(year, -c.value);
    else
      income.Add(year, c.value);
  });
  if (!whole) return std::nullopt;
  income.SortByKey();
  expenses.SortByKey();
  const int first = std::min(income.KeyAt(0), expenses.KeyAt(0));
  std::vector<CStatSeries> series;
  series.push_back(NewSeries(ReportText(kTextIncomeSeries), kIncomeColor, kChartModeBars));
  series.push_back(
      NewSeries(ReportText(kTextExpenseSeries) + "     " + note, kExpenseColor, kChartModeBars));
  // Runs over every year from the first, so a year without bookings appears with 0 from Lookup
  // instead of leaving a gap.
  for (int year = first; year <= current; ++year) {
    const std::string label = foundation::FormatText("%d", year);
    series[0].Add(Units(income.Lookup(year)), label);
    series[1].Add(Units(expenses.Lookup(year)), label);
  }
  return series;
}

std::optional<Distribution> ComputeDistribution(int tab, const StatisticsScope& scope,
                                                const foundation::CPeriod& period, bool groups) {
  ReportSums income;
  ReportSums expenses;
  const bool whole = ForEachCounted(scope, [&](const Counted& c) {
    const foundation::CDate& date = c.entry.date;
    if (date.IsEmpty()) return;
    // Both limits belong to the period. An empty start means no lower limit; an open end or an
    // empty end date means no upper one.
    if (!period.m_dateFrom.IsEmpty() && date < period.m_dateFrom) return;
    if (!period.m_bOpenEnd && !period.m_dateTo.IsEmpty() && date > period.m_dateTo) return;
    const int32_t account = c.entry.bookingAccount;
    if (c.transfer) {
      if (scope.account == 0) return;
      // For a transfer the sign of the value, not the kind of the entry, decides between income
      // and expenses, and either side receives a positive amount.
      if (c.value < 0)
        expenses.Add(account, -c.value);
      else
        income.Add(account, c.value);
    } else if (c.entry.kind == data::kKindIncome) {
      income.Add(account, c.value);
    } else {
      expenses.Add(account, -c.value);
    }
  });
  if (!whole) return std::nullopt;

  ReportSums& sums = tab == kStatExpenseShare ? expenses : income;
  if (groups) {
    // The merge keeps the first account of a group, so the descending order makes the highest
    // account number stand for the group in the legend data.
    sums.SortByKey(false);
    sums.MergeByAccountGroup();
  }
  std::vector<std::pair<int32_t, int64_t>> entries;
  for (int i = 0; i < sums.Count(); ++i) entries.emplace_back(sums.KeyAt(i), sums.ValueAt(i));
  // Largest sums first, so that the slices go to them and the smallest fall to the remainder;
  // equal sums keep their previous order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });

  Distribution result;
  data::CAccountCache& cache = data::GetAccountCache();
  int64_t total = 0;
  int64_t others = 0;
  for (const auto& [account, value] : entries) {
    if (value == 0) continue;
    total += value;
    // With 20 accounts that have sums, the first 14 get slices and the other 6 go into `others`;
    // `total` has counted them already.
    if (static_cast<int>(result.values.size()) >= kDistributionSlices) {
      others += value;
      continue;
    }
    // Taken before the value is appended, so it is the index of this row's slice.
    const uint32_t slice = static_cast<uint32_t>(result.values.size());
    LegendRow row;
    bool groupRow = false;
    if (account < 1) {
      row.label = data::FormatAccountNumber(account) + " " + ReportText(kTextNotGiven);
    } else {
      const data::CAccountCacheEntry& entry = cache.GetByNumber(account);
      // An account without a group keeps its own number and name even when groups are merged.
      if (groups && !entry.groupName.empty()) {
        row.label = entry.groupName;
        groupRow = true;
      } else {
        row.label = data::FormatAccountNumber(account) + " " + entry.name;
      }
    }
    row.amount = foundation::FormatAmountGroupedRedIfNegative(value);
    // Slice 2 of a group kept under account 8400 gives 2 | (16801 << 8) = 4301058;
    // LegendRowAccount shifts by 9 and gets 8400, and bit 8 marks the group. That leaves 23 bits
    // for the account number, and negative numbers are stored as 0.
    row.data =
        slice | ((static_cast<uint32_t>(std::max(account, 0)) * 2 + (groupRow ? 1 : 0)) << 8);
    result.values.push_back(static_cast<double>(value));
    result.rows.push_back(row);
  }
  // The remainder takes the slice after the last account and carries no account number in its
  // data. Sums that cancel out to 0 add no row.
  if (others != 0) {
    const uint32_t slice = static_cast<uint32_t>(result.values.size());
    result.values.push_back(static_cast<double>(others));
    result.rows.push_back(
        {ReportText(kTextOthers), foundation::FormatAmountGroupedRedIfNegative(others), slice});
  }
  if (!entries.empty()) {
    result.rows.push_back({"<line>", "", kLegendNoSwatch});
    result.rows.push_back({ReportText(kTextGrandTotal),
                           foundation::FormatAmountGroupedRedIfNegative(total), kLegendNoSwatch});
  } else {
    result = EmptyDistribution();
  }
  return result;
}

Distribution EmptyDistribution() {
  Distribution empty;
  // The equal values are placeholders, not sums; `noData` is what tells them apart.
  empty.values = {25, 25, 25};
  empty.noData = true;
  return empty;
}

}  // namespace evaluations
