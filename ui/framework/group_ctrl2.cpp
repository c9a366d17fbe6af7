/*
 * Shows headings and commands from a menu resource as rows and sends a row's command to the parent
 * when it is clicked. LoadFromMenu fills the items; row rectangles are not stored but worked out
 * from the headings, the width and the compact flag each time, so painting and hit testing agree.
 * Command states, the selected command and the hot row are kept apart, and a change to what they
 * show leads to a repaint. Subclass puts the widget in the place of a dialog's template control.
 */
#include "ui/framework/group_ctrl2.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

constexpr unsigned kThemedCommandStrip = 0xFFF0;

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QFont RowFont(int tenths, bool bold) {
  CXFont font;
  font.CreatePointFontForLanguage(tenths, GetDialogFontName());
  font.setBold(bold);
  return font;
}

}  // namespace

CGroupCtrl2::CGroupCtrl2(QWidget* parent) : QWidget(parent), m_crHeading(GetSchemeColor(67)) {
  m_heights.command = ScaleForHighDpi(28);
  const TextMetric tm = GetFontTextMetrics(120, QString());
  // Room for two text lines plus leading: a height of 20 with a leading of 4 gives 44.
  m_heights.heading = 2 * tm.height + tm.internalLeading;
  m_heights.compactCommand = ScaleForHighDpi(20);
  m_heights.compactHeading = ScaleForHighDpi(30);
  // Without tracking, moves arrive only while a button is held, and the hot row would not follow
  // the mouse.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CGroupCtrl2::~CGroupCtrl2() = default;

// Takes over state and stacking position from the template control before deleting it, so that
// order matters. With no control `id` it returns false and changes nothing.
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
  // Needed because setParent hides a widget.
  show();
  return true;
}

void CGroupCtrl2::RemoveAllItems() { m_aItems.clear(); }

// The old rows go before the lookup, so an unknown menu leaves the control empty and returns
// false. The hot row is an index into those rows and is reset with them. The selected command is
// an id and stays, so a new row with that command is marked at once.
bool CGroupCtrl2::LoadFromMenu(unsigned menuId, int group) {
  RemoveAllItems();
  m_nHot = -1;
  const foundation::MenuTemplate* menu = foundation::FindMenuTemplate(menuId);
  if (menu) {
    m_aItems = BuildGroupItems(
        *menu, group, [](const std::string& text) { return foundation::TranslateText(text); },
        [](unsigned command) { return GetCommandImage(command); });
  }
  resize(width(), GetNeededHeight());
  repaint();
  return menu != nullptr;
}

std::vector<bool> CGroupCtrl2::Headings() const {
  std::vector<bool> headings;
  headings.reserve(m_aItems.size());
  for (const GroupItem& item : m_aItems) headings.push_back(item.heading);
  return headings;
}

int CGroupCtrl2::GetNeededHeight() const { return GroupBarNeededHeight(Headings(), m_heights); }

std::vector<GroupBarRect> CGroupCtrl2::RowRects() const {
  return GroupBarRowRects(Headings(), width(), m_bCut, m_heights, ScaleForHighDpi(5));
}

// Gives the row index; the callers take a negative value as no row.
int CGroupCtrl2::HitTest(int x, int y) const {
  return GroupBarHitTest(Headings(), RowRects(), x, y);
}

// Returns true only when a row was enabled or disabled. A changed check state alone neither
// repaints nor counts, and rows whose command `target` does not answer keep their state.
bool CGroupCtrl2::UpdateCmdUI(ICommandUpdater* target) {
  if (!m_bUpdate || m_aItems.empty() || !target) return false;
  bool changed = false;
  for (GroupItem& item : m_aItems) {
    if (item.heading || item.command == 0) continue;
    CCmdUI cmd(item.command);
    if (!target->OnUpdateCommand(cmd)) continue;
    if (cmd.m_bEnableSet && cmd.m_bEnabled != item.enabled) {
      item.enabled = cmd.m_bEnabled;
      changed = true;
    }
    // The check state is kept for the bar's owner; the rows do not show it.
    if (cmd.m_bCheckSet) item.checked = cmd.m_nCheck != 0;
  }
  if (changed) repaint();
  return changed;
}

