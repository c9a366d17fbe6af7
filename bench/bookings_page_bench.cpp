// The bookings page's list on a book of 100,000 bookings of the cash
// account: one walk over the store filling the list's table, the order and
// the running balance with the totals.
#include <benchmark/benchmark.h>

#include "bench/bench_book.h"

#include <string>

#include "bookings/core/bookings_list_model.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"

namespace {

constexpr int kBookings = 100000;

bool MakeBook() { return bench::MakeBookOfBookings("bookings.tdr", kBookings); }

void BM_BuildBookingsList(benchmark::State& state) {
  static const bool made = MakeBook();
  if (!made) {
    state.SkipWithError("book not made");
    return;
  }
  bookings::CBookingsListModel model;
  model.SetPageAccount(1000);
  foundation::CPeriod period(20230101u, 20241231u);
  model.SetPeriod(period);
  model.SetSettings({});
  ui::CListDataTable table;
  for (auto _ : state) {
    model.Rebuild(table);
    auto totals = model.UpdateBalances(table);
    benchmark::DoNotOptimize(totals);
  }
  state.SetItemsProcessed(state.iterations() * kBookings);
}
BENCHMARK(BM_BuildBookingsList)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytesOnce(benchmark::State& state) {
  static const bool made = MakeBook();
  bench::RunRawRead(state, made, "bookings.tdr");
}
BENCHMARK(BM_ReadFileBytesOnce)->Unit(benchmark::kMillisecond);

}  // namespace
