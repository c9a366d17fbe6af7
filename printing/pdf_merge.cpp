/*
 * Joins PDF files by copying the pages of each source, in list order, into an empty qpdf document
 * and writing that to a temporary file. Only the final Commit puts the result at the target, so a
 * source that fails midway leaves the old target as it was. The error messages are German, and
 * those about a file name its path.
 */
#include "printing/pdf_merge.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <list>
#include <memory>

#include "platform/file_replace.h"

namespace printing {
namespace {

// Reads `path` into `pdf`; false with `error` set when qpdf refuses it.
bool ReadSource(QPDF& pdf, const std::string& path, std::string& error) {
  try {
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    // Checked inside the try block because qpdf can throw here too, when the page tree is broken.
    if (QPDFPageDocumentHelper(pdf).getAllPages().empty()) {
      error = "Die Pdf-Datei enthält keine Seiten: " + path;
      return false;
    }
    return true;
  } catch (const std::exception&) {
    error = "Die Pdf-Datei konnte nicht gelesen werden: " + path;
    return false;
  }
}

}  // namespace

bool MergePdfFiles(const std::vector<std::string>& sources, const std::string& target,
                   std::string& error) {
  error.clear();
  if (sources.empty()) {
    error = "Es wurden keine Pdf-Dateien angegeben.";
    return false;
  }
  // Pages copied from a source keep referring to it until the output is
  // written, so every source stays open until then.
  std::list<std::unique_ptr<QPDF>> opened;
  platform::ReplacingFile file;
  if (!file.Begin(target)) {
    error = "Die zusammengefügte Pdf-Datei konnte nicht geschrieben werden: " + target;
    return false;
  }
  // QPDFWriter opens the temporary file itself by its path, so the descriptor from Begin is not
  // needed.
  file.CloseDescriptor();
  try {
    QPDF output;
    output.emptyPDF();
    QPDFPageDocumentHelper pages(output);
    for (const std::string& path : sources) {
      auto source = std::make_unique<QPDF>();
      if (!ReadSource(*source, path, error)) return false;
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages()) {
        // False appends after the last page, which keeps the order of the sources and of their
        // pages.
        pages.addPage(page, false);
      }
      // Moving the pointer leaves the QPDF object at its address, so the copied pages still refer
      // to a live source.
      opened.push_back(std::move(source));
    }
    QPDFWriter writer(output, file.TempPath().c_str());
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception&) {
    file.Abandon();
    error = "Die zusammengefügte Pdf-Datei konnte nicht geschrieben werden: " + target;
    return false;
  }
  if (!file.Commit()) {
    error = "Die zusammengefügte Pdf-Datei konnte nicht geschrieben werden: " + target;
    return false;
  }
  return true;
}

}  // namespace printing
