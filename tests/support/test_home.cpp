#include "tests/support/test_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/core/update_check.h"
#include "foundation/installation_key.h"
#include "foundation/user_interface.h"

// The program-wide state that a test may leave behind, reset before every
// test so that each one starts as the first one of a process does, whatever
// order the tests run in. Declared weak so that test binaries without the
// part that keeps the state link too (the state then does not exist).
namespace data {
// The book store's user action (data/record_store.h): the program's event
// loop ends it between two clicks. No wait of an earlier test counts in a
// later one's five seconds.
[[gnu::weak]] void EndUserAction();
// The recent books are read from the settings of the home folder once; an
// earlier test's list names books of its own home, which is gone.
[[gnu::weak]] void ResetRecentBookFiles();
}  // namespace data
namespace foundation {
// A key file made private again is noted until the user is told; an
// earlier test's note is told to the silent user interface, so a later test
// sees only its own.
[[gnu::weak]] void ReportInstallationKeyRepair();
[[gnu::weak]] IUserInterface& UserInterface();
[[gnu::weak]] void SetUserInterface(IUserInterface* ui);
}  // namespace foundation
namespace app {
// The news of the last update answer: an earlier test's news would be shown
// at the start-up of a later test's application, in a dialog nobody answers.
[[gnu::weak]] ServerNews& GetServerNews();
}  // namespace app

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

void ResetProgramState() {
  if (::data::EndUserAction) ::data::EndUserAction();
  if (::data::ResetRecentBookFiles) ::data::ResetRecentBookFiles();
  if (::foundation::ReportInstallationKeyRepair) {
    foundation::IUserInterface& installed = foundation::UserInterface();
    foundation::SetUserInterface(nullptr);
    foundation::ReportInstallationKeyRepair();
    foundation::SetUserInterface(&installed);
  }
  if (::app::GetServerNews) ::app::GetServerNews() = {};
}

class FreshHomePerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    home_ = MakeFreshHome();
    ResetProgramState();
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
