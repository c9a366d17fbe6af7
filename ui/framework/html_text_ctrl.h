#pragma once
// `CHtmlTextCtrl`: the owner-drawn label of dialogs and pages. It shows its
// text in the label markup (html_text_markup.h), optionally a symbol from an
// image strip before it, a pair of previous/next arrows, a frame and a focus
// rectangle. A click on the label (when it has no links), on a link without a
// menu, on an arrow (and each auto-repeat), and Enter or Down on a focusable
// label post the control's dialog id as a command to the nearest command
// target above it (command_target.h). A link can open a popup menu instead.
// An arrow held down repeats its step, each repeat timed from the end of the
// step before, so that a step that holds up the event loop is not followed
// by repeats the user no longer holds; a step that met a book held by
// another program, or a message or dialog that comes up, ends the repeat.
//
// The members are the label's settings; owners set them after creation and
// repaint. `m_crBack` 0x010101 means transparent: the parent's background
// shows through.

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/html_text_layout.h"
#include "ui/framework/image_list.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

// Shows popup menu `menuId` (its submenu 0), whose commands go to `target`,
// at the global point `pos`, right-aligned when `alignRight`. Installed by
// the popup-menu code; without a handler the plain menu of the resource is
// shown (resource_menu.h).
using LinkMenuHandler =
    std::function<void(unsigned menuId, QWidget* target, QPoint pos, bool alignRight)>;
void SetLinkMenuHandler(LinkMenuHandler handler);

// Button style bit: text and arrows at the right edge.
inline constexpr unsigned kBsRight = 0x200;

// First auto-repeat delay for the keyboard delay setting 0..3, in ms.
int ArrowRepeatDelay(int delaySetting);
// Auto-repeat interval for the keyboard speed setting 0..31, in ms.
int ArrowRepeatInterval(int speedSetting);

class CHtmlTextCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CHtmlTextCtrl(QWidget* parent = nullptr);
  ~CHtmlTextCtrl() override;

  // The markup shown (UTF-8); the control never changes it.
  void SetWindowText(const std::string& text);
  const std::string& GetWindowText() const { return m_strText; }

  // Height `text` needs in the current client width (lays it out in
  // measuring mode, which replaces the link rectangles).
  int CalcTextHeight(const std::string& text);
  // Gives link 0 the popup menu `menuId`, whose commands go to `target`
  // (null: the parent).
  void SetLinkMenu(int link, unsigned menuId, QWidget* target);
  // Global point under the first link (its right edge when `right`), 4
  // pixels below it; the client origin when there are no links.
  QPoint GetMenuPoint(int link, bool right) const;
  // Lays the markup out (the window text when `text` is empty) in `rect`;
  // draws with `painter` in kDraw mode. Rebuilds the link rectangles and the
  // line height. Returns the height or, for kMeasureWidth, the width.
  int LayoutText(QPainter* painter, HtmlLayoutMode mode, const std::string& text,
                 const QRect& rect);
  // Paints the whole control (what paintEvent shows) with `focus`.
  void PaintContent(QPainter& painter, bool focus);
  // The room the text takes laid out in the control's width: its widest line with the margins,
  // and the height of its lines, which holds their underlines.
  QSize sizeHint() const override;
  // Index of the link at `point` (client coordinates); -1 when none.
  int HitTestLink(QPoint point) const;
  // Index of the arrow at `point` (0 previous, 1 next); -1 when none.
  int HitTestArrow(QPoint point) const;

  COLORREF m_crIconBack;
  CNewImageList m_ilIcons;
  LogFont m_lf;
  CNewImageList m_ilSymbol;
  int m_nSymbol = -1;
  unsigned m_nSymbolBitmap = 0;
  int m_nSymbolSize = 32;
  bool m_bAutoSymbolSize = false;
  COLORREF m_crFrame = 0xE6E6E6;
  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crText = 0x000000;
  COLORREF m_crBlue;
  COLORREF m_crBlueDisabled;
  COLORREF m_crRed;
  COLORREF m_crGreen = 0x006400;
  COLORREF m_crGray = 0xC0C0C0;
  COLORREF m_crLink;
  COLORREF m_crLine;
  COLORREF m_crMark = 0x78DCFF;
  std::vector<QRect> m_aLinks;
  int m_nLineHeight = 10;
  // Set by the skinning for controls it creates; a Qt child is deleted with
  // its parent, so the flag only records who created the control.
  bool m_bAutoDelete = false;
  int m_nTextHeight = 0;
  std::string m_strMeasured;
  bool m_bAlignBottom = false;
  bool m_bAlignMiddle = false;
  bool m_bGradient = false;
  int m_nLinkDown = -1;
  int m_nMargin = 4;
  bool m_bCenter = false;
  bool m_bFocusable = false;
  bool m_bFrame = false;
  int m_nH1Size;
  int m_nBigSize = 100;
  int m_nAlign = 4;
  std::vector<unsigned> m_aLinkMenus;
  QWidget* m_pMenuTarget = nullptr;
  CNewImageList m_ilArrows;
  CNewImageList m_ilArrowsDim;
  bool m_bArrows = false;
  bool m_bArrowsActive = true;
  std::vector<QRect> m_aArrowRects;
  int m_nArrowDown = -1;
  COLORREF m_crArrows;
  int m_nArrowSize = 32;
  bool m_bCaptured = false;      // the mouse is grabbed while the arrow repeats
  int m_nRepeatTimer = 0;        // armed while no step of the arrow is under way
  int m_nRepeatPhase = 0;        // 1 first delay, 2 repeat rate, 0 no repeat
  bool m_bArrowPressed = false;  // the last left press was on an arrow, not yet released
  bool m_bLinkUnderline = true;
  int m_nTabPos = 0;
  int m_nRefHeight = 32;
  unsigned m_nButtonStyle = 0;  // kBsRight

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HtmlTextStyle Style() const;
  void PostClick();
  // Posts the step of the arrow at `point`; false when `point` is on no
  // arrow or no command target takes the step.
  bool FireArrow(QPoint point);
  void ArrowStepDone();
  void ArmRepeat();
  bool BlockedByModal() const;
  void StopRepeat();
  void OpenLinkMenu(int link);
  void DrawArrows(QPainter& painter, int x, int y);
  bool IsRightStyle() const { return (m_nButtonStyle & 0xF00) == kBsRight; }

  std::string m_strText;
};

// The text of `window` without markup (see StripMarkup); empty for null.
std::string GetWindowTextWithoutMarkup(const QWidget* window);

}  // namespace ui
