#pragma once
// `CNewHtmlCtrl`: the program's scrollable rich-text view (the body of the
// message box and of every "<html>" dialog item). The whole text is laid out
// once into an off-screen image as tall as the text; painting copies the
// visible band. Web and mail addresses become links; a click opens them
// through the URL opener (http, https and mailto only, never a shell or a
// local path). On a selectable view the mouse selects words, and Ctrl+C,
// Ctrl+Insert or the context menu's "Text kopieren" copies them as plain
// text. Other clicks (and clicks on "<button>" areas) post the control's
// dialog id as a command to the nearest command target above it.

#include <QAbstractScrollArea>
#include <QImage>
#include <QUrl>
#include <functional>
#include <set>
#include <string>

#include "platform/colorref.h"
#include "ui/framework/image_list.h"
#include "ui/framework/new_html_layout.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

// Context menu of a selectable view and its command "Text kopieren".
inline constexpr unsigned kMenuViewContext = 24640;
inline constexpr unsigned kCmdCopyText = 53286;

// Opens a checked http, https or mailto address; returns false on failure.
// The default hands it to the desktop (QDesktopServices); tests replace it.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

class CNewHtmlCtrl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CNewHtmlCtrl(QWidget* parent = nullptr);
  ~CNewHtmlCtrl() override;

  // The markup shown (UTF-8); line feeds show as blanks.
  void SetWindowText(const std::string& text);
  const std::string& GetWindowText() const { return m_strText; }

  // Fills the image list from bitmap `id` (recoloured for a coloured
  // background in Metro mode); m_nImageSize = the image height.
  void LoadImages(unsigned id);
  // Fills the image list themed for m_crBack with 32-pixel images.
  void LoadThemedImages(unsigned id);
  // Height the window text needs in the client width less a scroll bar.
  int CalcWindowTextHeight();
  // Lays `text` out in `rect`; draws with `painter` unless `measure`.
  // Returns the bottom of the last line.
  int LayoutText(QPainter* painter, const std::string& text, bool measure, const QRect& rect);
  // Lays the text out into the off-screen image and updates the scroll bar.
  void Render();
  // Handles the context menu's copy command; false for other commands.
  bool OnCommand(unsigned id);
  // Copies the selected words to the clipboard as plain text.
  void CopySelection();
  // Scrolls to `pos` (clamped to 0..m_nScrollMax).
  void ScrollTo(int pos);
  // Paints what the view shows (the visible band) into `painter`.
  void PaintView(QPainter& painter);

  LogFont m_lf;
  int m_nImageSize = 16;
  bool m_bAutoDelete = false;  // set by the skinning; Qt deletes children with their parent
  CNewImageList m_ilImages;
  QImage m_bmpView;
  bool m_bRendered = false;
  std::string m_strShown;
  int m_nScrollPos = 0;
  QRect m_rcContent;
  QRect m_rcMargins{3, 2, 3, 2};  // left, top, right, bottom as x, y, width, height
  int m_nScrollMax = 0;
  int m_nLineHeight = 10;
  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crText = 0x000000;
  COLORREF m_crRed = 0x000AC8;
  COLORREF m_crBlue = 0x993300;
  COLORREF m_crH1 = 0x993300;
  COLORREF m_crRule;
  std::array<ViewLink, kViewLinkSlots> m_links;
  const QImage* m_hPicture = nullptr;  // borrowed
  int m_nButtonDown = -1;
  std::vector<QRect> m_aWordRects;
  COLORREF m_crSelBack;
  COLORREF m_crSelText;
  std::string m_strSelection;
  bool m_bSelectable = false;
  QPoint m_ptAnchor;
  std::set<int> m_aSelection;
  bool m_bLeftLine = false;
  bool m_bAdaptToDark;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  ViewStyle Style() const;
  std::string ShownText() const;
  void RenderKeepingScroll(bool keep);
  int HitTestLinks(QPoint textPoint) const;
  void OpenLink(const ViewLink& link);
  void ShowCopyMenu(const QPoint& globalPos);

  std::string m_strText;
};

}  // namespace ui
