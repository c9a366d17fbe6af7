/*
 * Draws a collapsible panel of tagged help text and turns a left click on its icon or a link into
 * the toggle command for the parent. Each paint picks font sizes through FitLayout, which calls
 * LayoutWith until the text fits, then draws the words and rebuilds the list of hit regions.
 * HitTest and the mouse handlers read that list, so they answer for the last painted state. A
 * press stores the region it met, and the release decides by that stored value.
 */
#include "ui/framework/help_panel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/text_underline.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

// Both sizes are tenths of a point, so 90 is 9 points. Underline is not set on the font, because
// paintEvent draws it as a separate line.
QFont HelpFontOf(const HelpFont& f, int normalTenths, int headingTenths) {
  CXFont font;
  font.CreatePointFontForLanguage(f.big ? headingTenths : normalTenths, GetDialogFontName());
  font.setBold(f.bold);
  return font;
}

// The corner icon: 0 expands the panel, 1 collapses it.
void DrawCornerIcon(QPainter& painter, int which, int x, int y, int size, COLORREF color) {
  const QImage icon = RenderThemeIcon(
      which == 0 ? QStringLiteral("help-contextual") : QStringLiteral("go-next"), size);
  if (!icon.isNull()) {
    painter.drawImage(x, y, icon);
    return;
  }
  // Without a theme icon a chevron is drawn. At size 16, m is 4 and the centre is 8 in: for 0 the
  // tip lies at x + 4 and points left, for 1 it lies at x + 12 and points right.
  painter.save();
  painter.setPen(ToQColor(color));
  const int m = size / 4;
  const int cx = x + size / 2;
  const int cy = y + size / 2;
  const int dx = which == 0 ? -m : m;
  painter.drawLine(cx - dx, y + m, cx + dx, cy);
  painter.drawLine(cx + dx, cy, cx - dx, y + size - m);
  painter.restore();
}

}  // namespace

CNewHelpCtrl::CNewHelpCtrl(QWidget* parent)
    : QWidget(parent),
      m_crText(GetSchemeColor(79)),
      m_crAccent(GetSchemeColor(78)),
      m_crLink(GetSchemeColor(44)),
      m_crRule(GetSchemeColor(6)) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CNewHelpCtrl::SetCaptionText(const std::string& text) {
  m_strText = text;
  update();
}

HelpRect CNewHelpCtrl::GetRegion(int index) const {
  if (index < 0 || index >= GetRegionCount()) return HelpRect{};
  return m_aRegions[static_cast<size_t>(index)];
}

int CNewHelpCtrl::IconSize() const { return ScaleForHighDpi(16); }

int CNewHelpCtrl::HitTest(int x, int y) const {
  return HitTestHelpRegions(m_aRegions, x, y, 0, width(), m_nHeadingLineHeight);
}

// Also stores the heading line height, which HitTest passes on, so a hit test uses the height of
// the last layout made. Words are measured with HelpFontOf, which paintEvent also draws with, so
// measured and drawn widths belong to the same font.
HelpLayout CNewHelpCtrl::LayoutWith(int normalTenths, int headingTenths) {
  const int s = IconSize();
  const QFont normal = HelpFontOf({}, normalTenths, headingTenths);
  const QFont heading = HelpFontOf({false, false, true}, normalTenths, headingTenths);
  const QString probe = QStringLiteral("Abq");
  HelpLayoutInput in;
  in.left = 0;
  // A text without a heading starts below the corner icon, so its first
  // line does not run under it (a heading is short and leaves it free).
  in.top = m_strText.rfind("<h1>", 0) == 0 ? 0 : s + 2;
  in.right = width();
  in.cornerLeft = width() - s - 4;
  in.cornerBottom = s + 2;
  in.normalLineHeight = QFontMetrics(normal).boundingRect(probe).height() + 2;
  in.headingLineHeight = QFontMetrics(heading).boundingRect(probe).height();
  m_nHeadingLineHeight = in.headingLineHeight;
  in.indentLeft = ScaleForHighDpi(14);
  in.indentRight = ScaleForHighDpi(4);
  in.ruleOverhang = ScaleForHighDpi(4);
  in.ruleGap = ScaleForHighDpi(2);
  in.ruleAdvance = ScaleForHighDpi(4);
  in.textColor = m_crText;
  in.accentColor = m_crAccent;
  in.linkColor = isEnabled() ? m_crLink : m_crDisabledLink;
  return LayoutHelpText(m_strText, in, [&](const std::string& word, const HelpFont& f) {
    return QFontMetrics(HelpFontOf(f, normalTenths, headingTenths))
        .horizontalAdvance(QString::fromStdString(word));
  });
}

