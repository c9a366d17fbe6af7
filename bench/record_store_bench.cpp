// The record store on a book of 100,000 bookings: inserting them, one full
// cursor walk, loads by id, and beside them the time to read the file's
// bytes once.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include "bench/bench_book.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"

namespace {

constexpr int kBookings = 100000;

std::string BenchFolder() {
  static const bench::TempFolder folder;
  return folder.Path();
}

data::CBuchung MakeBooking(int i) {
  data::CBuchung b;
  b.m_text = "Buchung " + std::to_string(i) + " B\xC3\xBCromaterial";
  b.m_date = foundation::CDate(1 + i % 28, 1 + i % 12, 2024);
  b.m_financeAccount = 1000;
  b.m_bookingAccount = 4000 + i % 900;
  b.m_documentNumber = i;
  b.m_amount = -(i % 100000);
  b.m_vatRate = 1900;
  return b;
}

// Fills a fresh book at `path` with `count` bookings; false on a failure.
bool FillBook(const std::string& path, int count = kBookings) {
  std::remove(path.c_str());
  data::CVarBase& store = data::GetBookStore();
  store.SetFileName(path);
  if (!store.CreateBook()) return false;
  data::StoreOperation operation(store);  // one sync, as an import makes it
  for (int i = 0; i < count; ++i) {
    data::CBuchung b = MakeBooking(i);
    if (!store.InsertRecord(b)) return false;
  }
  return true;
}

// The shared book of the reading benchmarks, made once.
const std::string& SharedBook() {
  static const std::string path = [] {
    const std::string p = BenchFolder() + "/shared.tdr";
    if (!FillBook(p)) std::abort();
    return p;
  }();
  data::GetBookStore().SetFileName(path);
  return path;
}

// Inserting into a book without holes: the rate must not fall with the
// book's size (10,000 against 100,000 bookings).
void BM_InsertBookings(benchmark::State& state) {
  const std::string path = BenchFolder() + "/insert.tdr";
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!FillBook(path, count)) state.SkipWithError("insert failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InsertBookings)
    ->Arg(10000)
    ->Arg(kBookings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ReadFileBytesOnce(benchmark::State& state) {
  const std::string& path = SharedBook();
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadFileOnce(path));
}
BENCHMARK(BM_ReadFileBytesOnce)->Unit(benchmark::kMillisecond);

void BM_ReadNextWalk(benchmark::State& state) {
  SharedBook();
  for (auto _ : state) {
    data::CBuchung b;
    int count = 0;
    while (b.ReadNext()) ++count;
    if (count != kBookings) state.SkipWithError("walk missed records");
  }
  state.SetItemsProcessed(state.iterations() * kBookings);
}
BENCHMARK(BM_ReadNextWalk)->Unit(benchmark::kMillisecond);

void BM_LoadById(benchmark::State& state) {
  SharedBook();
  data::CVarBase& store = data::GetBookStore();
  int32_t id = 1;
  for (auto _ : state) {
    data::CBuchung b;
    if (!store.LoadRecord(b, id)) state.SkipWithError("load failed");
    id = id * 7919 % kBookings + 1;  // spread over the book
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadById)->Unit(benchmark::kMicrosecond);

// One operation that makes 1,000 bookings grow (a text that no longer
// fits their block), as a multi-edit may: each grow syncs its new copy
// before it clears the old place, so this is about one fdatasync per
// booking, beside one for the operation.
void BM_GrowBookingsInOneOperation(benchmark::State& state) {
  const std::string path = BenchFolder() + "/grow.tdr";
  constexpr int kGrown = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    if (!FillBook(path, kGrown)) state.SkipWithError("fill failed");
    state.ResumeTiming();
    data::CVarBase& store = data::GetBookStore();
    data::StoreOperation operation(store);
    for (int32_t id = 1; id <= kGrown; ++id) {
      data::CBuchung b;
      if (!store.LoadRecord(b, id)) state.SkipWithError("load failed");
      b.m_text.append(300, 'x');
      if (!store.UpdateRecord(b)) state.SkipWithError("grow failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kGrown);
}
BENCHMARK(BM_GrowBookingsInOneOperation)->Unit(benchmark::kMillisecond);

// Opening the book: the block tables in one pass, with the settings, EU
// countries and accounts gathered on the way.
void BM_LoadBook(benchmark::State& state) {
  const std::string& path = SharedBook();
  for (auto _ : state) {
    if (!data::LoadBook(path)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadBook)->Unit(benchmark::kMillisecond);

}  // namespace
