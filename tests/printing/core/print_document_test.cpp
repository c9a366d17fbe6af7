/*
 * Tests CPrintDocument as a list of items: how pages are counted, which settings new items take
 * over, and how pictures, external PDF files and rich text become items. It also covers scaling to
 * an output area, the role as print target for the list controls, and the text metrics behind the
 * layout. PDF files are never parsed here, since FakePdfReader answers with a page count and size.
 * Positions are in tenths of a millimetre, with 2100 x 2970 for a portrait page.
 */
#include "printing/core/print_document.h"

#include <gtest/gtest.h>

#include <fstream>

#include "printing/core/print_documents.h"
#include "printing/core/text_metrics.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

std::string MakeFile(const std::string& name) {
  const std::string path = test::TestHome() + "/" + name;
  // Only the existence of the file matters to these tests; the temporary stream closes it before
  // the path is returned.
  std::ofstream(path) << "x";
  return path;
}

// Answers every existing file as a PDF of `pages` pages of pw x ph points.
struct FakePdfReader {
  FakePdfReader(int pages, double pw, double ph) {
    // The values are captured by copy, because the reader is called long after this constructor
    // has returned. Zero pages makes it report failure.
    SetPdfInfoReader([=](const std::string&, int& count, double& w, double& h) {
      count = pages;
      w = pw;
      h = ph;
      return pages > 0;
    });
  }
  // The reader is program-wide, so it is removed at the end of the scope and does not leak into
  // the next test.
  ~FakePdfReader() { SetPdfInfoReader(nullptr); }
};

std::vector<int> Kinds(const CPrintDocument& doc) {
  std::vector<int> kinds;
  for (const auto& item : doc.Items()) kinds.push_back(item->m_nKind);
  return kinds;
}