// With a heading of 120 the tries are 120, 110, 100 and 90 over text of 90, then 85, 80 and 75 for
// both. The layout at 75 is returned even when it still does not fit, which ends the loop.
HelpLayout CNewHelpCtrl::FitLayout(int& normalTenths, int& headingTenths) {
  normalTenths = 90;
  headingTenths = GetUiStyle(2) > 0 ? GetUiStyle(2) : 120;
  for (;;) {
    HelpLayout layout = LayoutWith(normalTenths, headingTenths);
    if (!layout.brokeWord && layout.bottom <= height()) return layout;
    if (headingTenths > normalTenths) {
      headingTenths = std::max(normalTenths, headingTenths - 10);
    } else if (normalTenths > 75) {
      normalTenths -= 5;
      headingTenths = normalTenths;
    } else {
      return layout;
    }
  }
}

void CNewHelpCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int s = IconSize();
  painter.fillRect(rect(), ToQColor(m_crBack));
  m_aRegions.clear();
  if (m_bCollapsed) {
    // Collapsed, the icon is the sole region, so links from an earlier paint can no longer be hit.
    m_aRegions.push_back({1, 1, s + 1, s + 1});
    DrawCornerIcon(painter, 0, 1, 1, s, m_crText);
    return;
  }
  m_aRegions.push_back({width() - s - 1, 1, width() - 1, s + 1});

  int normalTenths = 0;
  int headingTenths = 0;
  const HelpLayout layout = FitLayout(normalTenths, headingTenths);
  for (const HelpWord& w : layout.words) {
    const QFont font = HelpFontOf(w.font, normalTenths, headingTenths);
    const QString text = QString::fromStdString(w.text);
    painter.setFont(font);
    painter.setPen(ToQColor(w.color));
    // The box is at least as wide as the panel and clipping is off, so a word is not cut at its
    // measured width.
    const QRect r(w.rect.left, w.rect.top, std::max(w.rect.right - w.rect.left, width()),
                  w.rect.bottom - w.rect.top);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    // Underlined words get the program's underline below the descenders (text_underline.h).
    if (w.font.underline) {
      DrawUnderlineAroundInk(painter, font, text,
                             QPoint(r.left(), r.top() + QFontMetrics(font).ascent()),
                             UnderlineOffset(font));
    }
  }
  painter.setPen(ToQColor(m_crRule));
  for (const HelpRule& rule : layout.rules) painter.drawLine(rule.x0, rule.y, rule.x1, rule.y);
  // Links follow the icon, so link n of the layout, counted from 0, is region n + 1.
  for (const HelpRect& link : layout.links) m_aRegions.push_back(link);
  DrawCornerIcon(painter, 1, width() - s - 2, 1, s, m_crText);
}

void CNewHelpCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  setCursor(HitTest(p.x(), p.y()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void CNewHelpCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  m_nClickedRegion = HitTest(p.x(), p.y());
  event->accept();
}

void CNewHelpCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release position is not tested; the region under the press counts. An empty list, as
  // before the first paint, makes any left release a click.
  if (m_nClickedRegion >= 0 || m_aRegions.empty()) {
    PostCommandToParent(this, ui::kCmdToggleHelp);
  }
}

}  // namespace ui
