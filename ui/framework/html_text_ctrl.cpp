/*
 * Draws a label of tagged text with an optional symbol and a pair of arrows, and posts the
 * control's own id as a command when it is clicked. Painting lays out the text and leaves behind
 * the link and arrow rectangles that the mouse handlers test. A held arrow repeats: the press
 * calls FireArrow, the finished command calls ArrowStepDone, that arms a one-shot timer, and the
 * timer fires the next step. StopRepeat ends this cycle and gives back the mouse grab and the
 * window's event filter.
 */
#include "ui/framework/html_text_ctrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

#include "data/record_store.h"
#include "ui/framework/bitmap_dc.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_markup.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/resource_menu.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

// Empty until SetLinkMenuHandler is called; OpenLinkMenu then falls back to the plain resource
// menu.
LinkMenuHandler& MenuHandler() {
  static LinkMenuHandler handler;
  return handler;
}

constexpr int kTimerFirst = 97;
constexpr int kTimerRepeat = 96;

// The keyboard settings 0..3 (delay) and 0..31 (speed) of the desktop.
int KeyboardDelaySetting() { return 1; }
// Inverts ArrowRepeatInterval, the 6 rounding to the nearest step. A rate of 10 per second is 100
// ms, giving 306 / 12 = 25, which maps back to 400 - 300 = 100 ms. A rate below 1 counts as 1,
// which avoids a division by zero.
int KeyboardSpeedSetting() {
  const int rate = std::max(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
  const int interval = 1000 / rate;
  return std::clamp((400 - interval + 6) / 12, 0, 31);
}

}  // namespace

void SetLinkMenuHandler(LinkMenuHandler handler) { MenuHandler() = std::move(handler); }

// Settings 0 to 3 give 250, 500, 750 and 1000 ms.
int ArrowRepeatDelay(int delaySetting) { return std::clamp(delaySetting, 0, 3) * 250 + 250; }
// Setting 0 gives 400 ms and 31 gives 28 ms.
int ArrowRepeatInterval(int speedSetting) { return 400 - 12 * std::clamp(speedSetting, 0, 31); }