// The page count is the number of breaks plus one. The items are a, break, b, c, break, d at
// indexes 0 to 5, and pages count from 0, so page 1 starts at 2 and page 2 at 5. A negative page
// gives 0, and a page past the end gives the item count 6.
TEST(PrintDocument, PageCountAndFirstItemOfPage) {
  CPrintDocument doc;
  EXPECT_EQ(doc.GetPageCount(), 1) << "empty document";
  doc.AddPageBreak();
  EXPECT_EQ(doc.GetPageCount(), 2) << "one page break";
  doc.Clear();
  doc.AddText("a", {0, 0, 10, 10}, 0, 10, 0);
  doc.AddPageBreak();
  doc.AddText("b", {0, 0, 10, 10}, 0, 10, 0);
  doc.AddText("c", {0, 0, 10, 10}, 0, 10, 0);
  doc.AddPageBreak();
  doc.AddText("d", {0, 0, 10, 10}, 0, 10, 0);
  struct Case {
    int page;
    int first;
  } cases[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 5}, {5, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(doc.GetFirstItemOfPage(c.page), c.first) << "page " << c.page;
  EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST(PrintDocument, AddTextSkipsEmptyTextAndDropsCarriageReturns) {
  CPrintDocument doc;
  doc.AddText("", {0, 0, 10, 10}, 0, 10, 0);
  EXPECT_TRUE(doc.Items().empty());
  // These settings are read when an item is added and stored in it, so they must be set before the
  // AddText call.
  doc.m_crText = 0x123456;
  doc.m_strFont = "Times New Roman";
  doc.m_nVisibility = kVisibleScreenAndPdf;
  doc.AddText("a\r\nb", {1, 2, 3, 4}, kDtRight, 12, 1);
  ASSERT_EQ(doc.Items().size(), 1u);
  const CPrintItem& item = *doc.Items().front();
  EXPECT_EQ(item.m_nKind, kItemText);
  EXPECT_EQ(item.m_strText, "a\nb");
  EXPECT_EQ(item.m_rect, (PrintRectT{1, 2, 3, 4}));
  EXPECT_EQ(item.m_nFormat, kDtRight);
  EXPECT_EQ(item.m_nSize, 12);
  EXPECT_EQ(item.m_bBold, 1);
  EXPECT_EQ(item.m_crColor, 0x123456u);
  EXPECT_EQ(item.m_strFont, "Times New Roman");
  EXPECT_EQ(item.m_nLinkPage, -1);
  EXPECT_EQ(item.m_nVisibility, kVisibleScreenAndPdf);
}

TEST(PrintDocument, ClearResetsSettingsButKeepsPrinterAndLastFolder) {
  CPrintDocument doc;
  doc.m_strPrinter = "Laser";
  doc.m_strLastPdfFolder = "/home/a/";
  doc.m_rcPage = {0, 0, 2970, 2100};
  doc.m_crLine = 5;
  doc.m_nLineWidth = 3;
  doc.m_bClipLines = 1;
  doc.m_strFont = "Courier";
  doc.m_bookmarkTitles.push_back("x");
  doc.AddPageBreak();
  // Two groups are checked: what describes the content returns to its default, while the printer
  // and the last folder belong to the user's choices and survive.
  doc.Clear();
  EXPECT_TRUE(doc.Items().empty());
  EXPECT_EQ(doc.m_rcPage, (PrintRectT{0, 0, 2100, 2970}));
  EXPECT_EQ(doc.m_crLine, 0u);
  EXPECT_EQ(doc.m_nLineWidth, 1);
  EXPECT_EQ(doc.m_bClipLines, 0);
  EXPECT_EQ(doc.m_strFont, "Arial");
  EXPECT_TRUE(doc.m_bookmarkTitles.empty());
  EXPECT_EQ(doc.m_crBackground, 0xFFFFFFu);
  EXPECT_EQ(doc.m_strPrinter, "Laser");
  EXPECT_EQ(doc.m_strLastPdfFolder, "/home/a/");
}

TEST(PrintDocument, PicturesAreRegisteredOncePerExactPath) {
  CPrintDocument doc;
  const std::string path = MakeFile("pic.png");
  const std::string upper = MakeFile("PIC.png");
  const int id = doc.AddPicture(path);
  EXPECT_GT(id, 0);
  EXPECT_EQ(doc.AddPicture(path), id) << "same path";
  // The comparison is by exact text of the path, so a different case makes a second entry. A
  // missing file gives the id 0, which no registered picture has.
  EXPECT_NE(doc.AddPicture(upper), id) << "path differing in case";
  EXPECT_EQ(doc.AddPicture(test::TestHome() + "/missing.png"), 0);
  EXPECT_EQ(doc.FindPicture(id).m_strPath, path);
  EXPECT_FALSE(doc.FindPicture(id).m_image.IsLoaded()) << "no loader installed";
  EXPECT_TRUE(doc.FindPicture(987654).m_strPath.empty()) << "unknown id gives the spare";
  doc.m_nVisibility = kVisiblePrinterOnly;
  doc.AddPictureItem(id, {1, 2, 3, 4});
  const CPrintItem& item = *doc.Items().back();
  EXPECT_EQ(item.m_nKind, kItemPicture);
  EXPECT_EQ(item.m_nPictureId, id);
  EXPECT_EQ(item.m_dwRop, kRopSrcCopy);
  EXPECT_EQ(item.m_nVisibility, kVisiblePrinterOnly);
}

TEST(PrintDocument, AppendPdfFileAddsEveryPageFittedIntoThePage) {
  FakePdfReader reader(3, 595, 842);
  const std::string path = MakeFile("three.pdf");
  CPrintDocument doc;
  doc.AddText("list", {0, 0, 100, 100}, 0, 10, 0);
  doc.AddPageBreak();
  doc.SetCaptionColor(0x0000FF);
  doc.m_nLineWidth = 2;
  ASSERT_TRUE(doc.AppendPdfFile(path, "12", 20));
  EXPECT_EQ(Kinds(doc), (std::vector<int>{kItemText, kItemPageBreak, kItemPdfPage, kItemPageBreak,
                                          kItemPdfPage, kItemPageBreak, kItemPdfPage}))
      << "no second break after the existing one";
  int page = 0;
  for (const auto& item : doc.Items()) {
    if (item->m_nKind != kItemPdfPage) continue;
    ++page;
    EXPECT_EQ(item->m_nPage, page);
    EXPECT_EQ(item->m_strFile, path);
    // The height limits the scale: 595 x 2970 / 842 is 2098.75, cut to 2098. The 2 units left over
    // are shared between the sides, so the page runs from 1 to 2099.
    EXPECT_EQ(item->m_rect, (PrintRectT{1, 0, 2099, 2970})) << "page " << page;
    EXPECT_EQ(item->m_strText, "12");
    EXPECT_EQ(item->m_nSize, 20);
    EXPECT_EQ(item->m_crColor, 0x0000FFu);
    EXPECT_EQ(item->m_nPenWidth, 2);
  }
}

TEST(PrintDocument, AppendPdfFileOnAnEmptyDocumentLeavesTheFirstPageEmpty) {
  FakePdfReader reader(1, 842, 595);
  CPrintDocument doc;
  ASSERT_TRUE(doc.AppendPdfFile(MakeFile("wide.pdf"), "", 10));
  // The break is added even when nothing stands before it; only a break that already ends the
  // document is reused, as in the test above.
  EXPECT_EQ(Kinds(doc), (std::vector<int>{kItemPageBreak, kItemPdfPage}));
  // Landscape page on portrait A4 is limited by the width.
  const int h = static_cast<int>(595 / (842.0 / 2100));
  const int top = (2970 - h) / 2;
  EXPECT_EQ(doc.Items().back()->m_rect, (PrintRectT{0, top, 2100, top + h}));
}

TEST(PrintDocument, AppendPdfFileFailsForMissingOrUnreadableFiles) {
  CPrintDocument doc;
  {
    FakePdfReader reader(2, 595, 842);
    EXPECT_FALSE(doc.AppendPdfFile(test::TestHome() + "/missing.pdf", "", 10));
  }
  {
    // The scope ends before the last check, so its destructor has removed the reader by then. None
    // of the three failures may leave a page break behind.
    FakePdfReader reader(0, 595, 842);
    EXPECT_FALSE(doc.AppendPdfFile(MakeFile("empty.pdf"), "", 10));
  }
  EXPECT_FALSE(doc.AppendPdfFile(MakeFile("noreader.pdf"), "", 10)) << "no reader installed";
  EXPECT_TRUE(doc.Items().empty());
}

TEST(PrintDocument, FitToRectPlacesThePageByTheFlags) {
  CPrintDocument doc;
  // The last four arguments are left, top, right and bottom. The scale is the smaller one,
  // 1000/2970, and makes the page 707 wide; centring puts half of the free 293 on the left, cut to
  // 146.
  doc.FitToRect(kFitCenterH | kFitCenterV, 0, 0, 1000, 1000);
  EXPECT_DOUBLE_EQ(doc.m_dScale, 1000.0 / 2970);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{146, 0, 853, 1000}));
  doc.FitToRect(kFitRight, 0, 0, 1000, 1000);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{293, 0, 1000, 1000}));
  doc.FitToRect(0, 0, 0, 1000, 1000);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{0, 0, 707, 1000}));
  // Now the width limits the scale to 0.1, so the page is 297 high and the vertical flags decide
  // where the free 703 go.
  doc.FitToRect(kFitCenterV, 0, 0, 210, 1000);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{0, 351, 210, 648}));
  doc.FitToRect(kFitBottom, 0, 0, 210, 1000);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{0, 703, 210, 1000}));
  doc.FitToRect(5, 10, 20, 220, 317);
  EXPECT_EQ(doc.m_rcOutput, (PrintRectT{10, 20, 220, 317})) << "same scale both ways";
  // A point is scaled and then moved by the corner of the output area: 2100 x 0.1 + 10 = 220.
  EXPECT_EQ(doc.MapRect({0, 0, 2100, 2970}), (PrintRectT{10, 20, 220, 317}));
}

