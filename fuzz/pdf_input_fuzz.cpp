// Loads arbitrary bytes as a PDF file through the program's PDF reader
// (poppler) and does what the program does with an attached document: page
// count and sizes, text and outline, and a small render of the first pages.
// Damaged files must be refused or read, never crash or hang.
#include <unistd.h>

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "printing/pdf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/pdf_input_fuzz_" + std::to_string(getpid()) + ".pdf";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  printing::PdfMemDocument doc;
  if (doc.Load(path)) {
    const int pages = doc.GetPageCount();
    for (int page = 0; page <= pages + 1 && page <= 4; ++page) {
      int width = 0;
      int height = 0;
      doc.GetPageSize(width, height, page);
      doc.GetPageText(page);
    }
    std::vector<std::string> titles;
    std::vector<int> targets;
    doc.GetOutlines(titles, targets);
    // A low resolution and a cut keep each render small; the page size
    // guard of the reader still sees the whole page.
    for (int page = 1; page <= pages && page <= 2; ++page) doc.RenderPageImage(page, 9, 64, 64);
  }
  int count = 0;
  double width = 0;
  double height = 0;
  printing::ReadPdfInfoFromFile(path, count, width, height);
  std::remove(path.c_str());
  return 0;
}
