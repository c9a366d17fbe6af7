// Unpacks a book container made of arbitrary bytes into a fresh folder. The
// unpacking must neither crash nor hang, and must write nothing outside the
// folder it was given, whatever the archive holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/book_container.h"
#include "data/book_dialogs.h"

namespace {

namespace fs = std::filesystem;

// Answers the container dialog once with the target, then cancels.
class OneTarget : public data::IBookFileDialogs {
 public:
  explicit OneTarget(std::string target) : target_(std::move(target)) {}
  bool RunOpenContainerDialog(const std::string&, std::string& target) override {
    if (used_) return false;
    used_ = true;
    target = target_;
    return true;
  }

 private:
  std::string target_;
  bool used_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = "/tmp/container_fuzz_" + std::to_string(getpid()) + "/";
  fs::remove_all(base);
  fs::create_directories(base + "in");
  fs::create_directories(base + "out");
  const std::string container = base + "in/c.tdrx";
  FILE* f = std::fopen(container.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  data::SetContainerEntryLimit(1 << 20);
  OneTarget dialogs(base + "out/b.tdr");
  data::SetBookFileDialogs(&dialogs);
  data::UnpackBookFile(container);
  data::SetBookFileDialogs(nullptr);

  // Only the container itself may lie outside the target folder.
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const std::string path = entry.path().string();
    if (path.rfind(base + "out", 0) != 0 && path != base + "in" && path != container) abort();
  }
  fs::remove_all(base);
  return 0;
}
