/*
 * Turns a caption into a row of buttons and tracks the mouse over them. ParseButtons fills
 * parallel arrays that share one index per button, LayoutButtons measures the texts into m_aRect,
 * and both painting and hit tests read those rectangles. m_bLayoutNeeded defers the layout to the
 * next paint, mouse move or left press. A press either opens the button's menu at once or
 * remembers the button in m_nPressed, and the release posts its command to the window found by
 * CommandOwner.
 */
#include "ui/framework/button_bar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/framework/command_target.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QRect ToQRect(const BarRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The three 10 x 10 marks beside a button: 0 arrow up (menu above), 1 arrow
// down (menu below), 2 check mark.
void DrawMark(QPainter& painter, int mark, int x, int y, const QColor& color) {
  // Saving and restoring keeps the antialiasing and pen of the mark from reaching the separators
  // and borders of the next buttons.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (mark == 2) {
    painter.setPen(QPen(color, 1.6));
    painter.drawPolyline(QPolygonF(
        {QPointF(x + 1.5, y + 5.0), QPointF(x + 4.0, y + 7.5), QPointF(x + 8.5, y + 2.5)}));
  } else {
    QPainterPath path;
    if (mark == 0) {
      path.moveTo(x + 1, y + 7);
      path.lineTo(x + 9, y + 7);
      path.lineTo(x + 5, y + 3);
    } else {
      path.moveTo(x + 1, y + 3);
      path.lineTo(x + 9, y + 3);
      path.lineTo(x + 5, y + 7);
    }
    path.closeSubpath();
    painter.fillPath(path, color);
  }
  painter.restore();
}

}  // namespace

CButtonBar::CButtonBar(QWidget* parent) : HookButton(parent) { RegisterMouseHook(this); }

CButtonBar::~CButtonBar() = default;

void CButtonBar::ApplySkin(const SkinSettings& s) {
  m_bFrameOwner = s.page ? 1 : 0;
  m_bDeleteOnDestroy = 1;
}

void CButtonBar::SetCaptionText(const std::string& text) {
  HookButton::SetCaptionText(text);
  if (!text.empty()) ParseButtons();
}

void CButtonBar::ParseButtons() {
  if (m_strWindowText.empty()) return;
  const std::vector<BarButtonText> buttons = ParseBarButtons(m_strWindowText);
  m_nCount = static_cast<int>(buttons.size());
  for (int i = 0; i < m_nCount; ++i) {
    m_aText[i] = buttons[i].text;
    m_aBold[i] = buttons[i].bold ? 1 : 0;
  }
  // Clearing the text marks it as used, since LayoutButtons calls ParseButtons each time. Command
  // ids, menu ids and states are kept by index and stay as they were.
  m_strWindowText.clear();
  m_bLayoutNeeded = 1;
  update();
}

QFont CButtonBar::MakeFont(bool bold) const {
  CXFont font;
  if (bold) {
    font.CreateBoldPointFontForLanguage(90, GetDialogFontName());
  } else {
    font.CreatePointFontForLanguage(90, GetDialogFontName());
  }
  return font;
}

void CButtonBar::LayoutButtons() {
  ParseButtons();
  // Measuring in bold leaves room for either font. A menu also widens its button, so a menu id set
  // after a layout needs m_bLayoutNeeded set again.
  const QFontMetrics fm(MakeFont(true));
  std::vector<int> widths, menus;
  for (int i = 0; i < m_nCount; ++i) {
    widths.push_back(fm.horizontalAdvance(ToQt(m_aText[i])));
    menus.push_back(m_aMenuId[i] != 0 ? 1 : 0);
  }
  const std::vector<BarRect> rects = LayoutBarButtons(
      BarRect{0, 0, width(), height()}, widths, menus, fm.horizontalAdvance('A'), m_nAlignment);
  for (int i = 0; i < m_nCount; ++i) m_aRect[i] = rects[i];
  m_bLayoutNeeded = 0;
}

int CButtonBar::HitTest(int x, int y) const {
  return HitTestRects(std::vector<BarRect>(m_aRect, m_aRect + m_nCount), x, y);
}

QWidget* CButtonBar::CommandOwner() const {
  QWidget* owner = m_bFrameOwner ? window() : parentWidget();
  // Climbs to the nearest window that takes commands. Without one the starting window is returned,
  // which is null for a bar without a parent when m_bFrameOwner is 0.
  for (QWidget* w = owner; w; w = w->parentWidget()) {
    if (dynamic_cast<ICommandTarget*>(w)) return w;
  }
  return owner;
}

