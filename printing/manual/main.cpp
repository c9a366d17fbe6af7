// taldor_make_manual SOURCE TARGET: lays the manual's source out with the
// print engine and writes it as a PDF with one bookmark per chapter. The
// build runs it to make "Handbuch.pdf" beside the program.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "printing/core/manual_layout.h"
#include "printing/core/print_document.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  printing::CPrintDocument doc;
  if (printing::LayoutManual(source, doc) == 0) {
    std::fprintf(stderr, "%s has no chapter\n", argv[1]);
    return 1;
  }
  if (!doc.SavePdfFile(argv[2])) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
