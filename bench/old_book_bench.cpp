// Reading an old book file whose lines name many different tables: the
// table lookup per line must not grow with the number of tables, so the read
// stays linear in the file (a crafted file once took half a minute).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "data/old_book_format.h"

namespace {

std::string WriteManyTables(int tables) {
  const std::string path = "/tmp/taldor-old-book-bench-" + std::to_string(tables) + ".bhg";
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
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadOldBookWithManyTables)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
