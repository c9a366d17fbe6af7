/*
 * Checks how a CPrintDocument becomes a PDF: which items reach the page, how tenths of a
 * millimetre turn into points, and when SavePdf copies a source file instead of rendering. The
 * content tests fill a document through AddItem or AddText and compare the operators that
 * FirstPage cuts out of the writer's output. The SavePdf tests go through real files below
 * TestHome and, for the last one, through a fake user interface that records the file dialogs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/user_interface.h"
#include "printing/core/pdf_writer.h"
#include "printing/core/print_document.h"
#include "tests/printing/core/pdf_structure.h"
#include "tests/support/fake_user_interface.h"

namespace printing {
namespace {

// The uncompressed content of the first page of the document.
std::string FirstPage(CPrintDocument& doc, bool landscape = false) {
  PdfWriter writer;
  EXPECT_TRUE(doc.WritePdf(writer, landscape, false));
  const std::string& pdf = writer.Output();
  // The first match is the opening keyword of the first stream; the 8 added below is the length of
  // "stream" with its line end. A document whose pages are all dropped has no stream and yields an
  // empty string.
  const size_t start = pdf.find("stream\r\n");
  if (start == std::string::npos) return {};
  return pdf.substr(start + 8, pdf.find("endstream", start) - start - 8);
}

CPrintItem& AddItem(CPrintDocument& doc, int kind, COLORREF color, int visibility = 0) {
  CPrintItem& item = doc.NewItem();
  item.m_nKind = kind;
  // The default rectangle is a whole portrait A4 page in tenths of a millimetre; callers change it
  // through the returned reference.
  item.m_rect = {0, 0, 2100, 2970};
  item.m_crColor = color;
  item.m_nVisibility = visibility;
  return item;
}

TEST(PdfOutput, GuideLinesAndOutlinesAreLeftOutButGuideTextsAndFillsAreWritten) {
  CPrintDocument doc;
  AddItem(doc, kItemLine, kScreenOnlyColor);
  AddItem(doc, kItemFrame, kScreenOnlyColor);
  AddItem(doc, kItemRoundFrame, kScreenOnlyColor);
  AddItem(doc, kItemFill, kScreenOnlyColor);
  doc.m_crText = kScreenOnlyColor;
  doc.AddText("guide", {0, 0, 2100, 300}, kDtSingleLine, 10, 0);
  // The first rg and re pair is the fill, followed by the restored text colour, then the text.
  // Neither the line nor the two frames leave an S operator behind. The baseline 832 is the page
  // height 842 less the font size 10.
  EXPECT_EQ(FirstPage(doc),
            "0.00 0.00 0.00 rg\r\n0 1 595 841 re\r\nf\r\n0.00 0.00 0.00 rg\r\n"
            "0.00 0.00 0.00 rg\r\nBT\r\n/F0 10 Tf\r\n0 832 Td\r\n(guide) Tj\r\nET\r\n");
}

TEST(PdfOutput, OnlyItemsForPdfAreWritten) {
  struct Case {
    int visibility;
    bool written;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    CPrintDocument doc;
    AddItem(doc, kItemLine, 0xFF, c.visibility);
    EXPECT_EQ(!FirstPage(doc).empty(), c.written) << "visibility " << c.visibility;
  }
}

// A4 fitted into 595 x 842 points is limited by the width: scale 595/2100,
// 841 points high at the top of the page.
TEST(PdfOutput, ItemsAreMappedToPointsOfTheFittedPage) {
  CPrintDocument doc;
  CPrintItem& frame = AddItem(doc, kItemFramedFill, 0x00FF00);
  // With scale 595/2100 the edges 100 and 1100 become 28 and 311, so the width is 283. Top and
  // bottom become 28 and 170, giving height 142 and, counted from the page bottom, y = 842 - 170 =
  // 672. The fill lies one point inside the frame on each side.
  frame.m_rect = {100, 100, 1100, 600};
  CPrintItem& line = AddItem(doc, kItemLine, 0xFF);
  line.m_rect = {0, 2970, 2100, 0};
  const std::string content = FirstPage(doc);
  EXPECT_EQ(content,
            "0.00 0.00 0.00 RG\r\n28 672 283 142 re\r\nS\r\n"
            "0.00 1.00 0.00 rg\r\n29 673 281 140 re\r\nf\r\n0.00 0.00 0.00 rg\r\n"
            "1.00 0.00 0.00 RG\r\n0 1 m\r\n595 842 l\r\nS\r\n");
}

TEST(PdfOutput, ExternalPdfPagesAreLeftOutByTheOwnWriter) {
  CPrintDocument doc;
  doc.AddText("list", {0, 0, 2100, 300}, kDtSingleLine, 10, 0);
  doc.AddPageBreak();
  // The first external page uses the break added above, so each of the three gets a page of its
  // own without an empty one between them.
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) doc.AddPageBreak();
    CPrintItem& item = AddItem(doc, kItemPdfPage, 0);
    item.m_strFile = "/x/doc.pdf";
    item.m_nPage = page;
  }
  PdfWriter writer;
  ASSERT_TRUE(doc.WritePdf(writer, false, true));
  EXPECT_NE(writer.Output().find("/Count 1\r\n"), std::string::npos) << "the list page only";
}

TEST(PdfOutput, LandscapeDocumentsUseTheWidePage) {
  CPrintDocument doc;
  doc.m_rcPage = {0, 0, 2970, 2100};
  // The height limits the scale here, 595/2100 again, so 2970 becomes 841 and not the full 842
  // points.
  AddItem(doc, kItemFill, 0).m_rect = {0, 0, 2970, 2100};
  EXPECT_EQ(FirstPage(doc, true),
            "0.00 0.00 0.00 rg\r\n0 0 841 595 re\r\nf\r\n0.00 0.00 0.00 rg\r\n");
}

TEST(SavePdf, DocumentOfOneExternalPdfIsSavedAsACopy) {
  const std::string home = test::TestHome();
  const std::string source = home + "/source.pdf";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // SavePdf reads them. They are no complete PDF, which shows that the copy does not depend on the
  // content.
  std::ofstream(source, std::ios::binary) << "%PDF-1.4 source bytes";
  CPrintDocument doc;
  doc.AddPageBreak();
  for (int page = 1; page <= 2; ++page) {
    CPrintItem& item = AddItem(doc, kItemPdfPage, 0);
    item.m_strFile = source;
    item.m_nPage = page;
    doc.AddPageBreak();
  }
  const std::string target = home + "/copy.pdf";
  ASSERT_TRUE(doc.SavePdf(false, target, false));
  EXPECT_EQ(test::ReadAll(target), "%PDF-1.4 source bytes");
  EXPECT_EQ(doc.m_strLastPdfFolder, "") << "not changed by a copy";
  EXPECT_TRUE(doc.SavePdf(false, source, false)) << "saving onto the source itself";
  EXPECT_EQ(test::ReadAll(source), "%PDF-1.4 source bytes");

  // One item that is not an external page is enough to switch from copying to rendering. The line
  // end after the version tells the two apart, because the source has a blank there.
  doc.AddText("one text", {0, 0, 2100, 300}, 0, 10, 0);
  ASSERT_TRUE(doc.SavePdf(false, target, false));
  const std::string rendered = test::ReadAll(target);
  EXPECT_EQ(rendered.rfind("%PDF-1.4\r\n", 0), 0u) << "rendered once a text is added";
  EXPECT_TRUE(test::CheckPdfStructure(rendered).ok);
  EXPECT_EQ(doc.m_strLastPdfFolder, home + "/");
}

TEST(SavePdf, EmptyDocumentIsNotReportedAsSaved) {
  CPrintDocument doc;
  const std::string target = test::TestHome() + "/empty.pdf";
  EXPECT_FALSE(doc.SavePdf(false, target, false));
  // A page break alone adds no content, so the result stays the same.
  doc.AddPageBreak();
  EXPECT_FALSE(doc.SavePdf(false, target, false));
}

TEST(SavePdf, LastFolderIsCutAfterTheLastSeparator) {
  CPrintDocument doc;
  doc.AddText("x", {0, 0, 100, 100}, 0, 10, 0);
  const std::string target = test::TestHome() + "/b.pdf";
  ASSERT_TRUE(doc.SavePdfFile(target));
  EXPECT_EQ(doc.m_strLastPdfFolder, test::TestHome() + "/");
  EXPECT_FALSE(doc.SavePdfFile(test::TestHome() + "/missing/b.pdf"));
}

TEST(SavePdf, AsksForTheTargetWhenToldOrWithoutPath) {
  taldor::test::FakeUserInterface dialogs;
  CPrintDocument doc;
  doc.AddText("x", {0, 0, 100, 100}, 0, 10, 0);
  EXPECT_FALSE(doc.SavePdf(false, "proposed.pdf", true)) << "cancelled";
  EXPECT_EQ(dialogs.fileDialogs.back().filter, "Pdf-Datei (*.pdf)|*.pdf||");
  EXPECT_EQ(dialogs.fileDialogs.back().defaultExtension, "pdf");
  EXPECT_EQ(dialogs.fileDialogs.back().path, "proposed.pdf");
  dialogs.fileDialogAnswer = test::TestHome() + "/chosen.pdf";
  EXPECT_TRUE(doc.SavePdf(false, "", false));
  EXPECT_TRUE(test::CheckPdfStructure(test::ReadAll(dialogs.fileDialogAnswer)).ok);
  // Clears the program-wide pointer while dialogs still exists, so that later tests do not call a
  // destroyed object.
  foundation::SetUserInterface(nullptr);
}

}  // namespace
}  // namespace printing