CHtmlTextCtrl::CHtmlTextCtrl(QWidget* parent)
    : QWidget(parent),
      m_crBlue(GetSchemeColor(67)),
      m_crBlueDisabled(GetSchemeColor(77)),
      m_crRed(GetSchemeColor(74)),
      m_crLink(GetSchemeColor(44)),
      m_crLine(GetSchemeColor(58)),
      m_nH1Size(GetUiStyle(2)),
      m_crArrows(GetSchemeColor(76)) {
  m_crIconBack = m_crBack;
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

CHtmlTextCtrl::~CHtmlTextCtrl() = default;

void CHtmlTextCtrl::SetWindowText(const std::string& text) {
  if (text == m_strText) return;
  m_strText = text;
  update();
}

HtmlTextStyle CHtmlTextCtrl::Style() const {
  HtmlTextStyle s;
  s.lf = m_lf;
  s.crBack = m_crBack;
  s.crText = m_crText;
  s.crBlue = m_crBlue;
  s.crBlueDisabled = m_crBlueDisabled;
  s.crRed = m_crRed;
  s.crGreen = m_crGreen;
  s.crGray = m_crGray;
  s.crLink = m_crLink;
  s.crLine = m_crLine;
  s.crGrayLine = GetSchemeColor(6);
  s.crMark = m_crMark;
  s.nMargin = m_nMargin;
  s.nH1Size = m_nH1Size;
  s.nBigSize = m_nBigSize;
  s.nTabPos = m_nTabPos;
  s.bLinkUnderline = m_bLinkUnderline;
  s.bEnabled = isEnabled();
  // Borrowed, not copied: the style must not outlive this control.
  s.icons = &m_ilIcons;
  return s;
}

// Empty text stands for the control's own text. Each call, measuring ones included, replaces the
// link rectangles and the line height, so the drawing pass has to come last in a paint for hit
// tests to match what is shown.
int CHtmlTextCtrl::LayoutText(QPainter* painter, HtmlLayoutMode mode, const std::string& text,
                              const QRect& rect) {
  if (m_lf.face.isEmpty()) m_lf = MakePointLogFont(90, GetDialogFontName());
  HtmlTextLayout layout =
      LayoutHtmlText(painter, mode, Style(), text.empty() ? m_strText : text, rect);
  m_aLinks = std::move(layout.links);
  m_nLineHeight = layout.lineHeight;
  return layout.result;
}

// Calls LayoutHtmlText directly instead of LayoutText, so asking for a size leaves the links and
// line height of the last paint alone.
QSize CHtmlTextCtrl::sizeHint() const {
  HtmlTextStyle style = Style();
  if (style.lf.face.isEmpty()) style.lf = MakePointLogFont(90, GetDialogFontName());
  // As high as the text may grow, so that nothing is squeezed into the present height.
  const QRect area(0, 0, std::max(width(), 1), 1 << 20);
  const int textWidth =
      LayoutHtmlText(nullptr, HtmlLayoutMode::kMeasureWidth, style, m_strText, area).result;
  const HtmlTextLayout lines =
      LayoutHtmlText(nullptr, HtmlLayoutMode::kMeasureHeight, style, m_strText, area);
  // The underline of the last line can reach below the text height, so the larger of the two
  // counts.
  return {textWidth + 2 * m_nMargin, std::max(lines.result, lines.underlineBottom)};
}

int CHtmlTextCtrl::CalcTextHeight(const std::string& text) {
  return LayoutText(nullptr, HtmlLayoutMode::kMeasureHeight, text, rect());
}

// The link index is ignored: one slot holds the menu, it belongs to link 0, and a later call
// replaces it.
void CHtmlTextCtrl::SetLinkMenu(int /*link*/, unsigned menuId, QWidget* target) {
  if (m_aLinkMenus.empty()) m_aLinkMenus.resize(1);
  m_aLinkMenus[0] = menuId;
  m_pMenuTarget = target;
}

QPoint CHtmlTextCtrl::GetMenuPoint(int /*link*/, bool right) const {
  if (m_aLinks.empty()) return mapToGlobal(QPoint(0, 0));
  const QRect& r = m_aLinks.front();
  return mapToGlobal(QPoint(right ? r.x() + r.width() : r.x(), r.y() + r.height() + 4));
}

int CHtmlTextCtrl::HitTestLink(QPoint point) const {
  return HitTestHtmlLinks(m_aLinks, point, m_nLineHeight, width());
}

// Dimmed arrows are drawn but cannot be hit. The result is 0 for the left and 1 for the right
// arrow, by the rectangles of the last DrawArrows.
int CHtmlTextCtrl::HitTestArrow(QPoint point) const {
  if (!m_bArrows || !m_bArrowsActive) return -1;
  for (size_t i = 0; i < m_aArrowRects.size(); ++i) {
    if (m_aArrowRects[i].contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void CHtmlTextCtrl::DrawArrows(QPainter& painter, int x, int y) {
  const CNewImageList& list = m_bArrowsActive ? m_ilArrows : m_ilArrowsDim;
  const int size = m_nArrowSize;
  for (int i = 0; i < 2; ++i) {
    // The images were loaded at the reference height, so at that size they are drawn as they are
    // and otherwise scaled.
    if (size == m_nRefHeight) {
      list.Draw(painter, i, x + i * size, y);
    } else {
      DrawImageListImage(list, painter, i, m_crBack, size, x + i * size, y);
    }
  }
  m_aArrowRects = {QRect(x, y, size, size), QRect(x + size, y, size, size)};
}

// Works inward: r starts as the whole control and loses the space of the symbol and the arrows
// before the text is placed in what is left. The order matters, since each later step measures
// against the r it receives.
void CHtmlTextCtrl::PaintContent(QPainter& painter, bool focus) {
  const bool transparent = m_crBack == platform::kTransparentBack;
  QRect r = rect();
  const int clientHeight = height();
  painter.save();
  if (!transparent) {
    // The icons are loaded for one background colour, so a new colour means loading them again,
    // with white glyphs on a dark background and dark ones on a light one.
    if (!m_ilIcons.Exists() || m_crBack != m_crIconBack) {
      m_crIconBack = m_crBack;
      const COLORREF glyph = platform::Luminance(m_crBack) < 151 ? 0xFFFFFF : 0x141414;
      LoadImageListFromBitmap(m_ilIcons, kBmpInlineIcons, m_crBack, glyph, 32);
    }
    if (m_bGradient) {
      DrawVerticalGradient(painter, m_crBack, 0xFFFFFF, r);
    } else {
      painter.fillRect(r, ToQColor(m_crBack));
    }
  }
  m_nRefHeight = std::max(32, GetFontTextMetrics(m_nH1Size, GetDialogFontName()).height);

  if (m_nSymbolBitmap != 0 && !m_ilSymbol.Exists()) {
    if (m_bAutoSymbolSize && !transparent) {
      // Rounds the height down to a multiple of 8 within 16 and the reference height: with a
      // reference of 48, a height of 45 gives 40 and a height of 10 gives 16.
      m_nSymbolSize = std::min(m_nRefHeight, std::max(16, clientHeight / 8 * 8));
    }
    LoadThemedImageList(m_ilSymbol, m_nSymbolBitmap, m_crBack, m_nSymbolSize);
  }
  // A fifth of the symbol is the gap to the text: 32 advances by 38.
  const int symbolAdvance = m_nSymbolSize + m_nSymbolSize / 5;
  // Bit 4 of the alignment centres the symbol and bit 8 puts it at the bottom. One as high as the
  // control or higher stays at the top, so its upper part remains visible.
  auto symbolTop = [&] {
    if (m_nSymbolSize >= clientHeight) return r.top();
    if (m_nAlign & 4) return r.top() + (clientHeight - m_nSymbolSize) / 2;
    if (m_nAlign & 8) return r.top() + clientHeight - m_nSymbolSize;
    return r.top();
  };
  // On a transparent background the symbol stands at the left edge, and its space is kept even
  // when the index is negative. Otherwise it is drawn further down, once the text's alignment is
  // known.
  if (transparent && m_ilSymbol.Exists()) {
    if (m_nSymbol >= 0) m_ilSymbol.Draw(painter, m_nSymbol, 1, symbolTop());
    r.setLeft(r.left() + symbolAdvance);
  }

  if (m_bArrows) {
    const COLORREF back = transparent ? 0xFFFFFF : m_crBack;
    if (!m_ilArrows.Exists()) {
      LoadImageListFromBitmap(m_ilArrows, kBmpArrows, back, m_crArrows, m_nRefHeight);
    }
    if (!m_ilArrowsDim.Exists()) {
      // A very light background gets arrows 30 darker than itself, any other gets them 30 lighter.
      const COLORREF dim =
          platform::ShiftColorBrightness(back, platform::Luminance(back) > 220 ? -30 : 30);
      LoadImageListFromBitmap(m_ilArrowsDim, kBmpArrows, back, dim, m_nRefHeight);
    }
    m_nArrowSize = std::min(m_nRefHeight, std::max(16, clientHeight));
    const bool right = IsRightStyle() && !transparent;
    const int x = right ? r.left() + r.width() - (2 * m_nArrowSize + 8) : r.left();
    int y = r.top();
    // Above the reference height the arrows have exactly that height, so it can be used to centre
    // them or set them at the bottom.
    if (clientHeight > m_nRefHeight) {
      if (m_nAlign & 4) {
        y = r.top() + (clientHeight - m_nRefHeight) / 2;
      } else if (m_nAlign & 8) {
        y = r.top() + clientHeight - m_nRefHeight;
      }
    }
    DrawArrows(painter, x, y);
    CXFont h1;
    h1.CreatePointFontForLanguage(m_nH1Size, GetDialogFontName());
    // One average character of the heading font separates the arrows from the text.
    const int used = 2 * m_nArrowSize + GetTextMetric(h1).aveCharWidth;
    if (right) {
      r.setRight(r.right() - used);
    } else {
      r.setLeft(r.left() + used);
    }
  }

  // The height is kept between paints. Changed text or the zero set by resizeEvent forces a new
  // measurement.
  if (m_strText != m_strMeasured || m_nTextHeight == 0) {
    m_nTextHeight = LayoutText(nullptr, HtmlLayoutMode::kMeasureHeight, {}, r);
    m_strMeasured = m_strText;
  }

  const bool showSymbol = !transparent && m_ilSymbol.Exists() && m_nSymbol >= 0;
  if (!transparent && (IsRightStyle() || m_bCenter)) {
    int w = LayoutText(nullptr, HtmlLayoutMode::kMeasureWidth, {}, r);
    if (showSymbol) w += symbolAdvance;
    if (IsRightStyle()) {
      // With 200 wide, a margin of 2 and a content width of 100, the left edge moves by 96.
      // Content too wide for the control keeps the old edge.
      r.setLeft(std::max(r.left(), r.left() + r.width() - 2 * m_nMargin - w));
    } else {
      // The same numbers give 50 - 2 = 48 here; a negative result leaves the text at the left.
      const int d = (r.width() - w) / 2 - m_nMargin;
      if (d >= 0) r.setLeft(r.left() + d);
    }
  }
  if (showSymbol) {
    m_ilSymbol.Draw(painter, m_nSymbol, r.left(), symbolTop());
    r.setLeft(r.left() + symbolAdvance);
  }

  if (m_bAlignBottom && m_nTextHeight < r.height()) {
    // Leaves one free pixel below: in a height of 40, text of 20 starts at 19 and ends at 38.
    r.setTop(r.bottom() + 1 - m_nTextHeight - 1);
  } else if (m_bAlignMiddle && m_nTextHeight < r.height()) {
    r.setTop(r.top() + (r.height() - m_nTextHeight) / 2);
  }
  LayoutText(&painter, HtmlLayoutMode::kDraw, {}, r);

  if (m_bFrame) {
    painter.setPen(ToQColor(m_crFrame));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one past the rectangle's size, hence the 1
    // taken off to stay inside the control.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
  if (m_bFocusable && focus) {
    const int inset = m_bFrame ? 1 : 0;
    QPen pen(ToQColor(m_crText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(inset, inset, width() - 1 - 2 * inset, height() - 1 - 2 * inset));
  }
  painter.restore();
}

void CHtmlTextCtrl::paintEvent(QPaintEvent*) {
  // A change of m_bFocusable takes effect on the focus policy at the next paint.
  const Qt::FocusPolicy policy = m_bFocusable ? Qt::StrongFocus : Qt::NoFocus;
  if (focusPolicy() != policy) setFocusPolicy(policy);
  QPainter painter(this);
  // Drawn straight onto the widget, because an off-screen bitmap would have to be filled with a
  // background first.
  if (m_crBack == platform::kTransparentBack) {
    PaintContent(painter, hasFocus());
    return;
  }
  // Painted off-screen and copied in one step, so the label does not flicker.
  CBitmapDC dc(std::max(1, width()), std::max(1, height()));
  dc.Painter()->fillRect(rect(), ToQColor(m_crBack));
  PaintContent(*dc.Painter(), hasFocus());
  dc.Draw(painter, 0, 0);
}

void CHtmlTextCtrl::resizeEvent(QResizeEvent* event) {
  m_nTextHeight = 0;
  // The automatic symbol size depends on the height, so the list is dropped and the next paint
  // loads it at the new size.
  m_ilSymbol.DeleteImageList();
  QWidget::resizeEvent(event);
}

void CHtmlTextCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (HitTestArrow(point) >= 0 || HitTestLink(point) >= 0) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void CHtmlTextCtrl::PostClick() {
  PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
}

// False when the point is on no arrow, so nothing was posted and no completion will follow;
// timerEvent then arms the next tick itself. The guarded pointer covers a control destroyed before
// its command is done.
bool CHtmlTextCtrl::FireArrow(QPoint point) {
  m_nArrowDown = HitTestArrow(point);
  if (m_nArrowDown < 0) return false;
  setCursor(Qt::PointingHandCursor);
  QPointer<CHtmlTextCtrl> self(this);
  return PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)), [self] {
    if (self) self->ArrowStepDone();
  });
}

void CHtmlTextCtrl::ArrowStepDone() {
  // The next repeat is timed from the end of the step, so that a release
  // the window system queued while the step read the book arrives first.
  // A step that met a book held by another program ends the repeat: each
  // further step would wait for it again, and tell it again.
  if (!m_bArrowPressed || !m_bCaptured || BlockedByModal() || data::UserActionWaited()) {
    StopRepeat();
    return;
  }
  ArmRepeat();
}

// Phase 1, set by the press, waits the long first delay; phase 2, set by the timer, waits the
// short interval. Killing the old timer keeps at most one running.
void CHtmlTextCtrl::ArmRepeat() {
  if (m_nRepeatTimer) killTimer(m_nRepeatTimer);
  m_nRepeatTimer = startTimer(m_nRepeatPhase == 1 ? ArrowRepeatDelay(KeyboardDelaySetting())
                                                  : ArrowRepeatInterval(KeyboardSpeedSetting()));
}

// A modal dialog that contains this control does not block it.
bool CHtmlTextCtrl::BlockedByModal() const {
  const QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != window();
}

void CHtmlTextCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  m_nArrowDown = HitTestArrow(point);
  m_nLinkDown = HitTestLink(point);
  // A press whose release was lost to a message box is forgotten here.
  m_bArrowPressed = m_nArrowDown >= 0;
  if (m_bArrowPressed) {
    if (!m_bCaptured) {
      grabMouse();
      m_bCaptured = true;
      // A message or dialog that comes up takes the mouse's release: the
      // repeat ends with it.
      window()->installEventFilter(this);
    }
    if (m_nRepeatTimer) killTimer(m_nRepeatTimer);
    m_nRepeatTimer = 0;
    m_nRepeatPhase = 1;
    // The first step fires at once; its completion starts the delay.
    FireArrow(point);
    return;
  }
  // A link with a menu opens it on the press, and the release then makes no click.
  if (m_nLinkDown >= 0 && static_cast<size_t>(m_nLinkDown) < m_aLinkMenus.size() &&
      m_aLinkMenus[static_cast<size_t>(m_nLinkDown)] != 0) {
    OpenLinkMenu(m_nLinkDown);
  }
}

// The caller must have checked that the link has a rectangle and a menu slot, as both lists are
// indexed directly.
void CHtmlTextCtrl::OpenLinkMenu(int link) {
  const QRect& r = m_aLinks[static_cast<size_t>(link)];
  const bool right = IsRightStyle();
  const QPoint pos = mapToGlobal(QPoint(right ? r.x() + r.width() : r.x(), r.y() + r.height() + 3));
  QWidget* target = m_pMenuTarget ? m_pMenuTarget : parentWidget();
  const unsigned menuId = m_aLinkMenus[static_cast<size_t>(link)];
  if (MenuHandler()) return MenuHandler()(menuId, target, pos, right);
  // The plain menu of the resource; its commands go to the target.
  QPointer<QWidget> guard(target);
  // The popup call below returns while the menu is still open, so the target may be destroyed
  // before a command is chosen; the guard then drops the command.
  QMenu* menu = CreateResourcePopupMenu(menuId, 0, this, [guard](unsigned command) {
    if (guard) PostCommand(guard.data(), command);
  });
  if (!menu) return;
  // Moving left by the menu's width lines up its right edge with that of the link.
  menu->popup(right ? pos - QPoint(menu->sizeHint().width(), 0) : pos);
}

void CHtmlTextCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  if (m_bArrowPressed) {
    // The release of an arrow's press is no click, also after the repeat
    // has ended.
    m_bArrowPressed = false;
    StopRepeat();
    return;
  }
  const QPoint point = event->position().toPoint();
  const int down = m_nLinkDown;
  m_nLinkDown = HitTestLink(point);
  const bool hasMenu = down >= 0 && static_cast<size_t>(down) < m_aLinkMenus.size() &&
                       m_aLinkMenus[static_cast<size_t>(down)] != 0;
  // A click needs press and release on the same link, and that link without a menu. A label
  // without links is clickable as a whole, provided the release is inside it.
  if ((m_nLinkDown == down && down != -1 && !hasMenu) ||
      (m_aLinks.empty() && rect().contains(point))) {
    PostClick();
  }
}

void CHtmlTextCtrl::timerEvent(QTimerEvent*) {
  // One tick per arming: the next is armed when the step it posts is done.
  if (m_nRepeatTimer) killTimer(m_nRepeatTimer);
  m_nRepeatTimer = 0;
  // Catches a release or a modal dialog that came between arming and the tick.
  if (!m_bArrowPressed || !m_bCaptured || BlockedByModal()) return StopRepeat();
  m_nRepeatPhase = 2;
  // Off the arrows the repeat pauses until the cursor is back on one.
  if (!FireArrow(mapFromGlobal(QCursor::pos()))) ArmRepeat();
}

bool CHtmlTextCtrl::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends this event to a window when a modal dialog blocks it.
  if (event->type() == QEvent::WindowBlocked && watched == window()) StopRepeat();
  return QWidget::eventFilter(watched, event);
}

