/*
 * Lays out, paints and drives a strip of tabs whose state lives in parallel arrays indexed by tab
 * number. A new caption or size only raises m_bLayoutNeeded; the next DrawItem runs LayoutTabs,
 * and until then HitTest answers -1 and the mouse reaches no tab. The mouse and key handlers store
 * m_nSelected before they pass the event on or click, so the owner reads the new value. Code that
 * writes the public visibility, option or font fields directly has to raise m_bLayoutNeeded
 * itself. The list settings are separate, process-wide values that feed GetListRowHeight.
 */
#include "ui/framework/tab_ctrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "ui/framework/button_bar.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QRect ToQRect(const BarRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// A gradient of 0 means none, so black cannot serve as the gradient's second colour.
void FillTab(QPainter& painter, const QRect& rect, COLORREF color, COLORREF gradient) {
  if (gradient != 0) {
    DrawVerticalGradient(painter, color, gradient, rect);
  } else {
    painter.fillRect(rect, ToQColor(color));
  }
}

}  // namespace

int& ListFontSizeSetting() {
  static int size = -1;
  return size;
}

int& ListRowSpacingSetting() {
  static int spacing = 6;
  return spacing;
}

// Reads both settings afresh on each call. An unset size (-1) counts as 90 for this calculation
// only; the setting itself stays negative.
int GetListRowHeight() {
  int size = ListFontSizeSetting();
  if (size < 0) size = 90;
  const TextMetric tm = GetFontTextMetrics(size, GetDialogFontName());
  return ListRowHeightFor(size, tm.height, tm.externalLeading, ListRowSpacingSetting());
}

CMyTabCtrl::CMyTabCtrl(QWidget* parent)
    : HookButton(parent),
      m_crPlainTab(GetSchemeColor(56)),
      m_crText(GetSchemeColor(57)),
      m_crBackground(GetSchemeColor(0)),
      m_crSelectedText(GetSchemeColor(1)),
      m_crSeparator(GetSchemeColor(55)),
      m_crOutline(GetSchemeColor(54)),
      m_nFontSize(ScaleFontSizeForDpiOption(90)) {
  // The array has no initializer in the class, so without this loop the tabs would start with
  // indeterminate visibility.
  for (int& visible : m_aTabVisible) visible = 1;
  RegisterMouseHook(this);
}

CMyTabCtrl::~CMyTabCtrl() = default;

void CMyTabCtrl::ApplySkin(const SkinSettings& s) {
  if (s.hasBack) m_crBackground = s.back;
  if (s.hasText) m_crSelectedText = s.text;
  m_bDeleteOnDestroy = 1;
  update();
}

void CMyTabCtrl::SetCaptionText(const std::string& text) {
  HookButton::SetCaptionText(text);
  // Only marks the layout stale: the old tab texts and rectangles stay in the arrays until
  // LayoutTabs runs.
  m_bLayoutNeeded = 1;
}

const std::string& CMyTabCtrl::TabText(int index) const {
  // The static string gives the returned reference something that outlives the call when the index
  // is out of range.
  static const std::string empty;
  return index >= 0 && index < m_nTabCount ? m_aTabText[index] : empty;
}

BarRect CMyTabCtrl::TabRect(int index) const {
  return index >= 0 && index < m_nTabCount ? m_aTabRect[index] : BarRect{};
}

QFont CMyTabCtrl::MakeFont(bool bold) const {
  CXFont font;
  if (bold) {
    font.CreateBoldPointFontForLanguage(m_nFontSize, GetDialogFontName());
  } else {
    font.CreatePointFontForLanguage(m_nFontSize, GetDialogFontName());
  }
  return font;
}

