#pragma once
// `CPdfViewer2`: all pages of a PDF document one below the other, each in
// a slot of the first page's proportion, with vertical scrolling. Every
// page is rendered once and kept until the next layout (after a load or a
// resize).

#include <QImage>
#include <QWidget>
#include <map>
#include <string>

#include "platform/colorref.h"
#include "printing/pdf_document.h"

class QScrollBar;

namespace printing {

inline constexpr unsigned kIdsPageLabel = 29065;

class CPdfViewer2 : public QWidget {
  Q_OBJECT
 public:
  explicit CPdfViewer2(QWidget* parent = nullptr);
  ~CPdfViewer2() override;

  // Takes the place of the dialog's control `id`; false when there is none.
  bool Subclass(int id, QWidget* dialog);

  // Loads the document at `path` and starts at its top; false (an empty
  // view) when it cannot be read.
  bool Load(const std::string& path);
  bool LoadFile(const std::string& path) { return Load(path); }
  // Prints the document after the printer dialog; false without one, on
  // cancel or failure.
  bool Print();
  // The outline of the loaded document (titles and 1-based pages).
  int GetOutlines(std::vector<std::string>& titles, std::vector<int>& pages) const {
    return m_doc.GetOutlines(titles, pages);
  }

  // Page count, slot size and scroll range for the current client size.
  void Layout();
  // Draws what the control shows (lays out first when needed).
  void DrawItem(QPainter& painter);
  QImage RenderToImage();
  // The client area: the widget less a shown scroll bar.
  QRect ClientRect() const;
  // Scroll requests as PreviewScrollRequest (preview_ctrl.h): lines of 10
  // and pages of 30 pixels.
  void OnVScroll(int request, int thumb);
  // The wheel always scrolls, by the signed 16-bit `delta` / -5 pixels.
  void OnMouseWheel(int delta);
  // Sets the scroll position (clamped) and redraws.
  void SetScrollPos(int position);
  // Number of page bitmaps held.
  int CachedPages() const { return static_cast<int>(m_cache.size()); }

  int m_nScrollPos = 0;
  int m_nMaxPageWidth = 800;
  int m_nPdfWidth = 0;
  int m_nPdfHeight = 0;
  int m_nSlotWidth = 0;
  int m_nSlotHeight = 0;
  int m_nPageCount = 0;
  int m_nMaxScroll = 0;
  bool m_bLayout = true;
  bool m_bSeparatorLines = false;
  std::string m_strPdfPath;
  platform::COLORREF m_crFrame;
  PdfMemDocument m_doc;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The bitmap of slot `page` (0-based), rendered at first use.
  const QImage& DrawPage(int page);
  void PlaceScrollBar();
  void LayoutFor(const QRect& client);

  std::map<int, QImage> m_cache;
  QScrollBar* m_pScrollBar = nullptr;
};

}  // namespace printing
