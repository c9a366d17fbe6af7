// The account totals of a book of 100,000 bookings (the period and the
// previous-year period, every account), beside reading the file once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_book.h"
#include "evaluations/core/account_totals.h"

namespace {

constexpr int kBookings = 100000;

bool MakeBook() { return bench::MakeBookOfBookings("totals.tdr", kBookings); }

void BM_ComputeAccountTotals(benchmark::State& state) {
  static const bool made = MakeBook();
  if (!made) {
    state.SkipWithError("book not made");
    return;
  }
  const foundation::CPeriod period(20240101u, 20241231u);
  for (auto _ : state) {
    auto totals = evaluations::ComputeAccountTotals(period, 0, {});
    benchmark::DoNotOptimize(totals);
  }
  state.SetItemsProcessed(state.iterations() * kBookings);
}
BENCHMARK(BM_ComputeAccountTotals)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytesOnce(benchmark::State& state) {
  static const bool made = MakeBook();
  bench::RunRawRead(state, made, "totals.tdr");
}
BENCHMARK(BM_ReadFileBytesOnce)->Unit(benchmark::kMillisecond);

}  // namespace
