// A list laid out by the control library into a print document and written
// as PDF: the rows arrive on the page as a reader sees them.
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <memory>

#include "printing/core/print_document.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"
#include "ui/controls/core/list_print_layout.h"

namespace printing {
namespace {

TEST(ListPrintout, RowsOfAListReachThePdf) {
  // Done before any document is built or saved, as in the other tests that write PDF files.
  InstallPrintServices();
  controls::ListPrintSource source;
  source.titles = {"Datum", "Text", "Betrag"};
  source.formats = {controls::kLvcfmtLeft, controls::kLvcfmtLeft, controls::kLvcfmtRight};
  // 120 rows are more than one page holds, so the test also covers the page change; the assertion
  // on the page count below guards this.
  for (int i = 1; i <= 120; ++i) {
    source.rows.push_back(
        {"01.02.2026", "Buchung " + std::to_string(i), std::to_string(i) + ",00"});
  }
  controls::ListPrintOptions options;
  options.title = "Kassenbuch";
  options.marginLeft = options.marginTop = options.marginRight = options.marginBottom = 10;
  CPrintDocument doc;
  controls::ListPrintResult result;
  ASSERT_TRUE(controls::PrintListRows(doc, source, options, &result));
  // The document started empty, so its page count must equal the pages the layout reports.
  EXPECT_EQ(doc.GetPageCount(), result.pagesMade);
  ASSERT_GT(doc.GetPageCount(), 1);

  const std::string path = test::TestHome() + "/list.pdf";
  ASSERT_TRUE(doc.SavePdf(false, path, false));
  auto pdf = Poppler::Document::load(QString::fromStdString(path));
  // Poppler returns a null pointer for a file it cannot open, so stop here before the pointer is
  // used.
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->numPages(), doc.GetPageCount());
  // An empty rectangle makes poppler return the text of the whole page.
  const QString first = pdf->page(0)->text(QRectF());
  EXPECT_TRUE(first.contains("Kassenbuch")) << first.toStdString();
  EXPECT_TRUE(first.contains("Buchung 1")) << first.toStdString();
  const QString last = pdf->page(pdf->numPages() - 1)->text(QRectF());
  // The last row on the last page shows that the layout ran through to the end of the list.
  EXPECT_TRUE(last.contains("Buchung 120")) << last.toStdString();
}

}  // namespace
}  // namespace printing