TEST(PrintDocument, ServesTheListControlsAsPrintTarget) {
  CPrintDocument doc;
  controls::IPrintTarget& target = doc;
  target.SetPageRect({0, 0, 2970, 2100});
  target.SetTextClipping(true);
  target.SetFontName("Arial");
  target.SetLineWidth(2);
  target.AddLine(1, 2, 3, 4, 0xFF);
  target.AddFilledRect({5, 6, 7, 8}, 0xEE);
  target.AddText({9, 10, 11, 12}, "t", controls::kDtRight, 8, true, 0xDD);
  // An empty text adds no item, so the kinds below hold only one text.
  target.AddText({9, 10, 11, 12}, "", controls::kDtRight, 8, true, 0xDD);
  target.AddPageBreak();
  EXPECT_EQ(doc.m_rcPage, (PrintRectT{0, 0, 2970, 2100}));
  EXPECT_EQ(doc.m_bClipLines, 1);
  ASSERT_EQ(Kinds(doc), (std::vector<int>{kItemLine, kItemFill, kItemText, kItemPageBreak}));
  const CPrintItem& line = *doc.Items().front();
  EXPECT_EQ(line.m_rect, (PrintRectT{1, 2, 3, 4}));
  EXPECT_EQ(line.m_nPenWidth, 2);
  EXPECT_EQ(line.m_crColor, 0xFFu);
  const CPrintItem& text = *doc.ItemAt(2);
  EXPECT_EQ(text.m_crColor, 0xDDu);
  EXPECT_EQ(text.m_nFormat, controls::kDtRight);
  EXPECT_EQ(text.m_bBold, 1);
  // "AB" is 1334 thousandths of 10 points, or 13.34 points, which is 47 tenths of a millimetre.
  EXPECT_EQ(target.MeasureTextWidth("AB", 10, false), 47) << "device-free, Helvetica widths";
  EXPECT_EQ(target.EstimateTextBlock("0", 10, false, 1000), 42);
  EXPECT_EQ(target.EstimateTextBlock("a\nb", 10, false, 1000), 84);
  // "AAAA AAAA" at size 10: each word 10 mm wide, both with the blank 21 mm.
  EXPECT_EQ(target.EstimateTextBlock("AAAA AAAA", 10, false, 150), 84) << "wraps";
  EXPECT_EQ(target.EstimateTextBlock("AAAA AAAA", 10, false, 250), 42);
}

