// Unpacking a container of many documents of one name (one per folder of
// the sender, as a backup of several years holds them): each is written
// under the next free numbered name. The numbering once searched from "(2)"
// for every entry, so 1,000 such entries cost a million file checks.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_book.h"
#include "data/book_container.h"
#include "data/book_dialogs.h"

namespace {

// Answers the question where the book goes with one path.
class TargetDialogs : public data::IBookFileDialogs {
 public:
  bool RunOpenContainerDialog(const std::string&, std::string& targetPath) override {
    targetPath = target;
    return true;
  }
  std::string target;
};

// A container of `count` entries "d<i>/beleg.pdf" and a book.
void WriteContainer(const std::string& path, int count) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) std::abort();
  static const char kContent[] = "%PDF-1.4 beleg";
  for (int i = 0; i <= count; ++i) {
    const std::string name = i < count ? "d" + std::to_string(i) + "/beleg.pdf" : "book.tdr";
    zip_source_t* source = zip_source_buffer(zip, kContent, sizeof kContent - 1, 0);
    if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) std::abort();
  }
  if (zip_close(zip) != 0) std::abort();
}

void BM_UnpackManyEntriesOfOneName(benchmark::State& state) {
  const bench::TempFolder folder;
  const std::string container = folder.Path() + "/viele.tdrx";
  WriteContainer(container, static_cast<int>(state.range(0)));
  TargetDialogs dialogs;
  data::SetBookFileDialogs(&dialogs);
  int run = 0;
  for (auto _ : state) {
    const std::string target = folder.Path() + "/ziel" + std::to_string(run++);
    std::filesystem::create_directories(target);
    dialogs.target = target + "/b.tdr";
    if (data::UnpackBookFile(container).empty()) state.SkipWithError("not unpacked");
  }
  data::SetBookFileDialogs(nullptr);
}
BENCHMARK(BM_UnpackManyEntriesOfOneName)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
