#pragma once
// Existing PDF files through qpdf: their pages inside a PDF of our own
// making (the print engine's PDF output carries the documents attached to
// bookings this way, each page unchanged, with the program's own caption
// drawn over it).

#include <string>
#include <vector>

namespace platform {

// Number of pages of the PDF at `path`; 0 with a German reason in `error`
// when it cannot be read or has no pages.
int CountPdfPages(const std::string& path, std::string& error);

// One page of `pdf` that is to show a page of another file.
struct PdfPageImport {
  int objectNumber = 0;  // the placeholder page object in the own PDF
  std::string file;      // the external PDF
  int page = 1;          // its 1-based page
};

// Replaces, in the PDF bytes `pdf`, the content of every placeholder page
// with the external page drawn full size (the page takes the external
// page's visible size) and the placeholder's own content drawn over it,
// scaled into the page's top-right corner. Links and bookmarks to the
// placeholder pages keep working. False with a German reason in `error`
// when a file cannot be read; `pdf` is then unchanged.
bool ImportPdfPages(std::string& pdf, const std::vector<PdfPageImport>& imports,
                    std::string& error);

}  // namespace platform
