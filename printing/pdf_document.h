#pragma once
// The program's one PDF reader: a PDF file loaded into memory with poppler,
// with its page count, page sizes in points, the text and outline of its
// pages, and pages rendered into a painter at a resolution. The print
// engine draws external PDF pages through it, the viewers show files with
// it. Damaged, locked or missing files are refused with a readable error.

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QWidget;

namespace Poppler {
class Document;
}

namespace printing {

class PdfMemDocument {
 public:
  PdfMemDocument();
  ~PdfMemDocument();
  PdfMemDocument(const PdfMemDocument&) = delete;
  PdfMemDocument& operator=(const PdfMemDocument&) = delete;

  // Drops a held document and loads `path`. False (nothing held, the
  // reason in LastError) when the file is missing, not a PDF, damaged,
  // password-protected or without pages.
  bool Load(const std::string& path);
  // Drops the held document; the path is emptied.
  void Close();
  bool IsOpen() const { return m_doc != nullptr; }
  const std::string& Path() const { return m_strPdfPath; }
  // Why the last Load failed (German text); empty after a success.
  const std::string& LastError() const { return m_strError; }

  // Number of pages; 0 without a document.
  int GetPageCount() const;
  // Width and height of the 1-based `page` in points, truncated to whole
  // points; (0, 0) without a document or for a page outside the file.
  void GetPageSize(int& width, int& height, int page = 1) const;
  // The same as exact values.
  void GetPageSizeF(double& width, double& height, int page = 1) const;
  // The text of the 1-based `page` as a reader extracts it; "" when none.
  std::string GetPageText(int page) const;
  // The outline entries (titles and 1-based target pages) in outline order,
  // nested entries after their parent; returns their number.
  int GetOutlines(std::vector<std::string>& titles, std::vector<int>& pages) const;

  // The 1-based `page` rendered at `dpi` on white, cut to `width` x
  // `height` pixels from the page's top-left corner (the whole page when
  // they are not positive). A null image when there is no such page.
  QImage RenderPageImage(int page, int dpi, int width = -1, int height = -1) const;
  // Renders the 1-based `page` at `dpi` with its top-left corner at (x, y)
  // of `painter`. False when there is no such page or rendering fails.
  bool RenderPage(QPainter& painter, int page, int dpi, int x = 0, int y = 0) const;

 private:
  std::string m_strPdfPath;
  std::unique_ptr<Poppler::Document> m_doc;
  std::string m_strError;
};

// A PDF file opened for one operation (count, measure, render or print a
// page) and closed again, so nothing holds the file between paints. It
// reads through PdfMemDocument.
class PdfFileView {
 public:
  // Opens `path` (the password must be empty: protected files are
  // refused). True at once when a file is already open.
  bool Open(const std::string& path, const std::string& password = {});
  void Close() { m_doc.Close(); }
  bool IsOpen() const { return m_doc.IsOpen(); }
  const std::string& Path() const { return m_doc.Path(); }
  // Page count; 0 without a file.
  int GetPageCount() const { return m_doc.GetPageCount(); }
  // Size of the 1-based `page` in whole points; (0, 0) without it.
  void GetPageSize(int page, int& width, int& height) const {
    m_doc.GetPageSize(width, height, page);
  }
  // Renders the 1-based `page` at `dpi` at the painter's origin.
  bool RenderPage(QPainter& painter, int page, int dpi) const {
    return m_doc.RenderPage(painter, page, dpi);
  }
  // The outline: titles with their 1-based pages, in outline order.
  int GetOutline(std::vector<std::string>& titles, std::vector<int>& pages) const {
    return m_doc.GetOutlines(titles, pages);
  }
  // Prints the open file after the printer dialog; false without one.
  bool Print(QWidget* parent);

 private:
  PdfMemDocument m_doc;
};

// Page count and first page size in points of the PDF at `path`; false when
// it cannot be read (the reader the print document uses for external PDFs).
bool ReadPdfInfoFromFile(const std::string& path, int& pageCount, double& width, double& height);

// Prints the pages of the PDF at `path` after the printer dialog (a page
// range offered from two pages on). False on cancel, for an unreadable file
// or a file without pages, and when the printer refuses a page.
bool PrintPdfFile(const std::string& path, QWidget* parent);

}  // namespace printing
