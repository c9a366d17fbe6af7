// The journal's list on a book of 100,000 bookings: one walk over the store
// filling the list's table, the sort by date and the totals line.
#include <benchmark/benchmark.h>

#include "bench/bench_book.h"

#include <string>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"
#include "evaluations/core/journal_model.h"

namespace {

constexpr int kBookings = 100000;

bool MakeBook() { return bench::MakeBookOfBookings("journal.tdr", kBookings); }

void BM_BuildJournalList(benchmark::State& state) {
  // The static keeps the result of the first attempt, so the book is made once for this benchmark,
  // and after a failure later calls skip as well.
  static const bool made = MakeBook();
  if (!made) {
    state.SkipWithError("book not made");
    return;
  }
  evaluations::CJournalModel model;
  model.SetPeriod(foundation::CPeriod(20230101u, 20241231u));
  model.SetColumns(true, true);
  ui::CListDataTable table;
  for (auto _ : state) {
    // Rebuilding in each round is part of the measurement and comes before the sort and the
    // totals, which both work on the table's rows.
    model.Rebuild(table);
    table.SortRows(0, evaluations::kJournalSortDate, true);
    // The callback adds up one column by parsing its cell texts again, so each column asked for
    // costs a pass over all rows.
    auto totals = model.Totals(table.GetRowCount(), 0, [&table](int column, bool) {
      int64_t sum = 0;
      for (int row = 0; row < table.GetRowCount(); ++row)
        sum += evaluations::ParseJournalAmount(table.CellTextRef(row, column));
      return sum;
    });
    benchmark::DoNotOptimize(totals);
  }
  // One item is one booking, so the rate reads as bookings per second.
  state.SetItemsProcessed(state.iterations() * kBookings);
}
BENCHMARK(BM_BuildJournalList)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytesOnce(benchmark::State& state) {
  static const bool made = MakeBook();
  bench::RunRawRead(state, made, "journal.tdr");
}
BENCHMARK(BM_ReadFileBytesOnce)->Unit(benchmark::kMillisecond);

}  // namespace
