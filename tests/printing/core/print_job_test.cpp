/*
 * Runs RunPrintJob against a recording device and compares the resulting text log with the
 * expected one. The log carries page starts, item texts and page ends in call order, so a missing,
 * extra or misplaced call changes the string. A fresh device per run keeps logs and counters
 * apart.
 */
#include "printing/core/print_job.h"

#include <gtest/gtest.h>

namespace printing {
namespace {

// Records the job as text: "[" starts a page, "]" ends it, items by text.
class RecordingDevice : public IPrintDevice {
 public:
  bool StartPage() override {
    log += "[";
    // The bracket is logged before the refusal. With failStartAt 2, the first call counts to 1 and
    // passes, the second counts to 2 and fails.
    return failStartAt < 0 || ++starts < failStartAt;
  }
  bool EndPage() override {
    log += "]";
    return true;
  }
  void DrawItem(const CPrintItem& item) override { log += item.m_strText; }
  std::string log;
  int failStartAt = -1;
  int starts = 0;
};

void AddPages(CPrintDocument& doc, int pages) {
  for (int p = 0; p < pages; ++p) {
    if (p > 0) doc.AddPageBreak();
    doc.AddText(std::to_string(p + 1), {0, 0, 10, 10}, 0, 10, 0);
  }
}

TEST(PrintJob, PrintsAllPagesOrTheChosenRange) {
  CPrintDocument doc;
  AddPages(doc, 4);
  // Pages count from 0 and -1 means no limit: {1, 2} prints the second and third page. A range
  // past the end prints nothing yet succeeds.
  struct Case {
    int first;
    int last;
    std::string log;
  } cases[] = {{-1, -1, "[1][2][3][4]"}, {1, 2, "[2][3]"}, {3, 3, "[4]"}, {4, 9, ""}};
  for (const Case& c : cases) {
    RecordingDevice device;
    EXPECT_TRUE(RunPrintJob(doc, device, c.first, c.last));
    EXPECT_EQ(device.log, c.log) << c.first << ".." << c.last;
  }
}

TEST(PrintJob, SkipsGuidesScreenItemsAndPagesWithoutDrawnItems) {
  CPrintDocument doc;
  doc.AddText("a", {0, 0, 10, 10}, 0, 10, 0);
  // Colour and visibility apply to items added afterwards, so each is set before its AddText.
  doc.m_crText = kScreenOnlyColor;
  doc.AddText("guide", {0, 0, 10, 10}, 0, 10, 0);
  doc.m_crText = 0;
  doc.AddPageBreak();
  doc.m_nVisibility = kVisibleScreenAndPdf;
  doc.AddText("screen", {0, 0, 10, 10}, 0, 10, 0);
  doc.AddPageBreak();
  doc.m_nVisibility = kVisiblePrinterOnly;
  doc.AddText("p", {0, 0, 10, 10}, 0, 10, 0);
  doc.m_nVisibility = kVisibleScreenAndPrinter;
  doc.AddText("s", {0, 0, 10, 10}, 0, 10, 0);
  RecordingDevice device;
  EXPECT_TRUE(RunPrintJob(doc, device, -1, -1));
  EXPECT_EQ(device.log, "[a][ps]");
}

TEST(PrintJob, RefusedPageEndsTheJob) {
  CPrintDocument doc;
  AddPages(doc, 3);
  RecordingDevice device;
  device.failStartAt = 2;
  EXPECT_FALSE(RunPrintJob(doc, device, -1, -1));
  // The refused second page leaves an open bracket: neither its items nor EndPage follow.
  EXPECT_EQ(device.log, "[1][");
}

}  // namespace
}  // namespace printing
