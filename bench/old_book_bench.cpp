// Reading an old book file whose lines name many different tables: the
// table lookup per line must not grow with the number of tables, so the read
// stays linear in the file (a crafted file once took half a minute).
// Beside it, the same files' bytes read once.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_book.h"
#include "data/old_book_format.h"

namespace {

// The old book whose lines name `tables` tables, written once into the
// benchmarks' temporary folder.
std::string WriteManyTables(int tables) {
  const std::string path = bench::BookPathOf("old-book-" + std::to_string(tables) + ".bhg");
  if (std::filesystem::exists(path)) return path;
  data::COldLineScrambler scrambler;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Two rounds over all tables, so every line after the first round looks up
  // an existing table.
  for (int round = 0; round < 2; ++round) {
    for (int t = 0; t < tables; ++t) {
      out << scrambler.Scramble("T" + std::to_string(t) + "=1;2;3") << "\r\n";
    }
  }
  return path;
}

void BM_ReadOldBookWithManyTables(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  const std::string path = WriteManyTables(tables);
  for (auto _ : state) {
    data::CTextTableSet set;
    benchmark::DoNotOptimize(data::ReadOldBookFile(path, set));
  }
  state.SetComplexityN(tables);
}
BENCHMARK(BM_ReadOldBookWithManyTables)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_ReadFileBytesOnce(benchmark::State& state) {
  const std::string path = WriteManyTables(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadFileOnce(path));
}
BENCHMARK(BM_ReadFileBytesOnce)->RangeMultiplier(4)->Range(256, 16384);

}  // namespace
