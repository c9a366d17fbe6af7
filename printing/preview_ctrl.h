#pragma once
// `CNewDCPreview`: the page preview of the print page. It draws one page of
// a print document fitted into its client area through one memory bitmap,
// optionally zoomed to the full client width with vertical scrolling.

#include <QRect>
#include <QWidget>

#include "platform/colorref.h"
#include "printing/core/print_document.h"

class QScrollBar;

namespace printing {

// Scroll requests of OnVScroll, as the scroll bar sends them.
enum PreviewScrollRequest : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

// The page area for `client`: the client rectangle, or when `zoom` is set
// the client width with the height of the page's proportion (trunc(width
// * page height / page width); 99/70 for an empty `page`), moved up by
// `scrollPos`.
QRect PreviewPageArea(const QRect& client, bool zoom, const PrintRectT& page, int scrollPos);

class CNewDCPreview : public QWidget {
  Q_OBJECT
 public:
  explicit CNewDCPreview(QWidget* parent = nullptr);

  // Takes the place of the dialog's control `id` (id, geometry, stacking;
  // the plain control is deleted). False when there is no such control.
  bool Subclass(int id, QWidget* dialog);
  // Gives the control a vertical scroll bar, shown while the zoomed page is
  // taller than the client area.
  void SetVerticalScrollStyle(bool on);

  // The area the page is drawn into: the widget less a shown scroll bar.
  QRect ClientRect() const;
  // The control's picture as the next paint shows it (lays out first).
  QImage RenderToImage();
  // Draws into `painter` what the control shows (one bitmap, one copy).
  void DrawItem(QPainter& painter);
  // Sets the scroll range from m_rcLayout: shows or hides the scroll bar
  // and clamps the position.
  void UpdateScrollRange();
  // Handles a scroll request; `thumb` is the position of the thumb requests.
  void OnVScroll(int request, int thumb);
  // Scrolls by the signed 16-bit wheel `delta` when zoomed; true when the
  // wheel was used.
  bool OnMouseWheel(int delta);
  // Moves the position by `delta` pixels within 0..maximum and redraws.
  void ScrollBy(int delta);
  // Largest scroll position: the layout height above the client height.
  int ScrollMaximum() const;

  CPrintDocument* m_pDocument = nullptr;
  platform::COLORREF m_crBack;
  int m_nCurPage = 0;
  bool m_bZoom = false;
  int m_nScrollPos = 0;
  QRect m_rcLayout;
  int m_nAlign = kFitCenterH | kFitCenterV;
  // Repaints at once; counted, so callers can see that a step changed
  // nothing.
  void Redraw();
  int m_nRedrawCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetPosition(int position);
  void PlaceScrollBar();

  QScrollBar* m_pScrollBar = nullptr;
  bool m_bScrollStyle = false;
  int m_nScrollMax = 0;
};

}  // namespace printing
