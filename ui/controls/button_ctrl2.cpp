/*
 * Paints a rounded push button and keeps its hover state, while clicks stay with the base class,
 * to which each mouse handler passes its event. The handlers change m_bHover and repaint when it
 * flips; paintEvent turns that flag, the enabled state and isDown() into colours and offsets. The
 * caption is parsed anew on each paint, so its tags take effect without any stored copy.
 */
#include "ui/controls/button_ctrl2.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/colorref.h"
#include "ui/controls/core/button_colors.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {

CNewButtonCtrl2::CNewButtonCtrl2(QWidget* parent)
    : CNewButtonCtrl2Base(parent),
      m_crFrame(GetSchemeColor(25)),
      m_crFace(GetSchemeColor(20)),
      m_crHoverFace(GetSchemeColor(26)) {
  setMouseTracking(true);
}

// Repaints on a change of state, not on each move. The cursor shape needs no reset outside,
// because Qt applies it over this widget.
void CNewButtonCtrl2::TrackHover(const QPoint& point) {
  if (rect().contains(point)) {
    setCursor(Qt::PointingHandCursor);
    if (!m_bHover) {
      m_bHover = 1;
      repaint();
    }
  } else if (m_bHover) {
    m_bHover = 0;
    repaint();
  }
}

void CNewButtonCtrl2::mouseMoveEvent(QMouseEvent* event) {
  TrackHover(event->position().toPoint());
  CNewButtonCtrl2Base::mouseMoveEvent(event);
}

void CNewButtonCtrl2::mousePressEvent(QMouseEvent* event) {
  TrackHover(event->position().toPoint());
  CNewButtonCtrl2Base::mousePressEvent(event);
}

void CNewButtonCtrl2::mouseReleaseEvent(QMouseEvent* event) {
  // Hover ends with the release even if the cursor is still inside; the next move sets it again.
  if (m_bHover) {
    m_bHover = 0;
    repaint();
  }
  CNewButtonCtrl2Base::mouseReleaseEvent(event);
}

void CNewButtonCtrl2::leaveEvent(QEvent* event) {
  if (m_bHover) {
    m_bHover = 0;
    repaint();
  }
  CNewButtonCtrl2Base::leaveEvent(event);
}

void CNewButtonCtrl2::paintEvent(QPaintEvent*) {
  const PushButtonCaption caption = ParsePushButtonCaption(GetWindowCaption(this));
  const bool disabled = !isEnabled();
  const ButtonPaint colors = PushButtonColors(m_crFace, m_crHoverFace, m_bHover != 0, disabled);
  CXFont font = PushButtonCaptionFont(caption.bold);
  if (caption.big) {
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // Turns tenths of a point into pixels, rounded: 720 is 72 points per inch times ten, and 360
    // is half of it. A scaled size of 100 at 96 dpi gives (9600 + 360) / 720 = 13. Qt refuses a
    // pixel size below 1.
    font.setPixelSize(std::max(1, (ScaleFontSizeForDpiOption(100) * dpi + 360) / 720));
  }

  // Drawn on a transparent image: the corners outside the rounded frame
  // keep what the parent painted.
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, width(), height()), 2, 2);
  painter.setClipPath(shape);
  painter.fillRect(image.rect(), ToQColor(colors.fill));
  const bool pressed = isDown();
  if (pressed) {
    painter.setPen(ToQColor(platform::ShiftColorBrightness(m_crFrame, -10)));
    painter.setBrush(Qt::NoBrush);
    // The right and bottom edges fall outside the image, so this leaves an inner line at the top
    // and left.
    painter.drawRect(1, 1, width(), height());
  }
  // The frame is drawn unclipped, so that the clip path cannot cut into its corners.
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(ToQColor(m_crFrame));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 2, 2);

  QRect area = rect();
  if (pressed) area.translate(1, 1);
  area.adjust(kPushButtonCaptionInset, 0, -kPushButtonCaptionInset, 0);
  painter.setFont(font);
  painter.setPen(ToQColor(colors.text));
  // Measured after the insets are taken off, so a long caption ends in an ellipsis before the
  // margin.
  const QString text = QFontMetrics(font).elidedText(QString::fromStdString(caption.text),
                                                     Qt::ElideRight, area.width());
  painter.drawText(
      area,
      (caption.left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine,
      text);
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}

void SetPushButtonFace(QWidget* button, COLORREF face) {
  // A null button is ignored, so callers can pass a failed lookup.
  if (!button) return;
  if (auto* skinned = dynamic_cast<CNewButtonCtrl2*>(button)) {
    skinned->m_crFace = face;
  } else {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ToQColor(face));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
  }
  button->update();
}

}  // namespace ui
