/*
 * Paints a group box as a rounded frame with its caption on a filled band that interrupts the top
 * line. Each paint parses the window caption again for its tags, picks the font from them, and
 * draws frame, band and text in that order. The three colours start from the scheme, and a skin
 * can replace the fill.
 */
#include "ui/controls/group_frame.h"

#include <QPainter>

#include "ui/controls/core/button_colors.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {

CGroupButtonCtrl::CGroupButtonCtrl(QWidget* parent)
    : CGroupButtonCtrlBase(parent),
      m_crFill(GetSchemeColor(4)),
      m_crText(GetSchemeColor(5)),
      m_crFrame(GetSchemeColor(6)) {
  // The frame lies over the controls it groups; their clicks go through it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CGroupButtonCtrl::ApplySkin(const SkinSettings& settings) {
  CGroupButtonCtrlBase::ApplySkin(settings);
  if (settings.hasText) m_crFill = settings.text;
}

void CGroupButtonCtrl::paintEvent(QPaintEvent*) {
  const GroupFrameCaption caption = ParseGroupFrameCaption(GetWindowCaption(this));
  CXFont font;
  // A heading uses the dialog font at heading size even when `m_lf` names a face; `m_lf` counts
  // only for ordinary captions.
  if (m_lf.face.isEmpty()) {
    font.CreatePointFontForLanguage(caption.heading ? GetUiStyle(2) : 85, GetDialogFontName());
  } else if (caption.heading) {
    font.CreatePointFontForLanguage(GetUiStyle(2), GetDialogFontName());
  } else {
    font.CreateFontIndirectForLanguage(m_lf);
  }
  if (caption.bold) font.setBold(true);
  const QFontMetrics metrics(font);
  // Lowers the frame's top edge to about the middle of the caption: a measured height of 16 gives
  // 9.
  const int top = metrics.boundingRect(QStringLiteral("A")).height() / 2 + 1;

  QPainter painter(this);
  painter.setPen(ToQColor(m_crFrame));
  painter.setBrush(caption.fill ? QBrush(ToQColor(m_crFill)) : QBrush(Qt::NoBrush));
  painter.drawRoundedRect(QRectF(0, top, width() - 1, height() - 1 - top), 2.5, 2.5);
  if (caption.text.empty()) return;
  const QString shown = QStringLiteral("  %1  ").arg(QString::fromStdString(caption.text));
  const QRect band(10, 0, metrics.horizontalAdvance(shown), metrics.height());
  // The band has to be filled after the frame, as it covers the piece of the top line behind the
  // caption.
  painter.fillRect(band, ToQColor(m_crFill));
  painter.setFont(font);
  painter.setPen(ToQColor(m_crText));
  painter.drawText(band, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

}  // namespace ui
