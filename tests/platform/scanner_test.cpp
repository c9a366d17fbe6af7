#include "platform/scanner.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

// With SANE pointed at an empty configuration folder no backend is loaded,
// so the SANE backend must report "no scanner" without failing otherwise.
TEST(Scanner, SaneWithoutDevicesReportsNoScanner) {
  const std::string config = std::string(std::getenv("TALDOR_HOME")) + "/sane-empty";
  setenv("SANE_CONFIG_DIR", config.c_str(), 1);
  SaneScannerBackend backend;
  std::atomic<int> cancel{0};
  int reports = 0;
  const ScanResult result = backend.Acquire([&](int, int) { ++reports; }, cancel);
  EXPECT_EQ(result.status, ScanStatus::kNoScanner);
  EXPECT_TRUE(result.pages.empty());
  EXPECT_EQ(reports, 0);
  unsetenv("SANE_CONFIG_DIR");
}

TEST(Scanner, InstalledBackendReplacesSane) {
  struct Fake : IScannerBackend {
    ScanResult Acquire(const ScanProgress&, const std::atomic<int>&) override { return {}; }
  } fake;
  SetScannerBackend(&fake);
  EXPECT_EQ(&ScannerBackend(), &fake);
  SetScannerBackend(nullptr);
  EXPECT_NE(dynamic_cast<SaneScannerBackend*>(&ScannerBackend()), nullptr);
}

}  // namespace
}  // namespace platform