void CGroupCtrl2::SetSelectedCommand(unsigned command) {
  if (m_nSelected == command) return;
  m_nSelected = command;
  // The hot row is the one last pointed at or clicked, most often the row
  // of the page shown before: once another page is shown it would read as a
  // second mark, so it goes until the mouse next moves over the rows.
  m_nHot = -1;
  update();
}

void CGroupCtrl2::DrawRow(QPainter& painter, size_t index, const GroupBarRect& row) {
  const GroupItem& item = m_aItems[index];
  const GroupBarRowText tags = ParseGroupBarRowText(item.text);
  const QString text = ToQt(tags.text);
  const int rowWidth = row.right - row.left;
  // The callback measures the text in the real row font at each size asked for, so the size can be
  // fitted to the row width.
  const int size = GroupBarRowFontSize(
      m_nBaseFontSize, item.heading, m_bCut, rowWidth,
      [&](int tenths) { return QFontMetrics(RowFont(tenths, tags.bold)).horizontalAdvance(text); });
  const QFont font = RowFont(size, tags.bold);

  // Later choices win: colour tag, then disabled, then heading or hot and selected. A disabled row
  // that is selected therefore still gets the hot text colour. COLORREF holds blue, green, red
  // from the high byte down, so 0x000ACD is a red and 0x006400 a green.
  COLORREF textColor = tags.colorTag == 2 ? 0x006400 : (tags.colorTag == 1 ? 0x000ACD : m_crText);
  if (!item.heading && !item.enabled) textColor = m_crDisabledText;
  COLORREF back = item.group >= 0 ? GetHighlightColor(item.group) : m_crBackground;
  if (item.heading) {
    back = m_crBackground;
    textColor = m_crHeading;
  } else if ((static_cast<int>(index) == m_nHot && item.enabled) || IsSelectedRow(item)) {
    // Groups 1 to 5 and 7 have a tinted highlight; others, such as 6, use the common hot
    // background.
    const bool tinted = (item.group >= 1 && item.group <= 5) || item.group == 7;
    back = tinted ? GetHighlightColorMedium(item.group) : m_crHotBack;
    textColor = m_crHotText;
  }
  if (!item.heading) {
    // One pixel stays free above and below, so a row 28 high is filled for 26 and neighbouring
    // rows do not touch.
    const QRect fill(row.left, row.top + 1, rowWidth, row.bottom - row.top - 2);
    painter.fillRect(fill, ToQColor(back));
    // The row of the shown page carries a bar in the heading colour at its
    // left edge, so it stays told apart from a row the mouse passed over.
    if (IsSelectedRow(item)) {
      painter.fillRect(QRect(fill.left(), fill.top(), ScaleForHighDpi(3), fill.height()),
                       ToQColor(m_crHeading));
    }
  }
  const int commandHeight = m_bCut ? m_heights.compactCommand : m_heights.command;
  const int iconSize = ScaleForHighDpi(m_bCut ? 16 : 18);
  CNewImageList& icons = m_bCut ? m_imagesCompact : m_imagesNormal;
  if (!item.heading && item.image >= 0 && icons.Exists()) {
    // Centred in the command height and raised by one pixel: unscaled, (28 - 18) / 2 - 1 = 4 for
    // normal rows and (20 - 16) / 2 - 1 = 1 for compact ones.
    icons.Draw(painter, item.image, row.left + ScaleForHighDpi(5),
               row.top + (commandHeight - iconSize) / 2 - 1);
  }
  QRect area(row.left, row.top, rowWidth - ScaleForHighDpi(3), row.bottom - row.top);
  int flags = Qt::TextSingleLine;
  if (item.heading) {
    // The text is aligned to the bottom, so this leaves a gap of 6 scaled pixels below it. The
    // extra 1 is there because QRect counts its bottom row as inside.
    area.setBottom(row.bottom - 1 - ScaleForHighDpi(6));
    flags |= Qt::AlignRight | Qt::AlignBottom;
  } else {
    // Clears the icon: it starts at 5 and is 18 wide, which leaves 10 before the text at 33. In
    // compact rows, 5 + 16 leaves 7 before 28.
    area.setLeft(row.left + ScaleForHighDpi(m_bCut ? 28 : 33));
    flags |= Qt::AlignLeft | Qt::AlignVCenter;
  }
  painter.setFont(font);
  painter.setPen(ToQColor(textColor));
  painter.drawText(area, flags, text);
}

