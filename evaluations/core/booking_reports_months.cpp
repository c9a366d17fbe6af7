/*
 * Sums the bookings of one year into twelve monthly accumulators keyed by booking account, then
 * turns them into formatted cells with row sums and a totals row. The filters run during the walk
 * over the bookings, so the later steps see just the amounts that count. Before rows are made, the
 * months are brought to the same set of accounts in the same order, because January alone supplies
 * the list of rows.
 */
#include "evaluations/core/booking_reports_months.h"

#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/report_model.h"
#include "evaluations/core/report_sums.h"
#include "foundation/amounts.h"
#include "foundation/date.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAccount = 205;  // "Konto"
constexpr unsigned kTextSum = 513;      // "Summe"

// Zero gives a blank cell, whether the month had no bookings or they cancelled out. The sum column
// and the totals row bypass this and are formatted even when zero.
std::string CellAmount(int64_t cents) {
  return cents == 0 ? std::string() : foundation::FormatAmountGrouped(cents);
}

}  // namespace

std::string MonthsTable::Dump() const {
  std::string out;
  auto join = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += '|';
      out += cells[i];
    }
  };
  for (const MonthsTableRow& row : rows) {
    join(row.cells);
    out += "  #" + std::to_string(row.account) + "\n";
  }
  join(totalsCells);
  out += '\n';
  return out;
}

std::optional<MonthsTable> BuildMonthsTable(const MonthsTableOptions& options) {
  std::array<ReportSums, 12> months;
  const int32_t evaluated = options.financeAccount;
  const bool whole = ForEachBooking([&](const data::CBuchung& booking) {
    if (booking.m_date.IsEmpty() || booking.m_date.GetYear() != options.year) return;
    const int month = booking.m_date.GetMonth();
    if (month < 1 || month > 12) return;
    data::CBuchungInfo entry;
    data::FillBuchungInfo(booking, 0, entry);
    // A chosen finance account matches on either side, so an entry that names it as the booking
    // account is kept too.
    if (evaluated != 0 && evaluated != entry.financeAccount && evaluated != entry.bookingAccount)
      return;
    if (ListHoldsAccount(options.excludedAccounts, entry.bookingAccount)) return;
    if (entry.sameClass && evaluated == 0) return;
    if (entry.kind != options.kind) return;
    int64_t amount = options.net ? data::CountedNet(entry) : entry.gross;
    // Expenses change sign: an entry of -5000 adds 5000 to its month, and a positive one lowers
    // it.
    if (options.kind == data::kKindExpense) amount = -amount;
    months[static_cast<size_t>(month - 1)].Add(entry.bookingAccount, amount);
  });
  if (!whole) return std::nullopt;

  std::vector<int32_t> accounts;
  for (const ReportSums& month : months) {
    for (int i = 0; i < month.Count(); ++i) {
      if (!ListHoldsAccount(accounts, month.KeyAt(i))) accounts.push_back(month.KeyAt(i));
    }
  }
  std::sort(accounts.begin(), accounts.end());
  // An account booked only in March gets a zero in the other months here; without it January would
  // not list the account and its row would be lost.
  for (ReportSums& month : months) {
    for (const int32_t account : accounts) month.Add(account, 0);
    month.SortByKey();
    if (options.groups) month.MergeByAccountGroup();
  }

  MonthsTable table;
  table.columns.push_back({ReportText(kTextAccount), 20, 0, 0});
  for (int m = 0; m < 12; ++m)
    table.columns.push_back({foundation::GetMonthNameByIndex(m), 12, 1, 1});
  table.columns.push_back({ReportText(kTextSum), 12, 1, 1});

  data::CAccountCache& cache = data::GetAccountCache();
  const ReportSums& january = months[0];
  for (int r = 0; r < january.Count(); ++r) {
    MonthsTableRow row;
    row.account = january.KeyAt(r);
    const std::string group = CellText(cache.GetByNumber(row.account).groupName);
    const std::string label = data::FormatAccountNumber(row.account) + " " +
                              CellText(cache.GetByNumber(row.account).name);
    row.cells.push_back(options.groups && !group.empty() ? group : label);
    for (size_t m = 0; m < 12; ++m) {
      row.months[m] = months[m].Lookup(row.account);
      row.sum += row.months[m];
      table.totals[m] += row.months[m];
      row.cells.push_back(CellAmount(row.months[m]));
    }
    // Index 12 belongs to the sum column, so it equals the twelve month totals added up.
    table.totals[12] += row.sum;
    row.cells.push_back(foundation::FormatAmountGrouped(row.sum));
    table.rows.push_back(std::move(row));
  }
  table.totalsCells.push_back(ReportText(kTextSum));
  for (const int64_t total : table.totals)
    table.totalsCells.push_back(foundation::FormatAmountGrouped(total));
  return table;
}

}  // namespace evaluations
