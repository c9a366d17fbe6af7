// The PDF reader and the joining of PDF files, on files of the program's
// own PDF writer and on damaged files.
#include "printing/pdf_document.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPrinterInfo>
#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "printing/core/print_document.h"
#include "platform/pdf_import.h"
#include "printing/print_output.h"
#include "printing/print_services.h"
#include "tests/support/fake_user_interface.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

// Fixed names in the test home: a later file of the same name replaces the earlier one.
std::string Path(const std::string& name) { return test::TestHome() + "/" + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before anyone reads it. Binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A PDF of the own writer with one page per text, each text at the top left
// and a red box below it.
std::string WritePdf(const std::string& name, const std::vector<std::string>& texts,
                     bool landscape = false) {
  CPrintDocument doc;
  // The page rectangle is in tenths of a millimetre and must agree with the landscape flag given
  // to SavePdf below.
  if (landscape) doc.m_rcPage = {0, 0, 2970, 2100};
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) doc.AddPageBreak();
    doc.AddText(texts[i], {100, 100, 2000, 200}, kDtSingleLine, 12, 0);
    // The colour has red in its low byte, so 0x0000FF is pure red. The box spans 10 to 100 mm
    // across and 40 to 100 mm down.
    doc.AddFilledRect({100, 400, 1000, 1000}, 0x0000FF);
  }
  const std::string path = Path(name);
  EXPECT_TRUE(doc.SavePdf(landscape, path, false)) << name;
  return path;
}

// Removes the line ends and blanks that text extraction may leave behind the last word, so that
// texts can be compared exactly.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class PdfDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallPrintServices(); }
};

TEST_F(PdfDocumentTest, WriterOutputOpensWithPagesSizeAndText) {
  // Width and height are A4 in whole points: 210 mm / 25.4 * 72 is about 595, 297 mm about 842.
  struct Case {
    bool landscape;
    int width;
    int height;
  } cases[] = {{false, 595, 842}, {true, 842, 595}};
  for (const Case& c : cases) {
    const std::string path =
        WritePdf("written.pdf", {"Kassenbuch Seite 1", "Seite 2", "Ende"}, c.landscape);
    PdfMemDocument doc;
    ASSERT_TRUE(doc.Load(path)) << doc.LastError();
    EXPECT_TRUE(doc.LastError().empty());
    EXPECT_EQ(doc.Path(), path);
    EXPECT_EQ(doc.GetPageCount(), 3) << "landscape " << c.landscape;
    int w = 0;
    int h = 0;
    // Without a page number the size is that of a page in the document; all three pages here are
    // equally large.
    doc.GetPageSize(w, h);
    EXPECT_EQ(w, c.width) << "landscape " << c.landscape;
    EXPECT_EQ(h, c.height) << "landscape " << c.landscape;
    // This reader counts pages from 1, so 3 is the last page and 4 lies beyond it.
    EXPECT_EQ(Trimmed(doc.GetPageText(1)), "Kassenbuch Seite 1");
    EXPECT_EQ(Trimmed(doc.GetPageText(3)), "Ende");
    EXPECT_EQ(doc.GetPageText(4), "") << "beyond the last page";
    doc.GetPageSize(w, h, 4);
    EXPECT_EQ(w, 0) << "beyond the last page";

    // The red box (10..100 mm across, 40..100 mm down) renders red at
    // 72 dpi; the paper beside it white.
    const QImage page = doc.RenderPageImage(1, 72);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), c.width);
    // Pixels per millimetre at 72 dpi, about 2.83. The first probe, 50 mm across and 70 mm down,
    // falls on pixel (141, 198), well inside the box; the second, 150 mm across, on x 425, right
    // of its edge.
    const double mm = 72 / 25.4;
    const QColor inside = page.pixelColor(static_cast<int>(50 * mm), static_cast<int>(70 * mm));
    EXPECT_GT(inside.red(), 240);
    EXPECT_LT(inside.green(), 20);
    EXPECT_EQ(page.pixelColor(static_cast<int>(150 * mm), static_cast<int>(70 * mm)),
              QColor(Qt::white));
    doc.Close();
    EXPECT_FALSE(doc.IsOpen());
    // Closing must also reset the page count, not just the open state.
    EXPECT_EQ(doc.GetPageCount(), 0);
  }
}

