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

// Regression: the driver's frame sizes were trusted, so a row wider than the
// announced bytes per line (or a buffer with too few rows) was read past its
// end.
TEST(Scanner, FrameSizesAreCheckedAgainstTheBuffer) {
  struct Case {
    const char* name;
    ScanFrameLayout layout;
    size_t rawBytes;
    int lines;
    bool ok;
  } cases[] = {
      {"grey 8 bit fits", {1, 8, 4, 4}, 8, 2, true},
      {"rgb 16 bit fits", {3, 16, 2, 12}, 24, 2, true},
      {"lineart fits in one byte", {1, 1, 8, 1}, 2, 2, true},
      {"rgb row wider than the line", {3, 8, 4, 4}, 8, 2, false},
      {"16 bit row wider than the line", {1, 16, 4, 4}, 8, 2, false},
      {"fewer rows than lines", {1, 8, 4, 4}, 7, 2, false},
      {"unknown depth", {1, 4, 4, 4}, 8, 2, false},
      {"no width", {1, 8, 0, 4}, 8, 2, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> raw(c.rawBytes, 0x80);
    ScannedPage page;
    EXPECT_EQ(ConvertScanFrame(c.layout, raw, c.lines, page), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(page.pixels.size(),
                static_cast<size_t>(c.layout.pixelsPerLine) * c.layout.channels * c.lines)
          << c.name;
    } else {
      EXPECT_TRUE(page.pixels.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform

// A driver reporting 0 bytes per line while it knew the line count made the
// progress divide by zero.
TEST(Scanner, TransferPercentSurvivesDriversWithoutSizes) {
  const struct {
    uint64_t received;
    int lines;
    int bytesPerLine;
    int percent;
  } cases[] = {{500, 10, 100, 50},   {1000, 10, 100, 100},
               {5000, 10, 100, 100}, {500, 10, 0, 0},
               {500, 0, 100, 0},     {500, -1, 100, 0},
               {500, 10, -1, 0},     {uint64_t{1} << 40, 1 << 30, 1 << 30, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ScanTransferPercent(c.received, c.lines, c.bytesPerLine), c.percent)
        << c.received << " of " << c.lines << " x " << c.bytesPerLine;
  }
}
