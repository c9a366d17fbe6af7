// Filling and sorting the data table of the owner-data list with 100,000
// booking rows of five columns: date, number, text, amount and account.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ui/controls/core/owner_data_table.h"

namespace {

constexpr int kRows = 100000;

struct Row {
  std::string date, number, text, amount, account;
};

// Made once from a fixed seed, so filling and sorting see the same rows on each run. The number
// column counts from 1 without repeats, while dates, texts and accounts repeat and give the sorts
// equal keys.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::mt19937 rng(2026);
    const char* words[] = {"Miete", "Büro",      "Porto",  "Telefon",  "Ärztekammer", "Software",
                           "Reise", "Bewirtung", "Zinsen", "Übertrag", "Kasse",       "Öl"};
    std::vector<Row> out;
    out.reserve(kRows);
    char buffer[64];
    for (int i = 0; i < kRows; ++i) {
      Row r;
      std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", static_cast<int>(rng() % 28 + 1),
                    static_cast<int>(rng() % 12 + 1), static_cast<int>(2020 + rng() % 5));
      r.date = buffer;
      r.number = std::to_string(i + 1);
      r.text = std::string(words[rng() % 12]) + " " + std::to_string(rng() % 1000);
      const int cents = static_cast<int>(rng() % 2000000) - 1000000;
      std::snprintf(buffer, sizeof buffer, "%d,%02d", cents / 100, std::abs(cents % 100));
      r.amount = buffer;
      r.account = "Konto " + std::to_string(1000 + rng() % 300);
      out.push_back(std::move(r));
    }
    return out;
  }();
  return rows;
}

// Old columns go first, so a table can be filled anew. AddRow sets the text of column 0 and
// returns the row that the other four cells are written to; the ids count up from 1.
void Fill(ui::CListDataTable& table) {
  table.DeleteAllColumns();
  for (int c = 0; c < 5; ++c) table.AddColumn();
  uint32_t id = 1;
  for (const Row& r : Rows()) {
    const int row = table.AddRow(r.date.c_str(), 0, id++, 0, -1);
    table.SetCellText(row, 1, r.number.c_str());
    table.SetCellText(row, 2, r.text.c_str());
    table.SetCellText(row, 3, r.amount.c_str());
    table.SetCellText(row, 4, r.account.c_str());
  }
}

void BM_FillTable(benchmark::State& state) {
  // Makes the rows before the clock starts, or the first round would also pay for generating them.
  Rows();
  for (auto _ : state) {
    // A new table in each round keeps rows from piling up; its construction and destruction count
    // towards the time.
    ui::CListDataTable table;
    Fill(table);
    benchmark::DoNotOptimize(table.GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);

// Sorts by one column with the given sort type; range(2) the tie-break flag.
void BM_SortTable(benchmark::State& state) {
  ui::CListDataTable table;
  // Filled once before the loop, so the time covers sorting alone.
  Fill(table);
  const int column = static_cast<int>(state.range(0));
  const unsigned type = static_cast<unsigned>(state.range(1));
  const bool tieBreak = state.range(2) != 0;
  for (auto _ : state) {
    table.SortRows(column, type, tieBreak);
    benchmark::DoNotOptimize(table.GetDataRow(0));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
// Each triple is column, sort type and tie-break flag: {3, 5, 1} sorts the amounts by type 5 with
// the tie-break. Date type 2 and text type 0 run with the flag on and off, which shows what the
// tie-break costs.
BENCHMARK(BM_SortTable)
    ->ArgNames({"column", "type", "tie"})
    ->Args({0, 2, 1})
    ->Args({0, 6, 1})
    ->Args({0, 2, 0})
    ->Args({1, 1, 1})
    ->Args({3, 5, 1})
    ->Args({3, 1, 0})
    ->Args({2, 0, 1})
    ->Args({2, 0, 0})
    ->Args({4, 7, 1})
    ->Unit(benchmark::kMillisecond);

// No generated cell begins with "zzz", so the search cannot end early at a hit.
void BM_FindPrefix(benchmark::State& state) {
  ui::CListDataTable table;
  Fill(table);
  for (auto _ : state) benchmark::DoNotOptimize(table.FindPrefix("zzz", 2, 0));
}
BENCHMARK(BM_FindPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
