/*
 * Draws a check box by hand and translates between Qt's check state and the numbers 0, 1 and 2.
 * The state lives in Qt's base class; GetState and SetState only convert it, and DDX_NewCheckBox
 * uses them to exchange it with a dialog's variable. A click passes hitButton and then
 * nextCheckState, which leaves the choice of the next state to NextCheckBoxState. Painting reads
 * the caption afresh, strips its markup, and derives font, picture size and colours from what it
 * found.
 */
#include "ui/controls/check_box.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/controls/core/check_box_state.h"
#include "ui/framework/look.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

using ui::ToQColor;

namespace {

// Removes every occurrence of the tag, not just the first, and reports whether there was one. The
// match is case-sensitive, so "<B>" stays in the caption.
bool TakeTag(QString& text, const QString& tag) {
  if (!text.contains(tag)) return false;
  text.remove(tag);
  return true;
}

// The state pictures: a box, with a tick when checked and a filled square in
// the third state; grey when disabled.
void DrawStatePicture(QPainter& painter, const QRect& r, int picture) {
  // Pictures from 6 up are enabled, those from 3 disabled: picture 7 is an enabled box in state 1,
  // picture 4 the same state greyed.
  const bool enabled = picture >= 6;
  const int state = picture - (enabled ? 6 : 3);
  const QColor line = enabled ? QColor(0x50, 0x50, 0x50) : QColor(0xA0, 0xA0, 0xA0);
  const QColor mark = enabled ? ToQColor(ui::GetSchemeColor(51)) : QColor(0xA0, 0xA0, 0xA0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(line, 1));
  painter.setBrush(Qt::white);
  // The half pixel puts the one-pixel pen on pixel centres, so antialiasing does not smear the
  // frame over two rows.
  painter.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
  if (state == 1) {
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
    tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.30);
    painter.setPen(QPen(mark, std::max(1.5, r.width() / 8.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else if (state == 2) {
    // A 16-pixel box gets an inset of 4, which leaves a square of 8; small boxes keep at least 3
    // so the frame stays visible.
    const int inset = std::max(3, r.width() / 4);
    painter.fillRect(r.adjusted(inset, inset, -inset, -inset), mark);
  }
  painter.restore();
}

}  // namespace

CNewCheckBox::CNewCheckBox(QWidget* parent)
    : ui::CNewCheckBox(parent),
      m_crHighlight(ui::GetSchemeColor(67)),
      m_nHeadingSize(ui::GetUiStyle(2)) {
  m_crText = ui::GetSchemeColor(5);
  m_crBack = ui::GetSchemeColor(4);
}

void CNewCheckBox::ApplySkin(const ui::SkinSettings& settings) {
  ui::CNewCheckBox::ApplySkin(settings);
  update();
}

int CNewCheckBox::GetState() const {
  switch (checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

void CNewCheckBox::SetState(int state) {
  if (state == GetState()) return;
  // This sets Qt's flag only. Clicks follow m_bThreeState, so loading state 2 does not by itself
  // put the third state into the click cycle.
  if (state == 2) setTristate(true);
  setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  update();
}

void CNewCheckBox::nextCheckState() {
  const int next = NextCheckBoxState(GetState(), m_bThreeState);
  setCheckState(next == 1 ? Qt::Checked : next == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  repaint();
}

// The whole widget reacts to clicks, including the empty space beside the caption.
bool CNewCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void CNewCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QString text = QString::fromStdString(ui::GetWindowCaption(this));
  const bool heading = TakeTag(text, QStringLiteral("<h1>"));
  const bool bold = TakeTag(text, QStringLiteral("<b>"));
  const bool blue = TakeTag(text, QStringLiteral("<blue>"));
  text.remove(QStringLiteral("</blue>"))
      .remove(QStringLiteral("</b>"))
      .remove(QStringLiteral("</h1>"));
  text.remove(QLatin1Char('&'));
  // Heading and bold are only ever switched on here, so they outlast a caption change, while blue
  // is decided anew at each paint.
  if (heading) m_bHeading = true;
  if (bold) m_bBold = true;

  ui::CXFont font;
  font.CreatePointFontForLanguage(m_bHeading ? m_nHeadingSize : m_nFontSize,
                                  ui::GetDialogFontName());
  if (m_bBold) font.setBold(true);
  // The picture follows the plain text size, even under a heading; only the gap beside it grows
  // with the font really used.
  const ui::TextMetric base = ui::GetFontTextMetrics(m_nFontSize, ui::GetDialogFontName());
  const int picture = std::max(8, base.height);
  const int aveWidth = ui::GetTextMetric(font).aveCharWidth;

  if (m_crBack != platform::kTransparentBack) painter.fillRect(rect(), ToQColor(m_crBack));
  const QRect box(0, (height() - picture) / 2, picture, picture);
  DrawStatePicture(painter, box, CheckBoxPicture(GetState(), isEnabled()));

  const QRect textRect(picture + aveWidth, 0, std::max(0, width() - picture - aveWidth), height());
  COLORREF color = blue ? m_crHighlight : m_crText;
  // Comes after the choice of blue, so a disabled box is grey whatever its markup says.
  if (!isEnabled()) color = ui::GetSchemeColor(24);
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (hasFocus()) {
    QRect focus =
        painter.fontMetrics().boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setPen(QPen(ToQColor(m_crText), 1, Qt::DotLine));
    painter.drawRect(focus.adjusted(-1, 0, 1, 0));
  }
}

void DDX_NewCheckBox(ui::CDataExchange* dx, int id, int& value) {
  // After an earlier field has failed, nothing more is exchanged, and `value` keeps what it had.
  if (dx->Failed() || !dx->m_pDlgWnd) return;
  auto* box = dynamic_cast<CNewCheckBox*>(dx->m_pDlgWnd->GetDlgItem(id));
  if (!box) return;
  dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = box->GetState();
  } else {
    box->SetState(value);
  }
}

}  // namespace controls