void CMyTabCtrl::LayoutTabs() {
  if (m_nOptions & kTabRightAligned) m_bRightAligned = 1;
  const std::vector<std::string> parts = SplitBarItems(m_strWindowText, kMaxTabs);
  // Widths are measured in bold, the font PaintOutlined uses for the selected tab, so moving the
  // selection needs no new layout.
  const QFontMetrics fm(MakeFont(true));
  TabLayoutInput in;
  in.client = BarRect{0, 0, width(), height()};
  in.textHeight = fm.height();
  in.rightAligned = m_bRightAligned != 0;
  in.flat = m_bFlat != 0;
  in.options = m_nOptions;
  in.margin = ScaleForHighDpi(20);
  in.extra = ScaleForHighDpi(9);
  m_nTabCount = static_cast<int>(parts.size());
  // Hidden tabs are measured and passed on too, which keeps one index valid across texts,
  // rectangles, colours and visibility flags.
  for (int i = 0; i < m_nTabCount; ++i) {
    m_aTabText[i] = parts[i];
    in.textWidths.push_back(fm.horizontalAdvance(ToQt(parts[i])));
    in.visible.push_back(m_aTabVisible[i]);
  }
  // The ui:: is needed because the member of the same name hides the free function.
  const std::vector<BarRect> rects = ui::LayoutTabs(in);
  for (int i = 0; i < m_nTabCount; ++i) m_aTabRect[i] = rects[i];
  m_bLayoutNeeded = 0;
}

int CMyTabCtrl::HitTest(int x, int y) const {
  if (m_bLayoutNeeded || m_nTabCount == 0) return -1;
  return HitTestRects(std::vector<BarRect>(m_aTabRect, m_aTabRect + m_nTabCount), x, y);
}

void CMyTabCtrl::DrawItem(QPainter& screen) {
  if (m_bLayoutNeeded) LayoutTabs();
  // The strip is composed off screen, so no half-drawn state shows. The inner block ends the
  // buffer's painter before the pixmap is copied out.
  QPixmap buffer(size());
  buffer.fill(ToQColor(m_crBackground));
  {
    QPainter painter(&buffer);
    const QFont normal = MakeFont(false);
    if (m_bFlat) {
      PaintFlat(painter, normal);
    } else {
      PaintOutlined(painter, normal, MakeFont(true));
    }
  }
  screen.drawPixmap(0, 0, buffer);
}

void CMyTabCtrl::PaintOutlined(QPainter& painter, const QFont& normal, const QFont& bold) {
  const int margin = ScaleForHighDpi(20);
  const int raise = ScaleSizeForHighDpi(20, 2).height();
  const int right = width() - 1;
  const int bottom = height() - 1;
  // m_nSelected is not adjusted when a new caption brings fewer tabs or its tab is hidden, so it
  // is checked before it indexes the arrays.
  const bool haveSelected = m_nSelected >= 0 && m_nSelected < m_nTabCount &&
                            m_aTabVisible[m_nSelected] && !m_aTabRect[m_nSelected].IsEmpty();
  painter.setPen(ToQColor(m_crOutline));
  if (haveSelected) {
    const BarRect& s = m_aTabRect[m_nSelected];
    // The baseline climbs around the selected tab. In a 300 by 24 strip with a tab from 40 to 100,
    // top 4 and raise 2, it runs (0,23), (40,23), (40,2), (99,2), (99,23), (299,23).
    const QPoint points[] = {{0, bottom},
                             {s.left, bottom},
                             {s.left, s.top - raise},
                             {s.right - 1, s.top - raise},
                             {s.right - 1, bottom},
                             {right, bottom}};
    painter.drawPolyline(points, 6);
  } else {
    painter.drawLine(0, bottom, right, bottom);
  }
  for (int i = 0; i < m_nTabCount; ++i) {
    const BarRect& r = m_aTabRect[i];
    if (!m_aTabVisible[i] || r.IsEmpty()) continue;
    const bool selected = i == m_nSelected;
    COLORREF textColor = selected ? m_crSelectedText : m_crText;
    if (selected) {
      // Stays between the outline's side lines: a tab from 40 to 100 covers columns 40 to 99, the
      // lines stand at 40 and 99, and the fill takes 41 to 98.
      const QRect fill = ToQRect(r).adjusted(1, -1, -1, 1);
      if (m_aTabColor[i] != 0) {
        FillTab(painter, fill, m_aTabColor[i], m_crGradient);
      } else if (m_crGradient != 0) {
        painter.fillRect(fill, ToQColor(m_crGradient));
        if (m_crSelectedTextOverride != 0) textColor = m_crSelectedTextOverride;
      }
    } else {
      FillTab(painter, ToQRect(r), m_aTabColor[i] != 0 ? m_aTabColor[i] : m_crPlainTab,
              m_aTabColor[i] != 0 ? m_crGradient : 0);
      // A separator stands at a tab's left edge, except for the first tab and the one after the
      // selected tab, where the outline already divides them. With tab 1 of four selected, only
      // tab 3 gets one.
      if (i > 0 && i != m_nSelected + 1) {
        painter.setPen(ToQColor(m_crSeparator));
        painter.drawLine(r.left, r.bottom - 3, r.left, r.top + 1);
      }
    }
    // A tab of its own colour takes the text colour that reads on it: white
    // on the dark report tabs, dark on the light ones.
    if (m_aTabColor[i] != 0) textColor = FlatTabTextOn(m_aTabColor[i]);
    painter.setFont(selected ? bold : normal);
    painter.setPen(ToQColor(textColor));
    const QRect text(r.left + margin / 2, r.top, r.Width() - margin / 2, r.Height() - raise);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     ToQt(m_aTabText[i]));
  }
}