bool CGroupCtrl2::IsSelectedRow(const GroupItem& item) const {
  // Command 0 is ruled out, so a selection of 0 marks no row.
  return !item.heading && item.command != 0 && item.command == m_nSelected;
}

// Loads the icon lists on the first paint, then draws into an image and copies it over in one go,
// which avoids flicker. The boxes come before the rows because the rows lie on top of them.
void CGroupCtrl2::paintEvent(QPaintEvent*) {
  if (!m_imagesNormal.Exists()) {
    LoadThemedImageList(m_imagesNormal, kThemedCommandStrip, m_crBackground, ScaleForHighDpi(18));
  }
  if (!m_imagesCompact.Exists()) {
    LoadThemedImageList(m_imagesCompact, kThemedCommandStrip, m_crBackground, ScaleForHighDpi(16));
  }
  QImage canvas(size(), QImage::Format_RGB32);
  canvas.fill(ToQColor(m_crBackground));
  QPainter painter(&canvas);
  const std::vector<bool> headings = Headings();
  const std::vector<GroupBarRect> rows = RowRects();
  const int commandHeight = m_bCut ? m_heights.compactCommand : m_heights.command;
  for (const GroupBarBox& box :
       GroupBarBoxes(headings, rows, width(), commandHeight, ScaleForHighDpi(3))) {
    // A box takes its colours from its last command row. Without one, g is -1 and the box keeps
    // the plain frame and background colours.
    const int g = box.lastCommandRow >= 0 ? m_aItems[size_t(box.lastCommandRow)].group : -1;
    COLORREF pen = m_crFrame;
    // Group 0 also keeps the plain frame, though its fill is a highlight colour.
    if (g >= 1 && g <= 7) pen = GetHighlightColorStrong(g);
    if (g > 7) pen = 0xFFFFFF;
    const COLORREF fill = g >= 0 ? GetHighlightColor(g) : m_crBackground;
    painter.setPen(QPen(ToQColor(pen), m_nFramePenWidth));
    painter.setBrush(ToQColor(fill));
    const GroupBarRect& r = box.rect;
    painter.drawRoundedRect(QRectF(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1), 2.5,
                            2.5);
  }
  for (size_t i = 0; i < m_aItems.size() && i < rows.size(); ++i) DrawRow(painter, i, rows[i]);
  // The painter must let go of the image before it is drawn onto the widget.
  painter.end();
  QPainter(this).drawImage(0, 0, canvas);
}

void CGroupCtrl2::SetHot(int hit) {
  // Mouse moves within one row end here, so they cause no repaint.
  if (hit == m_nHot) return;
  m_nHot = hit;
  setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  repaint();
}

void CGroupCtrl2::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  SetHot(HitTest(p.x(), p.y()));
  QWidget::mouseMoveEvent(event);
}

void CGroupCtrl2::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int hit = HitTest(p.x(), p.y());
  // Any button moves the hot row, even onto a disabled one, but only a left click on an enabled
  // row with a command sends it.
  SetHot(hit);
  if (event->button() == Qt::LeftButton && hit >= 0) {
    const GroupItem& item = m_aItems[size_t(hit)];
    if (item.enabled && item.command != 0) PostCommandToParent(this, item.command);
  }
  QWidget::mousePressEvent(event);
}

}  // namespace ui
