// Dates are compared, packed and read for every row of every list, sort and
// total: these must stay cheap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/date.h"

namespace {

// The fixed seed repeats the same dates on each run. Days run from 1 to 31 in any month, so pairs
// such as 31 February are passed to CDate too; years run from 1990 to 2029.
std::vector<foundation::CDate> MakeDates(size_t count) {
  std::mt19937 random(7);
  std::vector<foundation::CDate> dates;
  dates.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    dates.emplace_back(static_cast<int>(random() % 31 + 1), static_cast<int>(random() % 12 + 1),
                       static_cast<int>(random() % 40 + 1990));
  }
  return dates;
}

void BM_SortDates(benchmark::State& state) {
  const std::vector<foundation::CDate> dates = MakeDates(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Sorting works on a fresh copy, or later rounds would get sorted input. The copying is part
    // of the measured time.
    std::vector<foundation::CDate> copy = dates;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_SortDates)->Arg(100000);

void BM_PackAndUnpack(benchmark::State& state) {
  const std::vector<foundation::CDate> dates = MakeDates(100000);
  for (auto _ : state) {
    uint64_t sum = 0;
    foundation::CDate date;
    for (const foundation::CDate& d : dates) {
      date.SetPacked(d.GetPacked());
      // Summing the unpacked values gives the loop a result that must be computed.
      sum += static_cast<uint64_t>(date.GetYmdValue());
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PackAndUnpack);

}  // namespace
