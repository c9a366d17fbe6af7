/*
 * Loads, measures, reads and renders PDF pages with Poppler, and prints them through Qt.
 * PdfMemDocument holds the open document: Load has to succeed first, since without one the queries
 * give zero, empty or null results. Page numbers are 1-based here and become Poppler's 0-based
 * index at each page access. PrintPdfFile opens the file afresh by its path, so printing works on
 * a separate document from the one a PdfFileView shows.
 */
#include "printing/pdf_document.h"

#include <poppler-qt6.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "printing/print_output.h"

namespace printing {
namespace {

// Poppler reports every oddity of a file on stderr; the program tells the
// user through its own results instead.
void QuietPoppler() {
  // The static's initialiser runs once per process, even with several threads arriving; the
  // returned bool just gives it a value.
  static const bool quiet = [] {
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    return true;
  }();
  (void)quiet;
}

// Largest page edge in pixels a render may produce; guards against absurd
// page sizes or resolutions in a file.
constexpr double kMaxRenderPixels = 20000;

void CollectOutline(const QList<Poppler::OutlineItem>& items, std::vector<std::string>& titles,
                    std::vector<int>& pages, int depth) {
  // Entries are collected for depths 0 to 32, so a very deeply nested outline cannot exhaust the
  // stack.
  if (depth > 32) return;
  for (const Poppler::OutlineItem& item : items) {
    if (item.isNull()) continue;
    titles.push_back(item.name().toStdString());
    const QSharedPointer<const Poppler::LinkDestination> target = item.destination();
    // An entry without a destination gets page 0, which keeps titles and pages equally long and
    // paired by index.
    pages.push_back(target ? target->pageNumber() : 0);
    if (item.hasChildren()) CollectOutline(item.children(), titles, pages, depth + 1);
  }
}

}  // namespace

PdfMemDocument::PdfMemDocument() = default;
PdfMemDocument::~PdfMemDocument() = default;

bool PdfMemDocument::Load(const std::string& path) {
  // The former document goes first, so a failed load leaves nothing open rather than the old file.
  Close();
  QuietPoppler();
  m_strError.clear();
  const QString file = QString::fromStdString(path);
  if (path.empty() || !QFileInfo(file).isFile()) {
    m_strError = "Die Pdf-Datei wurde nicht gefunden.";
    return false;
  }
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  if (!doc) {
    m_strError = "Die Datei ist keine lesbare Pdf-Datei oder sie ist beschädigt.";
    return false;
  }
  if (doc->isLocked()) {
    m_strError = "Die Pdf-Datei ist durch ein Kennwort geschützt.";
    return false;
  }
  if (doc->numPages() <= 0) {
    m_strError = "Die Pdf-Datei enthält keine lesbaren Seiten.";
    return false;
  }
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  // Stored after the last check, so a document that gets here was not locked and has at least one
  // page.
  m_doc = std::move(doc);
  m_strPdfPath = path;
  return true;
}

void PdfMemDocument::Close() {
  m_doc.reset();
  m_strPdfPath.clear();
}

int PdfMemDocument::GetPageCount() const { return m_doc ? m_doc->numPages() : 0; }

void PdfMemDocument::GetPageSizeF(double& width, double& height, int page) const {
  width = 0;
  height = 0;
  if (!m_doc || page < 1 || page > m_doc->numPages()) return;
  if (std::unique_ptr<Poppler::Page> p = m_doc->page(page - 1)) {
    const QSizeF size = p->pageSizeF();
    width = size.width();
    height = size.height();
  }
}

void PdfMemDocument::GetPageSize(int& width, int& height, int page) const {
  double w = 0;
  double h = 0;
  GetPageSizeF(w, h, page);
  // Fractions of a point are cut: 595.28 becomes 595.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

std::string PdfMemDocument::GetPageText(int page) const {
  if (!m_doc || page < 1 || page > m_doc->numPages()) return {};
  std::unique_ptr<Poppler::Page> p = m_doc->page(page - 1);
  return p ? p->text(QRectF()).toStdString() : std::string();
}

int PdfMemDocument::GetOutlines(std::vector<std::string>& titles, std::vector<int>& pages) const {
  titles.clear();
  pages.clear();
  if (!m_doc) return 0;
  CollectOutline(m_doc->outline(), titles, pages, 0);
  return static_cast<int>(titles.size());
}

QImage PdfMemDocument::RenderPageImage(int page, int dpi, int width, int height) const {
  if (!m_doc || page < 1 || page > m_doc->numPages() || dpi <= 0) return {};
  std::unique_ptr<Poppler::Page> p = m_doc->page(page - 1);
  if (!p) return {};
  const QSizeF size = p->pageSizeF();
  // Page sizes are in points, 72 to the inch: 595 points at 150 dpi make 1239.6 pixels, which the
  // limits below round up to 1240.
  const double fullWidth = size.width() * dpi / 72.0;
  const double fullHeight = size.height() * dpi / 72.0;
  if (fullWidth > kMaxRenderPixels || fullHeight > kMaxRenderPixels) return {};
  // A positive limit crops from the top left corner instead of scaling. It is cut to the page's
  // own size, and 0 or less becomes -1, Poppler's value for the full extent.
  if (width > 0) width = std::min(width, static_cast<int>(std::ceil(fullWidth)));
  if (height > 0) height = std::min(height, static_cast<int>(std::ceil(fullHeight)));
  QImage image = p->renderToImage(dpi, dpi, 0, 0, width > 0 ? width : -1, height > 0 ? height : -1);
  if (image.isNull()) return {};
  // Pages without a background of their own render transparent.
  if (image.hasAlphaChannel()) {
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, image);
    painter.end();
    return onWhite;
  }
  return image;
}

bool PdfMemDocument::RenderPage(QPainter& painter, int page, int dpi, int x, int y) const {
  const QImage image = RenderPageImage(page, dpi);
  if (image.isNull()) return false;
  painter.drawImage(x, y, image);
  return true;
}

bool PdfFileView::Open(const std::string& path, const std::string& password) {
  // An open view keeps its document, whatever path is passed.
  if (m_doc.IsOpen()) return true;
  if (!password.empty()) return false;
  return m_doc.Load(path);
}

bool PdfFileView::Print(QWidget* parent) {
  return m_doc.IsOpen() && PrintPdfFile(m_doc.Path(), parent);
}

bool ReadPdfInfoFromFile(const std::string& path, int& pageCount, double& width, double& height) {
  PdfMemDocument doc;
  // On a failed load the outputs keep the caller's values.
  if (!doc.Load(path)) return false;
  pageCount = doc.GetPageCount();
  doc.GetPageSizeF(width, height, 1);
  return pageCount > 0 && width > 0 && height > 0;
}

bool PrintPdfFile(const std::string& path, QWidget* parent) {
  if (!CheckPrinterAvailable()) return false;
  PdfMemDocument doc;
  if (!doc.Load(path)) return false;
  const int count = doc.GetPageCount();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Portrait);
  QPrintDialog dialog(&printer, parent);
  QAbstractPrintDialog::PrintDialogOptions options;
  if (count >= 2) {
    options |= QAbstractPrintDialog::PrintPageRange;
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
  }
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return false;
  int first = 1;
  int last = count;
  if (count >= 2 && dialog.printRange() == QAbstractPrintDialog::PageRange) {
    first = std::clamp(dialog.fromPage(), 1, count);
    // The lower bound is first, so a reversed range collapses to one page: from 5 to 2 in a
    // ten-page file prints page 5.
    last = std::clamp(dialog.toPage(), first, count);
  }
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int printable = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  for (int page = first; page <= last; ++page) {
    // Beginning the painter already opened the first sheet; another new page before it would leave
    // a blank one.
    if (page > first && !printer.newPage()) return false;
    double w = 0;
    double h = 0;
    doc.GetPageSizeF(w, h, page);
    // Guards the division below; the sheet is already started, so it stays blank.
    if (w <= 0) continue;
    // Chosen so that the page fills the printable width: 4760 pixels and 595 points give 576 dpi,
    // and 595 * 576 / 72 is 4760 again. The floor of 1 matters because RenderPageImage refuses a
    // dpi of 0.
    const int dpi = std::max(1, static_cast<int>(printable * 72 / w));
    doc.RenderPage(painter, page, dpi);
  }
  return painter.end();
}

}  // namespace printing
