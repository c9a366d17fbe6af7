#pragma once
// What the benchmarks share: a temporary folder that is removed at exit and
// a book of many bookings made once.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "data/account.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"

namespace bench {

// A fresh folder under the system's temporary folder, removed with the object.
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

// The path of the benchmark book `fileName` in the shared temporary folder.
inline std::string BookPathOf(const std::string& fileName) {
  static const TempFolder folder;
  return folder.Path() + "/" + fileName;
}

// Reads the file's bytes once in 1 MB pieces: the measure every benchmark of
// a book is set beside. Returns the number of bytes read.
inline size_t ReadFileOnce(const std::string& path) {
  static std::vector<char> buffer(1 << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  size_t total = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(n);
  ::close(fd);
  return total;
}

// The raw read beside a benchmark: the book `fileName` (made when `made`)
// read once per iteration.
inline void RunRawRead(benchmark::State& state, bool made, const std::string& fileName) {
  if (!made) {
    state.SkipWithError("book not made");
    return;
  }
  const std::string path = BookPathOf(fileName);
  for (auto _ : state) benchmark::DoNotOptimize(ReadFileOnce(path));
}

// Makes the book `fileName` in a temporary folder with a small chart and
// `count` bookings of account 1000 spread over 2023 and 2024, and loads it
// as the open book. False when a step fails.
inline bool WriteBookOfBookings(const std::string& fileName, int count) {
  const std::string path = BookPathOf(fileName);
  data::CVarBase& store = data::GetBookStore();
  store.SetFileName(path);
  if (!store.CreateBook()) return false;
  {
    data::StoreOperation operation(store);  // one sync for the whole book
    const int32_t accounts[][2] = {{1000, 0}, {4400, 1}, {4900, 2}};
    for (const auto& a : accounts) {
      data::CKonto account;
      account.m_number = a[0];
      account.m_kind = a[1];
      account.m_name = "Konto " + std::to_string(a[0]);
      if (!store.InsertRecord(account)) return false;
    }
    for (int i = 0; i < count; ++i) {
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
  }
  return data::LoadBook(path);
}

// WriteBookOfBookings once per file name: every benchmark of a file asks for
// its book, the first one makes it.
inline bool MakeBookOfBookings(const std::string& fileName, int count) {
  static std::map<std::string, bool> made;
  const auto it = made.find(fileName);
  if (it != made.end()) return it->second;
  return made[fileName] = WriteBookOfBookings(fileName, count);
}

}  // namespace bench
