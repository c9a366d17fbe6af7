#include "tests/support/test_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// The book store's user action (data/record_store.h): the program's event
// loop ends it between two clicks. Declared weak so that test binaries
// without the store link too; where the store is linked, every test starts
// with no action open, so waits of an earlier test never count in a later
// one's five seconds, whatever order the tests run in.
namespace data {
[[gnu::weak]] void EndUserAction();
}

namespace taldor::test {

namespace {

// Tests keep their files in memory where the machine allows: the book store
// syncs every finished operation to the disk, which a memory file system
// does at no cost.
std::filesystem::path TestTempFolder() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK | X_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}

}  // namespace

std::string MakeFreshHome() {
  std::string pattern = (TestTempFolder() / "taldor-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  setenv("TALDOR_HOME", pattern.c_str(), 1);
  return pattern;
}

void RemoveHome(const std::string& home) {
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

namespace {

class FreshHomePerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    home_ = MakeFreshHome();
    if (::data::EndUserAction) ::data::EndUserAction();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    RemoveHome(home_);
    home_.clear();
  }

 private:
  std::string home_;
};

}  // namespace

void GiveEveryTestAFreshHome() {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
}

}  // namespace taldor::test