TEST_F(PdfDocumentTest, FileViewOpensOnceAndMeasuresPages) {
  const std::string path = WritePdf("view.pdf", {"eins", "zwei"}, true);
  PdfFileView view;
  EXPECT_EQ(view.GetPageCount(), 0) << "nothing open";
  ASSERT_TRUE(view.Open(path));
  // Opening a second file while one is open reports success but changes nothing: path and page
  // count below are still those of the first.
  EXPECT_TRUE(view.Open(WritePdf("other.pdf", {"x"}))) << "already open";
  EXPECT_EQ(view.Path(), path);
  EXPECT_EQ(view.GetPageCount(), 2);
  int w = 0;
  int h = 0;
  // Here the page number comes first, unlike in PdfMemDocument::GetPageSize, where it follows the
  // two results.
  view.GetPageSize(2, w, h);
  EXPECT_EQ(w, 842);
  EXPECT_EQ(h, 595);
  view.Close();
  EXPECT_FALSE(view.IsOpen());
  EXPECT_TRUE(view.Path().empty());
  // The file itself has no password and opened above, so it is the password argument alone that
  // makes this fail.
  EXPECT_FALSE(view.Open(path, "geheim")) << "passwords are not supported";
  EXPECT_FALSE(view.Print(nullptr)) << "nothing open";
}

TEST_F(PdfDocumentTest, DamagedOrMissingFilesAreRefusedWithAReason) {
  const std::string written = test::ReadAll(WritePdf("good.pdf", {"eins", "zwei"}));
  // The damage ranges from no file at all, through an empty one and plain text, to a valid header
  // with nothing usable behind it. The last case keeps just the first 40 bytes of a good file.
  struct Case {
    const char* name;
    std::string bytes;
    bool create;
  } cases[] = {
      {"missing.pdf", "", false},
      {"empty.pdf", "", true},
      {"text.pdf", "Dies ist keine Pdf-Datei.\n", true},
      {"header.pdf", "%PDF-1.4\n", true},
      {"garbage.pdf", "%PDF-1.4\n" + std::string(2000, '\x07') + "\n%%EOF\n", true},
      {"halved.pdf", written.substr(0, 40), true},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    // The missing file is not created, so Load meets a path that does not exist.
    if (c.create) WriteFile(path, c.bytes);
    PdfMemDocument doc;
    EXPECT_FALSE(doc.Load(path)) << c.name;
    // A refusal must leave a reason for the user, and the object must stay closed and empty.
    EXPECT_FALSE(doc.LastError().empty()) << c.name;
    EXPECT_FALSE(doc.IsOpen()) << c.name;
    EXPECT_EQ(doc.GetPageCount(), 0) << c.name;
    EXPECT_TRUE(doc.RenderPageImage(1, 72).isNull()) << c.name;
    int count = -1;
    double w = 0;
    double h = 0;
    EXPECT_FALSE(ReadPdfInfoFromFile(path, count, w, h)) << c.name;
    CPrintDocument print;
    EXPECT_FALSE(print.AppendPdfFile(path, "Beleg", 8)) << c.name;
    // A failed append must leave the document untouched, without a stray caption or page item.
    EXPECT_TRUE(print.Items().empty()) << c.name;
  }
}

TEST_F(PdfDocumentTest, PrintDocumentReadsExternalPdfThroughTheReader) {
  const std::string path = WritePdf("beleg.pdf", {"eins", "zwei"});
  CPrintDocument doc;
  ASSERT_TRUE(doc.AppendPdfFile(path, "Beleg", 8));
  int pdfPages = 0;
  // Counts only the items that stand for a PDF page, as the append may add others, such as
  // captions.
  for (const auto& item : doc.Items()) pdfPages += item->m_nKind == kItemPdfPage ? 1 : 0;
  EXPECT_EQ(pdfPages, 2);
}

// Printing with no printer set up opened a print dialog without printers
// that did nothing: it says so now and points to "Pdf erstellen", with no
// dialog.
TEST(NoPrinter, PrintingWithoutAPrinterSaysSoAndPointsToThePdf) {
  // Depends on the machine: with a printer installed, the calls below could open a real dialog, so
  // the test is skipped.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  // Must exist before the print calls, because it collects the messages they show.
  taldor::test::FakeUserInterface ui;
  CPrintDocument doc;
  EXPECT_FALSE(Print(doc, false, nullptr));
  EXPECT_FALSE(PrintPdfFile("/nowhere/beleg.pdf", nullptr));
  // One message per call: the document and the PDF file are both turned down. The wording is
  // checked for the first.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].first.find("Kein Drucker"), std::string::npos);
  EXPECT_NE(ui.messages[0].first.find("Pdf erstellen"), std::string::npos);
}

}  // namespace
}  // namespace printing
