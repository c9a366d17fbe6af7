#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace taldor::test {

std::string MakeFreshHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "taldor-test-XXXXXX").string();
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
  void OnTestStart(const testing::TestInfo&) override { home_ = MakeFreshHome(); }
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
