#include "ui/framework/group_ctrl2.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

constexpr int kPadding = 4;
constexpr int kImageSize = 16;

// Command image `number` from the icon theme; null when it has no picture.
QImage RenderCommandImage(int number, int size) {
  for (const ImageEntry& entry : CommandImageTable()) {
    if (entry.number == number) return RenderThemeIcon(QString::fromLatin1(entry.icon), size);
  }
  return QImage();
}

}  // namespace

CGroupCtrl2::CGroupCtrl2(QWidget* parent)
    : QWidget(parent),
      m_crBackground(GetSchemeColor(7)),
      m_crText(GetSchemeColor(5)),
      m_crHeading(GetSchemeColor(1)) {
  setMouseTracking(true);
}

CGroupCtrl2::~CGroupCtrl2() = default;

bool CGroupCtrl2::Subclass(int id, QWidget* bar) {
  QWidget* plain = GetDlgItem(bar, id);
  if (!plain) return false;
  setParent(bar);
  CopyTemplateState(plain, this);
  // Not a template button any more: the skinning leaves it alone.
  SetWindowClassName(this, "CGroupCtrl2");
  SetWindowCaption(this, std::string());
  stackUnder(plain);
  delete plain;
  m_bCreated = true;
  show();
  return true;
}

bool CGroupCtrl2::LoadFromMenu(unsigned menuId, int group) {
  m_aItems.clear();
  m_nHot = -1;
  const foundation::MenuTemplate* menu = foundation::FindMenuTemplate(menuId);
  if (menu) {
    m_aItems = BuildGroupItems(
        *menu, group, [](const std::string& text) { return foundation::TranslateText(text); },
        [](unsigned command) { return GetCommandImage(command); });
  }
  update();
  return menu != nullptr;
}

int CGroupCtrl2::HeadingHeight() const { return QFontMetrics(font()).height() + 10; }

int CGroupCtrl2::ItemHeight() const {
  return std::max(QFontMetrics(font()).height(), ScaleForHighDpi(kImageSize)) + 8;
}

int CGroupCtrl2::GetContentHeight() const {
  return GroupContentHeight(m_aItems, HeadingHeight(), ItemHeight(), kPadding);
}

std::vector<BarRect> CGroupCtrl2::ItemRects() const {
  std::vector<BarRect> rects;
  int y = kPadding;
  for (const GroupItem& item : m_aItems) {
    const int h = item.heading ? HeadingHeight() : ItemHeight();
    rects.push_back(BarRect{0, y, width(), y + h});
    y += h;
  }
  return rects;
}

int CGroupCtrl2::HitTest(int x, int y) const {
  const std::vector<BarRect> rects = ItemRects();
  const int hit = HitTestRects(rects, x, y);
  if (hit < 0 || m_aItems[size_t(hit)].heading) return -1;
  return hit;
}

bool CGroupCtrl2::UpdateCmdUI(ICommandUpdater* target) {
  if (m_aItems.empty() || !target) return false;
  bool changed = false;
  for (GroupItem& item : m_aItems) {
    if (item.heading || item.command == 0) continue;
    CCmdUI cmd(item.command);
    if (!target->OnUpdateCommand(cmd)) continue;
    if (cmd.m_bEnableSet && cmd.m_bEnabled != item.enabled) {
      item.enabled = cmd.m_bEnabled;
      changed = true;
    }
    if (cmd.m_bCheckSet && (cmd.m_nCheck != 0) != item.checked) {
      item.checked = cmd.m_nCheck != 0;
      changed = true;
    }
    if (cmd.m_bTextSet && cmd.m_strText != item.text) {
      item.text = cmd.m_strText;
      changed = true;
    }
  }
  if (changed) update();
  return changed;
}

void CGroupCtrl2::SetSelectedCommand(unsigned command) {
  if (m_nSelected == command) return;
  m_nSelected = command;
  update();
}

void CGroupCtrl2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBackground));
  const std::vector<BarRect> rects = ItemRects();
  const int imageSize = ScaleForHighDpi(kImageSize);
  QFont bold = font();
  bold.setBold(true);
  for (size_t i = 0; i < m_aItems.size(); ++i) {
    const GroupItem& item = m_aItems[i];
    const BarRect& r = rects[i];
    if (r.top >= height()) break;
    const QRect area(r.left, r.top, r.Width(), r.Height());
    if (item.heading) {
      painter.setFont(bold);
      painter.setPen(ToQColor(m_crHeading));
      painter.drawText(area.adjusted(6, 0, -4, -2), Qt::AlignLeft | Qt::AlignBottom,
                       ToQt(item.text));
      continue;
    }
    const bool selected = item.command != 0 && (item.command == m_nSelected || item.checked);
    const bool hot = static_cast<int>(i) == m_nHot && item.enabled;
    if (selected || hot) {
      const COLORREF fill = GetHighlightColor(item.group > 0 ? item.group : 1);
      painter.fillRect(area.adjusted(2, 1, -2, -1), ToQColor(selected ? fill : 0xF0F0F0));
    }
    if (item.group > 0) {
      painter.fillRect(QRect(area.left() + 2, area.top() + 3, 3, area.height() - 6),
                       ToQColor(GetHighlightColorStrong(item.group)));
    }
    int x = area.left() + 10;
    if (item.image >= 0) {
      const QImage icon = RenderCommandImage(item.image, imageSize);
      if (!icon.isNull()) {
        painter.drawImage(QPoint(x, area.top() + (area.height() - imageSize) / 2), icon);
      }
    }
    x += imageSize + 6;
    painter.setFont(selected ? bold : font());
    painter.setPen(ToQColor(item.enabled ? m_crText : 0x9D9D9D));
    painter.drawText(QRect(x, area.top(), area.right() - x, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQt(item.text));
  }
  if (m_bCut) {
    painter.setPen(ToQColor(m_crText));
    painter.drawText(rect().adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("…"));
  }
}

void CGroupCtrl2::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  if (hit != m_nHot) {
    m_nHot = hit;
    setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
}

void CGroupCtrl2::leaveEvent(QEvent*) {
  if (m_nHot < 0) return;
  m_nHot = -1;
  update();
}

void CGroupCtrl2::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  if (hit < 0) return;
  const GroupItem& item = m_aItems[size_t(hit)];
  if (item.enabled && item.command != 0) PostCommandToParent(this, item.command);
}

}  // namespace ui