void CButtonBar::DrawItem(QPainter& screen) {
  if (m_bLayoutNeeded) LayoutButtons();
  QPixmap buffer(size());
  buffer.fill(ToQColor(m_crBackground));
  {
    // The inner block ends this painter before the pixmap is copied to the screen.
    QPainter painter(&buffer);
    const QFont normal = MakeFont(false);
    const QFont bold = MakeFont(true);
    for (int i = 0; i < m_nCount; ++i) {
      const BarRect& r = m_aRect[i];
      const QRect rect = ToQRect(r);
      const bool enabled = !m_aDisabled[i];
      const bool pressed = i == m_nPressed;
      const bool checked = m_aChecked[i] != 0;
      // While one button is held, hovering fills no other: with m_nPressed 2 and m_nHot 4, button
      // 2 is filled and button 4 is not, unless it is checked.
      const bool filled = enabled && ((i == m_nHot && m_nPressed < 0) || pressed || checked);
      if (filled) painter.fillRect(rect, ToQColor(m_crHotFill));
      if (enabled && (pressed || checked)) {
        painter.setPen(ToQColor(m_crBorder));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
      }
      painter.setPen(ToQColor(m_crSeparator));
      // The right edge is exclusive, so the line falls in the one-pixel gap after the button, or
      // before it when the row is right-aligned.
      const int lineX = m_nAlignment == 2 ? r.left - 1 : r.right;
      painter.drawLine(lineX, r.top + 1, lineX, r.bottom - 2);

      COLORREF textColor = filled ? m_crHotText : (!enabled ? m_crDisabledText : m_crText);
      const QFont& font = m_aBold[i] ? bold : normal;
      painter.setFont(font);
      painter.setPen(ToQColor(textColor));
      QRect content = rect;
      if (enabled && (pressed || checked)) content.translate(1, 0);
      const bool mark = m_aMenuId[i] != 0 || checked;
      const int textWidth = QFontMetrics(font).horizontalAdvance(ToQt(m_aText[i]));
      QRect textRect = content;
      // Keeps room for the 10-pixel mark and a 3-pixel gap. For a 98-pixel button at 0 with a
      // 50-pixel text, the text area shrinks to 85, the text ends at (85 + 50) / 2 = 67 and the
      // mark starts at 70.
      if (mark) textRect.setRight(textRect.right() - 13);
      painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, ToQt(m_aText[i]));
      if (mark) {
        const int textRight = textRect.left() + (textRect.width() + textWidth) / 2;
        const int markIndex = checked ? 2 : (m_bMenuAbove ? 0 : 1);
        DrawMark(painter, markIndex, textRight + 3, content.top() + (content.height() - 10) / 2,
                 ToQColor(textColor));
      }
    }
  }
  screen.drawPixmap(0, 0, buffer);
}

void CButtonBar::resizeEvent(QResizeEvent* event) {
  HookButton::resizeEvent(event);
  m_bLayoutNeeded = 1;
}

void CButtonBar::mouseMoveEvent(QMouseEvent* event) {
  if (m_bLayoutNeeded) LayoutButtons();
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  if (hit != m_nHot) {
    m_nHot = hit;
    update();
  }
  HookButton::mouseMoveEvent(event);
}

void CButtonBar::leaveEvent(QEvent* event) {
  // While a button is held the hover state stays; the release clears both.
  if (m_nHot >= 0 && m_nPressed < 0) {
    m_nHot = -1;
    update();
  }
  HookButton::leaveEvent(event);
}

void CButtonBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    HookButton::mousePressEvent(event);
    return;
  }
  if (m_bLayoutNeeded) LayoutButtons();
  m_bCaptured = 1;
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  if (hit != m_nPressed) {
    m_nPressed = hit;
    update();
  }
  // Menus open on the press. OpenMenu then resets m_nPressed, so the release that follows posts
  // nothing.
  if (hit >= 0 && m_aMenuId[hit] != 0) OpenMenu(hit);
  HookButton::mousePressEvent(event);
}

void CButtonBar::OpenMenu(int index) {
  QWidget* owner = CommandOwner();
  if (m_bFrameOwner && owner) owner->activateWindow();
  const BarRect& r = m_aRect[index];
  const QPoint at = mapToGlobal(QPoint(r.left, m_bMenuAbove ? r.top : r.bottom));
  m_bCaptured = 0;
  TrackMetroMenuResource(m_aMenuId[index], owner, at.x(), at.y());
  m_nHot = m_nPressed = -1;
  update();
}

void CButtonBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_bCaptured = 0;
    const QPoint p = event->position().toPoint();
    const int pressed = m_nPressed;
    // A command needs press and release on the same enabled button, so sliding off before letting
    // go cancels it.
    if (pressed >= 0 && pressed < m_nCount && HitTest(p.x(), p.y()) == pressed &&
        m_aMenuId[pressed] == 0 && m_aCommandId[pressed] != 0 && !m_aDisabled[pressed]) {
      PostCommand(CommandOwner(), m_aCommandId[pressed]);
    }
    m_nHot = m_nPressed = -1;
    update();
  }
  HookButton::mouseReleaseEvent(event);
}

}  // namespace ui
