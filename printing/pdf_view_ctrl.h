#pragma once
// `CPdfViewCtrl`: one page of a PDF file scaled into the control: fitted
// whole, or as wide as the control with vertical scrolling. The file is
// opened only while a page is rendered, so it may be replaced on disk; the
// rendered page is kept as a bitmap until the next render.

#include <QImage>
#include <QWidget>
#include <string>

#include "platform/colorref.h"

class QScrollBar;

namespace printing {

class CPdfViewCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CPdfViewCtrl(QWidget* parent = nullptr);

  // Takes the place of the dialog's control `id`; false when there is none.
  bool Subclass(int id, QWidget* dialog);
  // Gives the control a vertical scroll bar, shown while the page is
  // taller than the control.
  void SetVerticalScrollStyle(bool on);

  // Shows `path` (from the next render on) and reads its page count. False
  // when the file cannot be opened; the control then shows a blank page.
  bool LoadFile(const std::string& path);
  // Shows a blank page.
  void Clear();
  // Prints the file after the printer dialog; false without a file, on
  // cancel or failure.
  bool Print(QWidget* parent);

  // Renders the shown page into m_bitmap for the current client size and
  // sets the scroll range (done before a paint while m_bRender is set).
  void Render();
  // Draws what the control shows (renders first when needed).
  void DrawItem(QPainter& painter);
  // The control's picture as a paint shows it.
  QImage RenderToImage();
  // The client area: the widget less a shown scroll bar.
  QRect ClientRect() const;
  // Scroll requests as PreviewScrollRequest (preview_ctrl.h).
  void OnVScroll(int request, int thumb);
  // Scrolls by the signed 16-bit wheel `delta` while fitting the width;
  // true when the wheel was used.
  bool OnMouseWheel(int delta);

  std::string m_strPdfPath;
  std::string m_strPassword;
  QImage m_bitmap;
  int m_nBitmapWidth = 0;
  int m_nBitmapHeight = 0;
  int m_nPdfWidth = 0;
  int m_nPdfHeight = 0;
  bool m_bRender = true;
  int m_nScrollPos = 0;
  int m_nMaxScroll = 0;
  int m_nAlign = 5;  // 1 centre horizontally, 4 centre vertically
  int m_nShownPage = 0;
  int m_nPageCount = 0;
  bool m_bFitWidth = false;
  platform::COLORREF m_crBack;
  platform::COLORREF m_crFrame;

 signals:
  // A left click on the control (the booking card opens the document).
  void clicked();
  // A left double click (the booking dialogs open the document).
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SetPosition(int position);
  void PlaceScrollBar();
  // Sets the bitmap size for the page fitted into `client`; false when
  // nothing fits.
  bool FitBitmap(const QRect& client);

  QScrollBar* m_pScrollBar = nullptr;
  bool m_bScrollStyle = false;
};

}  // namespace printing