// Can be called in any state, repeatedly. It leaves m_bArrowPressed alone, so that
// mouseReleaseEvent still recognises the release of an arrow's press and does not take it for a
// click.
void CHtmlTextCtrl::StopRepeat() {
  if (m_nRepeatTimer) killTimer(m_nRepeatTimer);
  m_nRepeatTimer = 0;
  m_nRepeatPhase = 0;
  if (m_bCaptured) {
    window()->removeEventFilter(this);
    releaseMouse();
    m_bCaptured = false;
  }
}

void CHtmlTextCtrl::keyPressEvent(QKeyEvent* event) {
  // Return, Enter and the down key act as a click on a focusable label; other keys go to the base
  // class.
  if (m_bFocusable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Down)) {
    PostClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Takes the text from wherever the kind of widget keeps it, the window title being the last
// resort, and strips the tags. Null gives an empty string.
std::string GetWindowTextWithoutMarkup(const QWidget* window) {
  if (!window) return {};
  std::string text;
  if (auto* label = dynamic_cast<const CHtmlTextCtrl*>(window)) {
    text = label->GetWindowText();
  } else if (auto* button = dynamic_cast<const QAbstractButton*>(window)) {
    text = button->text().toStdString();
  } else if (auto* plain = dynamic_cast<const QLabel*>(window)) {
    text = plain->text().toStdString();
  } else {
    text = window->windowTitle().toStdString();
  }
  return StripMarkup(text);
}

}  // namespace ui
