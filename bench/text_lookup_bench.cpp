// Translation of a text against a language table of a few thousand keys, and
// formatting of a translated string-table text.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "foundation/text_lookup.h"

namespace {

// The language table is global, so it is cleared first and no rows of an earlier benchmark remain.
// Just columns 0 and 2 get texts, and language 2 is made the current one.
void FillTable(int rows) {
  foundation::CLanguageTable& table = foundation::GetLanguageTable();
  table.Clear();
  for (int i = 0; i < rows; ++i) {
    std::array<std::string, foundation::kLanguageCount> row;
    row[0] = "Deutscher Text Nummer " + std::to_string(i) + " für Grüße";
    row[2] = "English text number " + std::to_string(i);
    table.AppendRow(row);
  }
  table.SetLoaded(1);
  foundation::g_nLanguage = 2;
}

void BM_TranslateLastOfThreeThousand(benchmark::State& state) {
  FillTable(3000);
  // The text of the last row, number 2999, but in lower case, so it differs from the stored key in
  // its capitals.
  const std::string key = "deutscher text nummer 2999 für grüße";
  for (auto _ : state) benchmark::DoNotOptimize(foundation::TranslateText(key));
}
BENCHMARK(BM_TranslateLastOfThreeThousand);

void BM_FormatTranslatedString(benchmark::State& state) {
  FillTable(3000);
  // Defines text 1, which the loop formats with 3 and 2024; "%04d" pads the year to four digits.
  foundation::UseStringTableScript("STRINGTABLE BEGIN 1 \"%d. Quartal %04d\" END");
  std::string out;
  for (auto _ : state) foundation::FormatTranslatedString(out, 1, 3, 2024);
  benchmark::DoNotOptimize(out);
}
BENCHMARK(BM_FormatTranslatedString);

}  // namespace
