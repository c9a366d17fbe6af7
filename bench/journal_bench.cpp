// The journal's list on a book of 100,000 bookings: one walk over the store
// filling the list's table, the sort by date and the totals line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"
#include "evaluations/core/journal_model.h"

namespace {

constexpr int kBookings = 100000;

class TempFolder {
 public:
  TempFolder() {
    path_ = (std::filesystem::temp_directory_path() / "taldor-bench-XXXXXX").string();
    if (!mkdtemp(path_.data())) std::abort();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A book with a small chart and 100,000 bookings of account 1000 spread
// over 2023 and 2024, made once and loaded.
bool MakeBook() {
  static const TempFolder folder;
  const std::string path = folder.Path() + "/journal.tdr";
  data::CVarBase& store = data::GetBookStore();
  store.SetFileName(path);
  if (!store.CreateBook()) return false;
  const int32_t accounts[][2] = {{1000, 0}, {4400, 1}, {4900, 2}};
  for (const auto& a : accounts) {
    data::CKonto account;
    account.m_number = a[0];
    account.m_kind = a[1];
    account.m_name = "Konto " + std::to_string(a[0]);
    if (!store.InsertRecord(account)) return false;
  }
  for (int i = 0; i < kBookings; ++i) {
    data::CBuchung b;
    b.m_text = "Buchung " + std::to_string(i) + " B\xC3\xBCromaterial";
    b.m_date = foundation::CDate(1 + i % 28, 1 + i % 12, 2023 + i % 2);
    b.m_financeAccount = 1000;
    b.m_bookingAccount = i % 3 ? 4900 : 4400;
    b.m_documentNumber = i % 5 ? i : 0;
    b.m_amount = i % 3 ? -(i % 100000) : i % 50000;
    b.m_vatRate = 1900;
    if (!store.InsertRecord(b)) return false;
  }
  return data::LoadBook(path);
}

void BM_BuildJournalList(benchmark::State& state) {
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
    model.Rebuild(table);
    table.SortRows(0, evaluations::kJournalSortDate, true);
    auto totals = model.Totals(table.GetRowCount(), 0, [&table](int column, bool) {
      int64_t sum = 0;
      for (int row = 0; row < table.GetRowCount(); ++row)
        sum += evaluations::ParseJournalAmount(table.CellTextRef(row, column));
      return sum;
    });
    benchmark::DoNotOptimize(totals);
  }
  state.SetItemsProcessed(state.iterations() * kBookings);
}
BENCHMARK(BM_BuildJournalList)->Unit(benchmark::kMillisecond);

}  // namespace
