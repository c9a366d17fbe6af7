/*
 * Runs a flat button whose click is a command posted to the parent on release. The mouse handlers
 * keep the hover and pressed flags, and paintEvent reads them to choose the colours and the sunken
 * look. While the left button is held, the hover look stays even when the cursor is dragged
 * outside, and the place of the release then decides whether a command goes out.
 */
#include "ui/controls/button_colored.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/core/button_colors.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {

CColoredButton::CColoredButton(QWidget* parent)
    : CColoredButtonBase(parent), m_crLine(GetSchemeColor(2)) {
  m_crBack = 0xFFFFFF;
  m_crSecond = GetSchemeColor(51);
  m_crThird = GetSchemeColor(52);
  setMouseTracking(true);
  // paintEvent covers the whole widget with an opaque image, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColoredButton::EnterHover() {
  m_bCapture = 1;
  if (!m_bHover) {
    m_bHover = 1;
    repaint();
  }
  setCursor(Qt::PointingHandCursor);
}

void CColoredButton::mouseMoveEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint())) {
    EnterHover();
  } else if (!m_bPressed) {
    if (m_bHover) {
      m_bHover = 0;
      repaint();
    }
    m_bCapture = 0;
  }
  CColoredButtonBase::mouseMoveEvent(event);
}

void CColoredButton::leaveEvent(QEvent* event) {
  // Without a press the cursor has left for good: the same as a move outside.
  if (!m_bPressed && m_bHover) {
    m_bHover = 0;
    m_bCapture = 0;
    repaint();
  }
  CColoredButtonBase::leaveEvent(event);
}

void CColoredButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Set before EnterHover, so that a repaint made there already shows the pressed look.
    m_bPressed = 1;
    EnterHover();
  }
  CColoredButtonBase::mousePressEvent(event);
}

void CColoredButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    CColoredButtonBase::mouseReleaseEvent(event);
    return;
  }
  // The state is cleared wherever the release falls; if the cursor is still inside, the next mouse
  // move brings the hover look back.
  m_bPressed = 0;
  m_bHover = 0;
  m_bCapture = 0;
  repaint();
  if (rect().contains(event->position().toPoint())) {
    // The base release handler is skipped on this path, so the down state is cleared by hand.
    setDown(false);
    PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
    return;
  }
  CColoredButtonBase::mouseReleaseEvent(event);
}

void CColoredButton::paintEvent(QPaintEvent*) {
  const int align = ColoredButtonAlignment(GetWindowStyle(this));
  const bool enabled = isEnabled();
  const COLORREF face = enabled && m_bHover ? m_crSecond : m_crBack;
  // Disabled wins over hover, both here and in the face colour.
  const COLORREF text = !enabled ? m_crDisabledText : (m_bHover ? m_crThird : m_crText);
  std::string caption = GetWindowCaption(this);
  const bool bold = TakeBoldTags(caption);
  CXFont font;
  if (bold) {
    font.CreateBoldPointFontForLanguage(100, GetDialogFontName());
  } else {
    font.CreatePointFontForLanguage(100, GetDialogFontName());
  }

  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), ToQColor(face));
  QRect content = rect();
  if (m_bTopLine) {
    painter.setPen(ToQColor(m_crLine));
    painter.drawLine(0, 0, width() - 1, 0);
    content.setTop(1);
  }
  if (m_bPressed) {
    painter.setPen(ToQColor(0x6E6E6E));
    painter.drawLine(0, height() - 1, 0, 0);
    // This covers the top line drawn above, while the caption moves one pixel right and down.
    painter.drawLine(0, 0, width() - 1, 0);
    content.translate(1, 1);
  }
  // The side margins grow with the caption font.
  const int margin = QFontMetrics(font).horizontalAdvance(QStringLiteral("AB"));
  content.adjust(margin, 0, -margin, 0);
  painter.setFont(font);
  painter.setPen(ToQColor(text));
  const int horizontal =
      align == 1 ? Qt::AlignHCenter : (align == 2 ? Qt::AlignRight : Qt::AlignLeft);
  painter.drawText(content, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(caption));
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace ui
