// PDF files of the own writer read back with poppler: pages, size, text and
// pictures as a reader sees them.
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <memory>

#include "printing/core/print_document.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

// Gives a null pointer if poppler cannot read the file; callers assert on it before use.
std::unique_ptr<Poppler::Document> Load(const std::string& path) {
  return Poppler::Document::load(QString::fromStdString(path));
}

// Poppler counts pages from 0. A page that does not exist gives an empty text instead of a crash.
std::string PageText(Poppler::Document& doc, int page) {
  std::unique_ptr<Poppler::Page> p = doc.page(page);
  std::string text = p ? p->text(QRectF()).toStdString() : std::string();
  while (!text.empty() && text.back() == '\n') text.pop_back();  // poppler ends lines of blocks
  return text;
}

// Installs the print services before each test, and names files in the test home.
class PdfPoppler : public ::testing::Test {
 protected:
  void SetUp() override { InstallPrintServices(); }
  std::string Path(const std::string& name) const { return test::TestHome() + "/" + name; }
};

TEST_F(PdfPoppler, PagesSizeAndTextReadBackAsWritten) {
  // The first flag chooses between SavePdf, expected to write with ASCII85, and SavePdfFile. The
  // latter takes no orientation, so landscape appears only together with SavePdf.
  struct Case {
    bool ascii85;
    bool landscape;
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    CPrintDocument doc;
    if (c.landscape) doc.m_rcPage = {0, 0, 2970, 2100};
    // Brackets and the backslash have a meaning of their own inside PDF strings and must be
    // escaped by the writer to read back unchanged.
    doc.AddText("Kassenbuch (2026) \\ Seite 1", {100, 100, 2000, 200}, kDtSingleLine, 12, 1);
    doc.AddPageBreak();
    // UTF-8 bytes for two umlaut-type letters and the euro sign, which lie outside ASCII. The
    // literal is split because the "e" after \x9F would otherwise be read as another hex digit.
    doc.AddText(
        "Gr\xC3\xBC\xC3\x9F"
        "e und 12,50 \xE2\x82\xAC",
        {100, 100, 2000, 200}, kDtSingleLine, 10, 0);
    doc.AddPageBreak();
    doc.AddText("Zeile eins\nZeile zwei", {100, 100, 2000, 400}, 0, 10, 0);
    const std::string path = Path("text.pdf");
    ASSERT_TRUE(c.ascii85 ? doc.SavePdf(c.landscape, path, false) : doc.SavePdfFile(path));
    // Checks the structure separately, because poppler repairs many broken files and would hide
    // such an error.
    const auto structure = test::CheckPdfStructure(test::ReadAll(path));
    EXPECT_TRUE(structure.ok) << structure.error;

    auto pdf = Load(path);
    ASSERT_TRUE(pdf) << "ascii85 " << c.ascii85;
    // Asserted rather than expected, since the lines below access these pages directly.
    ASSERT_EQ(pdf->numPages(), 3);
    const QSizeF size = pdf->page(0)->pageSizeF();
    if (c.landscape) {
      EXPECT_EQ(size, QSizeF(842, 595));
    } else {
      EXPECT_EQ(size, QSizeF(595, 842));
    }
    EXPECT_EQ(PageText(*pdf, 0), "Kassenbuch (2026) \\ Seite 1");
    EXPECT_EQ(PageText(*pdf, 1),
              "Gr\xC3\xBC\xC3\x9F"
              "e und 12,50 \xE2\x82\xAC");
    // A line feed inside one text item must come out as two lines.
    EXPECT_EQ(PageText(*pdf, 2), "Zeile eins\nZeile zwei");
  }
}

TEST_F(PdfPoppler, PicturesAreDrawnInTheirColours) {
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  // The extension is in capitals, so the picture type must be recognised regardless of case.
  const std::string jpeg = Path("red.JPG");
  ASSERT_TRUE(red.save(QString::fromStdString(jpeg), "JPG", 100));
  // A palette picture: its pixels hold indexes, and fill(0) picks the first colour of the table,
  // blue. Read as plain grey values, it would come out black.
  QImage blue(20, 10, QImage::Format_Indexed8);
  blue.setColorTable({qRgb(0, 0, 255), qRgb(0, 0, 0)});
  blue.fill(0);
  const std::string indexed = Path("blue.png");
  ASSERT_TRUE(blue.save(QString::fromStdString(indexed), "PNG"));
  QImage green(20, 10, QImage::Format_RGB32);
  green.fill(QColor(0, 255, 0));
  const std::string rgb = Path("green.bmp");
  ASSERT_TRUE(green.save(QString::fromStdString(rgb), "BMP"));

  QImage clear(20, 10, QImage::Format_ARGB32);
  // Fully transparent pixels have colour value 0, so drawing them without regard to transparency
  // would give a black area instead of white paper.
  clear.fill(Qt::transparent);
  const std::string transparent = Path("clear.png");
  ASSERT_TRUE(clear.save(QString::fromStdString(transparent), "PNG"));

  CPrintDocument doc;
  doc.AddPictureItem(doc.AddPicture(transparent), {0, 800, 700, 1500});
  // Three pictures side by side, each 70 mm or about 198 pixels wide at 72 dpi. The transparent
  // one lies below them, from about pixel 227 to 425.
  doc.AddPictureItem(doc.AddPicture(jpeg), {0, 0, 700, 700});
  doc.AddPictureItem(doc.AddPicture(indexed), {700, 0, 1400, 700});
  doc.AddPictureItem(doc.AddPicture(rgb), {1400, 0, 2100, 700});
  const std::string path = Path("pictures.pdf");
  ASSERT_TRUE(doc.SavePdf(false, path, false));
  EXPECT_TRUE(test::CheckPdfStructure(test::ReadAll(path)).ok);

  auto pdf = Load(path);
  ASSERT_TRUE(pdf);
  const QImage page = pdf->page(0)->renderToImage(72, 72);
  ASSERT_FALSE(page.isNull());
  // The x values 100, 300 and 500 fall into the three columns. The last probe, at y 300, hits the
  // transparent picture.
  struct Probe {
    int x;
    QColor color;
    int y;
  } probes[] = {{100, QColor(255, 0, 0), 100},
                {300, QColor(0, 0, 255), 100},
                {500, QColor(0, 255, 0), 100},
                {100, QColor(255, 255, 255), 300}};
  for (const Probe& p : probes) {
    const QColor got = page.pixelColor(p.x, p.y);
    // The tolerance of 8 per channel allows for JPEG loss and rendering.
    EXPECT_NEAR(got.red(), p.color.red(), 8) << "x " << p.x;
    EXPECT_NEAR(got.green(), p.color.green(), 8) << "x " << p.x;
    EXPECT_NEAR(got.blue(), p.color.blue(), 8) << "x " << p.x;
  }
}

