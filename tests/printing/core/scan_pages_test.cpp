/*
 * Checks the placing of a scanned picture on a page, the naming of scan files and the loop that
 * repeats scan passes. The loop gets its scanner and its question as lambdas fed from tables, so
 * no device or dialog is needed.
 */
#include "printing/core/scan_pages.h"

#include <gtest/gtest.h>

namespace printing {
namespace {

TEST(ScanPages, PlacementTable) {
  // Rectangles are in tenths of a millimetre on 2100 x 2970. 500 pixels at 100 dpi are 5 inches,
  // or 1270 units, leaving (2100 - 1270) / 2 = 415 on the left.
  struct Case {
    const char* name;
    int w, h, xr, yr;
    PrintRectT expected;
  } cases[] = {
      {"A4 at 300 dpi keeps its size", 2480, 3508, 300, 300, {0, 0, 2099, 2970}},
      {"small page centred", 500, 700, 100, 100, {415, 596, 1685, 2374}},
      {"zero resolution counts as 100", 500, 700, 0, 0, {415, 596, 1685, 2374}},
      {"too large shrunk to fit", 5000, 7000, 100, 100, {0, 15, 2100, 2955}},
      {"no pixels", 0, 100, 100, 100, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceScannedPage(c.w, c.h, c.xr, c.yr), c.expected) << c.name;
  }
}

TEST(ScanPages, PageFilePath) {
  // The index counts from 0 and the file number from 1; a trailing slash is not doubled.
  EXPECT_EQ(ScanPageFilePath("/tmp/x", 11), "/tmp/x/scan12.jpg");
  EXPECT_EQ(ScanPageFilePath("/tmp/x/", 0), "/tmp/x/scan1.jpg");
}

TEST(ScanPages, ScanLoopTable) {
  struct Case {
    const char* name;
    std::vector<int> delivered;  // per pass
    std::vector<bool> answers;   // to "another page?"
    int expectedCount;
    int expectedPasses;
  } cases[] = {
      {"flatbed yes three times then no", {1, 1, 1, 1}, {true, true, true, false}, 4, 4},
      {"feeder asks nothing", {5}, {}, 5, 1},
      {"nothing delivered keeps earlier pages", {0}, {}, -1, 1},
      {"cancel on the second pass keeps the first", {1, 0}, {true}, 1, 2},
  };
  for (const auto& c : cases) {
    size_t pass = 0;
    size_t asked = 0;
    std::vector<int> firsts;
    const int count = RunScanLoop(
        [&](int first) {
          firsts.push_back(first);
          // An exhausted table delivers 0 pages, which ends the loop.
          return pass < c.delivered.size() ? c.delivered[pass++] : 0;
        },
        [&] { return asked < c.answers.size() ? c.answers[asked++] : false; });
    EXPECT_EQ(count, c.expectedCount) << c.name;
    EXPECT_EQ(static_cast<int>(firsts.size()), c.expectedPasses) << c.name;
    for (size_t i = 0; i < firsts.size(); ++i) {
      // Holds because every case with several passes delivers one page before each further pass.
      EXPECT_EQ(firsts[i], static_cast<int>(i)) << c.name << " pass " << i;
    }
  }
}

}  // namespace
}  // namespace printing
