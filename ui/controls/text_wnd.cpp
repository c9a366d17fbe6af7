/*
 * Paints a caption on a filled band, with colours that start from the widget's palette and are
 * replaced by the skin where it names its own.
 */
#include "ui/controls/text_wnd.h"

#include <QPainter>

#include "ui/controls/core/text_ctrl_markup.h"
#include "ui/framework/qt_color.h"

namespace ui {

CTextWnd::CTextWnd(QWidget* parent) : CTextWndBase(parent) {
  const QPalette pal = palette();
  m_crBack = ToColorRef(pal.color(QPalette::Base));
  m_crText = ToColorRef(pal.color(QPalette::Text));
}

void CTextWnd::ApplySkin(const SkinSettings& settings) {
  CTextWndBase::ApplySkin(settings);
  // A colour the skin leaves out keeps its present value.
  if (settings.hasBack) m_crBack = settings.back;
  if (settings.hasText) m_crText = settings.text;
}

void CTextWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBack));
  if (m_bBorder) {
    painter.setPen(ToQColor(0x646464));
    // drawRect paints one pixel beyond the given width and height, so the rectangle is reduced to
    // keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // The band and border are already drawn, so an empty caption still shows both.
  if (m_strCaption.empty()) return;
  QFont font = this->font();
  if (m_bBold) font.setBold(true);
  painter.setFont(font);
  painter.setPen(ToQColor(m_crText));
  int align = Qt::AlignLeft;
  if (m_nTextFormat & kDtCenter) align = Qt::AlignHCenter;
  // Tested last, so right alignment wins when both flags are set.
  if (m_nTextFormat & kDtRight) align = Qt::AlignRight;
  painter.drawText(rect().adjusted(m_nMarginX, m_nMarginY, -m_nMarginX, -m_nMarginY),
                   align | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(m_strCaption));
}

}  // namespace ui