// Only the selected and the hovered tab show their fill. The others are painted in the strip
// background, so their text goes back to m_crSelectedText even when the tab has its own colour.
void CMyTabCtrl::PaintFlat(QPainter& painter, const QFont& normal) {
  painter.setFont(normal);
  for (int i = 0; i < m_nTabCount; ++i) {
    const BarRect& r = m_aTabRect[i];
    if (!m_aTabVisible[i] || r.IsEmpty()) continue;
    const bool selected = i == m_nSelected;
    const bool hot = i == m_nHot && !selected;
    const COLORREF own = m_aTabColor[i];
    COLORREF fill = own != 0 ? own : m_crGradient;
    if (hot) fill = platform::ShiftColorBrightness(fill, 40);
    COLORREF textColor = own != 0 ? FlatTabTextOn(own) : m_crSelectedTextOverride;
    if (selected || hot) {
      if (fill != 0) painter.fillRect(ToQRect(r), ToQColor(fill));
    } else {
      painter.fillRect(ToQRect(r), ToQColor(m_crBackground));
      textColor = m_crSelectedText;
    }
    painter.setPen(ToQColor(textColor));
    painter.drawText(ToQRect(r), Qt::AlignCenter | Qt::TextSingleLine, ToQt(m_aTabText[i]));
  }
}

void CMyTabCtrl::resizeEvent(QResizeEvent* event) {
  HookButton::resizeEvent(event);
  m_bLayoutNeeded = 1;
}

void CMyTabCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    const int hit = HitTest(p.x(), p.y());
    // A press on the tab already selected still goes to the base class below, but changes nothing
    // here.
    if (hit >= 0 && hit != m_nSelected) {
      m_nSelected = hit;
      update();
    }
  }
  HookButton::mousePressEvent(event);
}

void CMyTabCtrl::keyPressEvent(QKeyEvent* event) {
  const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
  if (step == 0 || event->modifiers() != Qt::NoModifier) {
    HookButton::keyPressEvent(event);
    return;
  }
  // Hidden tabs are stepped over: with tab 1 selected and tab 2 hidden, Right selects tab 3. With
  // no visible tab left in that direction the loop ends without a click.
  for (int i = m_nSelected + step; i >= 0 && i < m_nTabCount; i += step) {
    if (!m_aTabVisible[i]) continue;
    m_nSelected = i;
    update();
    click();
    break;
  }
  // Accepted even when the selection did not move, so the arrow key does not travel on to the
  // parent.
  event->accept();
}

void CMyTabCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  if (hit >= 0 && hit != m_nSelected) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  // Leaving the tabs gives -1, which also counts as a change and clears the highlight. The
  // comparison limits repaints to moves that cross into another tab.
  if (m_bHoverTracking && hit != m_nHot) {
    m_nHot = hit;
    repaint();
  }
  HookButton::mouseMoveEvent(event);
}

// The control comes back bare; id, caption, geometry and the other template state are left to the
// caller.
QWidget* CreateBarSkinControl(SkinKind kind, QWidget*, QWidget* parent) {
  switch (kind) {
    case SkinKind::kTabCtrl:
      return new CMyTabCtrl(parent);
    case SkinKind::kButtonBar:
      return new CButtonBar(parent);
    default:
      return nullptr;
  }
}

}  // namespace ui