// "Drucken mit Belegen": the receipt's own pages follow the list, each with
// its caption, and the bookmarks lead to them.
TEST_F(PdfPoppler, AttachedReceiptPagesAreInTheOutputWithCaptionsAndBookmarks) {
  CPrintDocument receipt;
  receipt.AddText("Quittung Seite eins", {100, 100, 2000, 200}, kDtSingleLine, 12, 0);
  receipt.AddPageBreak();
  receipt.AddText("Quittung Seite zwei", {100, 100, 2000, 200}, kDtSingleLine, 12, 0);
  const std::string receiptPath = Path("quittung.pdf");
  // The receipt must be on disk before the loop, because AppendPdfFile takes it by path.
  ASSERT_TRUE(receipt.SavePdfFile(receiptPath));

  for (bool landscape : {false, true}) {
    CPrintDocument doc;
    if (landscape) doc.m_rcPage = {0, 0, 2970, 2100};
    doc.AddText("Journal Januar", {100, 100, 2000, 200}, kDtSingleLine, 12, 1);
    ASSERT_TRUE(doc.AppendPdfFile(receiptPath, "Beleg 7", 20));
    doc.m_bookmarkTitles = {"Beleg 7"};
    // Bookmark pages count from 1: page 1 is the journal, so the receipt begins on page 2.
    doc.m_bookmarkPages = {2};
    const std::string path = Path("journal.pdf");
    ASSERT_TRUE(doc.SavePdf(landscape, path, false));

    auto pdf = Load(path);
    ASSERT_TRUE(pdf) << "landscape " << landscape;
    ASSERT_EQ(pdf->numPages(), 3);
    EXPECT_EQ(PageText(*pdf, 0), "Journal Januar");
    // Poppler's indexes 1 and 2 are the second and third page, which hold the two receipt pages.
    for (int page : {1, 2}) {
      const std::string text = PageText(*pdf, page);
      // Searched rather than compared, since the caption stands on the same page as the receipt's
      // text.
      EXPECT_NE(text.find(page == 1 ? "Quittung Seite eins" : "Quittung Seite zwei"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("Beleg 7"), std::string::npos) << text;
      // Stays portrait even when the journal is landscape, so the page size is not shared across
      // the document.
      EXPECT_EQ(pdf->page(page)->pageSizeF(), QSizeF(595, 842)) << "the receipt keeps its size";
    }
    const QVector<Poppler::OutlineItem> outline = pdf->outline();
    ASSERT_EQ(outline.size(), 1);
    EXPECT_EQ(outline[0].name(), QString("Beleg 7"));
    // Checked for null first, as an outline entry need not have a destination.
    ASSERT_TRUE(outline[0].destination());
    // Destination numbers count from 1 in poppler, unlike the page indexes above, so this matches
    // the bookmark page as set.
    EXPECT_EQ(outline[0].destination()->pageNumber(), 2);
  }
}

// A receipt that vanished between the layout and the output is left out;
// the rest is written.
TEST_F(PdfPoppler, VanishedReceiptIsLeftOut) {
  CPrintDocument receipt;
  receipt.AddText("Quittung", {100, 100, 2000, 200}, kDtSingleLine, 12, 0);
  const std::string receiptPath = Path("weg.pdf");
  ASSERT_TRUE(receipt.SavePdfFile(receiptPath));
  CPrintDocument doc;
  doc.AddText("Journal", {100, 100, 2000, 200}, kDtSingleLine, 12, 1);
  // The append succeeds because the file is still there; it is removed only afterwards, so the
  // loss shows up first when saving.
  ASSERT_TRUE(doc.AppendPdfFile(receiptPath, "Beleg 1", 20));
  std::remove(receiptPath.c_str());
  const std::string path = Path("ohne.pdf");
  // Saving must still succeed although the receipt can no longer be read.
  ASSERT_TRUE(doc.SavePdf(false, path, false));
  auto pdf = Load(path);
  ASSERT_TRUE(pdf);
  // The receipt's page disappears altogether, leaving neither a blank page nor one with just the
  // caption.
  EXPECT_EQ(pdf->numPages(), 1);
  EXPECT_EQ(PageText(*pdf, 0), "Journal");
}

}  // namespace
}  // namespace printing
