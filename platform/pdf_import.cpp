/*
 * Puts pages of other PDF files behind the content of placeholder pages in a PDF held in memory.
 * ImportPdfPages parses the bytes, rebuilds the placeholder pages in place and writes the document
 * back into the caller's string. ReadPdf opens the foreign files for it and for CountPdfPages.
 * Exceptions from qpdf are turned into a German message and a failed result. The caller's bytes
 * are replaced only after the writer has finished, so an earlier failure leaves them as they were.
 */
#include "platform/pdf_import.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>


namespace platform {
namespace {

std::string UnreadableText(const std::string& path) {
  return "Die Pdf-Datei konnte nicht gelesen werden: " + path;
}

// Reads `path` into `pdf`; false with `error` set when qpdf refuses it or
// it has no pages. qpdf reports by exceptions, which stop here.
bool ReadPdf(QPDF& pdf, const std::string& path, std::string& error) {
  try {
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    if (QPDFPageDocumentHelper(pdf).getAllPages().empty()) {
      error = "Die Pdf-Datei enthält keine Seiten: " + path;
      return false;
    }
    return true;
  } catch (const std::exception&) {
    error = UnreadableText(path);
    return false;
  }
}

std::string Number(double value) {
  char buffer[32];
  // Fixed notation is used because PDF numbers have no exponent form.
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  return buffer;
}

// Width and height of the page as a reader shows it (rotation applied).
void VisibleSize(QPDFPageObjectHelper& page, double& width, double& height) {
  // qpdf falls back to the crop box and then the media box when the page has no trim box.
  const QPDFObjectHandle::Rectangle box = page.getTrimBox(false).getArrayAsRectangle();
  width = box.urx - box.llx;
  height = box.ury - box.lly;
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  // An odd number of quarter turns swaps the sides: 90 and 270 give 1 and 3, while 180 gives 2 and
  // keeps them. For -90 the remainder is -1, which the test against 0 also catches.
  if (rotate.isInteger() && (rotate.getIntValue() / 90) % 2 != 0) std::swap(width, height);
}

}  // namespace

int CountPdfPages(const std::string& path, std::string& error) {
  error.clear();
  QPDF pdf;
  if (!ReadPdf(pdf, path, error)) return 0;
  try {
    return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
  } catch (const std::exception&) {
    error = UnreadableText(path);
    return 0;
  }
}

bool ImportPdfPages(std::string& pdf, const std::vector<PdfPageImport>& imports,
                    std::string& error) {
  error.clear();
  if (imports.empty()) return true;
  // Every source stays open until the output is written: copied pages read
  // their data from it then.
  std::map<std::string, std::unique_ptr<QPDF>> sources;
  try {
    QPDF output;
    output.setSuppressWarnings(true);
    output.processMemoryFile("taldor.pdf", pdf.data(), pdf.size());
    for (const PdfPageImport& import : imports) {
      // One QPDF is kept per file name, so several pages of one file parse it once. A null pointer
      // marks the first use.
      auto& source = sources[import.file];
      if (!source) {
        source = std::make_unique<QPDF>();
        if (!ReadPdf(*source, import.file, error)) return false;
      }
      std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
      // A page number out of range is no error: the placeholder stays as it is and the next import
      // follows.
      if (import.page < 1 || import.page > static_cast<int>(pages.size())) continue;
      QPDFPageObjectHelper& foreign = pages[static_cast<size_t>(import.page - 1)];
      double width = 0;
      double height = 0;
      VisibleSize(foreign, width, height);
      if (width <= 0 || height <= 0) continue;

      QPDFObjectHandle placeholder = output.getObjectByID(import.objectNumber, 0);
      if (!placeholder.isPageObject()) continue;
      QPDFPageObjectHelper target(placeholder);
      // This must be read before /MediaBox is replaced below, because the scale needs the old
      // size. getKey does not look at parent nodes, so the placeholder has to carry its own box.
      const QPDFObjectHandle::Rectangle ownBox =
          placeholder.getKey("/MediaBox").getArrayAsRectangle();
      const double ownWidth = ownBox.urx - ownBox.llx;
      const double ownHeight = ownBox.ury - ownBox.lly;

      // As a form XObject the foreign page becomes one drawing with its own resources. It belongs
      // to another QPDF, so it has to be copied before this document can refer to it.
      QPDFObjectHandle form = output.copyForeignObject(foreign.getFormXObjectForPage());
      placeholder.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(
                                              QPDFObjectHandle::Rectangle(0, 0, width, height)));
      // Pages may share their resource dictionaries. Copying both levels keeps "/TaldorPage" local
      // to this page; written into a shared dictionary, the next import would replace it for all
      // of them.
      QPDFObjectHandle resources = placeholder.getKey("/Resources").shallowCopy();
      QPDFObjectHandle xobjects = resources.hasKey("/XObject")
                                      ? resources.getKey("/XObject").shallowCopy()
                                      : QPDFObjectHandle::newDictionary();
      xobjects.replaceKey("/TaldorPage", form);
      resources.replaceKey("/XObject", xobjects);
      placeholder.replaceKey("/Resources", resources);

      // The external page first, then the own content scaled (never up) so
      // that its top-right corner stays at the page's top-right corner.
      const std::string draw =
          "q\n" +
          target.placeFormXObject(form, "/TaldorPage",
                                  QPDFObjectHandle::Rectangle(0, 0, width, height), true, true,
                                  true) +
          "\nQ\n";
      // An own page of 600 x 800 on an external one of 800 x 400 gives the ratios 1.33 and 0.5, so
      // the scale is 0.5. The 300 x 400 result is moved by 500 and 0. On 1000 x 1000 the scale
      // stays 1 and the shift is 400 and 200.
      double scale = std::min(width / ownWidth, height / ownHeight);
      if (scale > 1) scale = 1;
      const std::string place = "q\n" + Number(scale) + " 0 0 " + Number(scale) + " " +
                                Number(width - ownWidth * scale) + " " +
                                Number(height - ownHeight * scale) + " cm\n";
      // A reader treats the streams of this array as one, so the "q" opened in the second can be
      // closed by the "Q" in the last.
      QPDFObjectHandle contents = QPDFObjectHandle::newArray();
      contents.appendItem(QPDFObjectHandle::newStream(&output, draw));
      contents.appendItem(QPDFObjectHandle::newStream(&output, place));
      QPDFObjectHandle own = placeholder.getKey("/Contents");
      // /Contents may be an array, a single stream or absent. The existing streams are reused
      // unchanged between the new ones.
      if (own.isArray()) {
        for (int i = 0; i < own.getArrayNItems(); ++i) contents.appendItem(own.getArrayItem(i));
      } else if (!own.isNull()) {
        contents.appendItem(own);
      }
      contents.appendItem(QPDFObjectHandle::newStream(&output, "\nQ\n"));
      placeholder.replaceKey("/Contents", contents);
    }
    QPDFWriter writer(output);
    writer.setOutputMemory();
    writer.setStaticID(false);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    pdf.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    return true;
  } catch (const std::exception&) {
    error = "Die Belege konnten nicht in die Pdf-Datei übernommen werden.";
    return false;
  }
}

}  // namespace platform
