// PDF files of the own writer read back with poppler: pages, size, text and
// pictures as a reader sees them.
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>

#include "printing/core/print_document.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"

namespace printing {
namespace {

std::unique_ptr<Poppler::Document> Load(const std::string& path) {
  return Poppler::Document::load(QString::fromStdString(path));
}

std::string PageText(Poppler::Document& doc, int page) {
  std::unique_ptr<Poppler::Page> p = doc.page(page);
  std::string text = p ? p->text(QRectF()).toStdString() : std::string();
  while (!text.empty() && text.back() == '\n') text.pop_back();  // poppler ends lines of blocks
  return text;
}

class PdfPoppler : public ::testing::Test {
 protected:
  void SetUp() override { InstallPrintServices(); }
  std::string Path(const std::string& name) const { return test::TestHome() + "/" + name; }
};

TEST_F(PdfPoppler, PagesSizeAndTextReadBackAsWritten) {
  struct Case {
    bool ascii85;
    bool landscape;
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    CPrintDocument doc;
    if (c.landscape) doc.m_rcPage = {0, 0, 2970, 2100};
    doc.AddText("Kassenbuch (2026) \\ Seite 1", {100, 100, 2000, 200}, kDtSingleLine, 12, 1);
    doc.AddPageBreak();
    doc.AddText(
        "Gr\xC3\xBC\xC3\x9F"
        "e und 12,50 \xE2\x82\xAC",
        {100, 100, 2000, 200}, kDtSingleLine, 10, 0);
    doc.AddPageBreak();
    doc.AddText("Zeile eins\nZeile zwei", {100, 100, 2000, 400}, 0, 10, 0);
    const std::string path = Path("text.pdf");
    ASSERT_TRUE(c.ascii85 ? doc.SavePdf(c.landscape, path, false) : doc.SavePdfFile(path));
    const auto structure = test::CheckPdfStructure(test::ReadAll(path));
    EXPECT_TRUE(structure.ok) << structure.error;

    auto pdf = Load(path);
    ASSERT_TRUE(pdf) << "ascii85 " << c.ascii85;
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
    EXPECT_EQ(PageText(*pdf, 2), "Zeile eins\nZeile zwei");
  }
}

TEST_F(PdfPoppler, PicturesAreDrawnInTheirColours) {
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  const std::string jpeg = Path("red.JPG");
  ASSERT_TRUE(red.save(QString::fromStdString(jpeg), "JPG", 100));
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
  clear.fill(Qt::transparent);
  const std::string transparent = Path("clear.png");
  ASSERT_TRUE(clear.save(QString::fromStdString(transparent), "PNG"));

  CPrintDocument doc;
  doc.AddPictureItem(doc.AddPicture(transparent), {0, 800, 700, 1500});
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
    EXPECT_NEAR(got.red(), p.color.red(), 8) << "x " << p.x;
    EXPECT_NEAR(got.green(), p.color.green(), 8) << "x " << p.x;
    EXPECT_NEAR(got.blue(), p.color.blue(), 8) << "x " << p.x;
  }
}

}  // namespace
}  // namespace printing
