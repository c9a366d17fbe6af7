// Column sort of 100,000 list rows by a date, an amount and a text column,
// beside std::stable_sort of the same keys: once with the keys made from
// the cells inside the timed loop (as the column sort does), once with the
// keys made beforehand (the bare sort).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "foundation/column_sort.h"
#include "foundation/column_sort_keys.h"

namespace {

constexpr int kRows = 100000;

enum Column { kDate = 0, kAmount = 1, kText = 2 };

// The rows are made once, on the first call, and then shared by the three benchmarks. The fixed
// seed gives the same cells on each run, so timings stay comparable. The column is used unchecked
// as an index and must be 0 to 2.
const foundation::CStringArray& Cells(int column) {
  static const std::vector<foundation::CStringArray> columns = [] {
    std::mt19937 rng(2026);
    std::vector<foundation::CStringArray> c(3);
    const char* words[] = {"Miete",    "Büro",  "Porto",     "Telefon", "Ärztekammer",
                           "Software", "Reise", "Bewirtung", "Zinsen",  "Übertrag",
                           "Kasse",    "Strom", "Werbung",   "Öl",      "Fahrtkosten"};
    char buf[64];
    for (int i = 0; i < kRows; ++i) {
      const unsigned day = 1 + static_cast<unsigned>(rng() % 28);
      const unsigned month = 1 + static_cast<unsigned>(rng() % 12);
      const unsigned year = 2017 + static_cast<unsigned>(rng() % 8);
      std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", day, month, year);
      c[kDate].push_back(buf);
      // Cents run from -1000000 to 999999, so the whole euros reach 10000 at most and one
      // thousands separator is enough.
      const int cents = static_cast<int>(rng() % 2000000) - 1000000;
      const int euros = std::abs(cents) / 100;
      if (euros >= 1000) {
        // The part after the separator is padded to three digits: -100512 cents are 1005 euros and
        // become "-1.005,12 €".
        std::snprintf(buf, sizeof buf, "%s%d.%03d,%02d €", cents < 0 ? "-" : "", euros / 1000,
                      euros % 1000, std::abs(cents) % 100);
      } else {
        // The sign comes from the cents, not from the euros, so -50 cents still read "-0,50 €".
        std::snprintf(buf, sizeof buf, "%s%d,%02d €", cents < 0 ? "-" : "", euros,
                      std::abs(cents) % 100);
      }
      c[kAmount].push_back(buf);
      c[kText].push_back(std::string(words[rng() % 15]) + " " + words[rng() % 15] + " " +
                         std::to_string(rng() % 1000));
    }
    return c;
  }();
  return columns[static_cast<size_t>(column)];
}

// Sorts row numbers and leaves the keys in place. The numbers start in ascending order and the
// sort is stable, so rows with equal keys keep their order: keys 30, 10, 30 give 1, 0, 2.
template <typename K>
std::vector<uint32_t> StableSortByKeys(const std::vector<K>& keys) {
  std::vector<uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  return order;
}

std::vector<int32_t> AmountKeys(const foundation::CStringArray& cells) {
  std::vector<int32_t> keys;
  keys.reserve(cells.size());
  for (const auto& c : cells) keys.push_back(foundation::MakeNumberSortKey(c));
  return keys;
}

std::vector<std::string> TextKeys(const foundation::CStringArray& cells) {
  std::vector<std::string> keys;
  keys.reserve(cells.size());
  for (const auto& c : cells) keys.push_back(foundation::MakeTextSortKey(c));
  return keys;
}

void SetLabel(benchmark::State& state, int column) {
  static const char* names[] = {"date", "amount", "text"};
  state.SetLabel(names[column]);
}

// Times the sort from the cell texts to the finished order.
void BM_ColumnSort(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const auto& cells = Cells(column);
  // The sort types are numbered differently from the columns: date column 0 uses type 2, amount
  // column 1 type 1 and text column 2 type 0.
  const int sortType = column == kDate ? 2 : column == kAmount ? 1 : 0;
  foundation::CDWordArray order;
  for (auto _ : state) {
    foundation::SortRowsBySortType(sortType, cells, order, nullptr);
    benchmark::DoNotOptimize(order.data());
  }
  SetLabel(state, column);
}

// Making the keys stays inside the loop, so the time compares with the column sort, which also
// starts from the cells.
void BM_StableSortSameKeys(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const auto& cells = Cells(column);
  for (auto _ : state) {
    std::vector<uint32_t> order;
    if (column == kDate) {
      order = StableSortByKeys(foundation::MakeDateSortKeys(cells));
    } else if (column == kAmount) {
      order = StableSortByKeys(AmountKeys(cells));
    } else {
      order = StableSortByKeys(TextKeys(cells));
    }
    benchmark::DoNotOptimize(order.data());
  }
  SetLabel(state, column);
}

void BM_StableSortPrecomputedKeys(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const auto& cells = Cells(column);
  // All three key sets are made before the loop, whichever column is measured, so their cost stays
  // out of the time.
  const auto dates = foundation::MakeDateSortKeys(cells);
  const auto amounts = AmountKeys(cells);
  const auto texts = TextKeys(cells);
  for (auto _ : state) {
    std::vector<uint32_t> order = column == kDate     ? StableSortByKeys(dates)
                                  : column == kAmount ? StableSortByKeys(amounts)
                                                      : StableSortByKeys(texts);
    benchmark::DoNotOptimize(order.data());
  }
  SetLabel(state, column);
}

// The range 0 to 2 covers the values of Column. Cells and the label table are indexed with it, so
// a further column needs an entry in both before the range grows.
BENCHMARK(BM_ColumnSort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortSameKeys)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortPrecomputedKeys)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