TEST(TextMetrics, DeviceFreeEstimatesFollowTheWidthTable) {
  EXPECT_EQ(CharWidth1000(' '), 278);
  EXPECT_EQ(CharWidth1000('W'), 944);
  EXPECT_EQ(CharWidth1000('`'), 278);
  // Codes above "z" leave the table and count a flat 500, as the umlaut in the next line does.
  EXPECT_EQ(CharWidth1000('{'), 500);
  EXPECT_EQ(CharWidth1000(0xE4), 500);
  EXPECT_EQ(EstimateTextExtent(10, "AB"), (PrintSize{51, 42}));
  EXPECT_EQ(MeasureTextExtent("Arial", 10, false, "AB"), (PrintSize{47, 42})) << "font widths";
  PrintRectT rect{100, 0, 0, 0};
  // The block returns the height, two lines of 42, and moves rect.right to the left edge plus the
  // widest line.
  EXPECT_EQ(EstimateTextBlock("AB\r\nC", rect, 10), 84);
  EXPECT_EQ(rect.right, 150);
  EXPECT_EQ(EstimateTextBlock("A\n", rect, 10), 84) << "empty last line counts";
}

TEST(RichTextLayout, LaysOutWordsWithTagsAndWrapsLongWords) {
  CPrintDocument doc;
  doc.LayoutRichText("<h1>Title</h1><br><red>red</red> <b>bold</b>", 0, 0, 0, 0);
  std::vector<const CPrintItem*> texts;
  for (const auto& item : doc.Items()) texts.push_back(item.get());
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->m_strText, "Title");
  EXPECT_EQ(texts[0]->m_nSize, 12);
  EXPECT_EQ(texts[0]->m_rect, (PrintRectT{0, 0, 2100, 2970})) << "no margins: whole page";
  EXPECT_EQ(texts[1]->m_strText, "red");
  EXPECT_EQ(texts[1]->m_crColor, 0x0000C0u);
  // The heading is set at size 12, so the line below it starts one line of that size further down,
  // not one of the default size 10.
  EXPECT_EQ(texts[1]->m_rect.top, doc.GetAverageCharWidth(12).cy) << "line of the heading";
  // The blank between two tags is an item of its own and is already back to the default colour and
  // weight.
  EXPECT_EQ(texts[2]->m_strText, " ");
  EXPECT_EQ(texts[2]->m_crColor, 0u);
  EXPECT_EQ(texts[3]->m_strText, "bold");
  EXPECT_EQ(texts[3]->m_bBold, 1);

  const std::string wide(200, 'W');
  // Laying out again replaces the former items, so one item remains. Margins are in millimetres,
  // so 10 becomes 100 units.
  doc.LayoutRichText(wide, 10, 10, 10, 10);
  ASSERT_EQ(doc.Items().size(), 1u);
  EXPECT_EQ(doc.Items().front()->m_rect.left, 100);
  EXPECT_EQ(doc.Items().front()->m_rect.top, 100 + doc.GetAverageCharWidth(10).cy)
      << "a word wider than the area starts a new line";
}

TEST(RichTextLayout, PageBreakWhenANewLineLeavesTheArea) {
  CPrintDocument doc;
  std::string text;
  // At 42 units a line, 80 lines need 3360, but the area between the margins is only 2770 high, so
  // they spill over onto one more page, which begins at the top margin again.
  for (int i = 0; i < 80; ++i) text += "x<br>";
  doc.LayoutRichText(text, 10, 10, 10, 10);
  EXPECT_EQ(doc.GetPageCount(), 2);
  const int first = doc.GetFirstItemOfPage(1);
  EXPECT_EQ(doc.ItemAt(first)->m_rect.top, 100);
}

TEST(PrintDocument, ProgramWideDocumentsAreTwoDistinctDocuments) {
  CPrintDocument& portrait = GetPortraitPrintDocument();
  CPrintDocument& landscape = GetLandscapePrintDocument();
  EXPECT_NE(&portrait, &landscape);
  // A second call must return the same object, because callers fill and print the document through
  // separate calls.
  EXPECT_EQ(&portrait, &GetPortraitPrintDocument());
  EXPECT_EQ(portrait.m_rcPage, (PrintRectT{0, 0, 2100, 2970}));
}

}  // namespace
}  // namespace printing
