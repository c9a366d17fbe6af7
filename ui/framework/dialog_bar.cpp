/*
 * Builds a docked bar out of a dialog template and paints its background itself. Create makes the
 * child controls and hands over to OnInitDialog, which turns marker controls into stored
 * rectangles, puts the button group in place, skins the children and connects the buttons.
 * Painting and resizing work from those stored rectangles, so Create has to come first, and
 * LoadGroupMenu succeeds only once the group has its window. The logo is loaded by the first
 * paint, and the rectangle painted last is the one the mouse handlers test.
 */
#include "ui/framework/dialog_bar.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/resource_dialogs.h"
#include "platform/unicase.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_bar_layout.h"
#include "ui/framework/dialog_units.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

constexpr unsigned kDefaultLogo = 0x6027;
constexpr unsigned kEditionLogo = 0x605E;

// Only `text` is lowered, so `prefix` must be given in lower case or it can't match.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::string lower = platform::ToLowerUtf8(text);
  return lower.rfind(prefix, 0) == 0;
}

// QFont::pixelSize() is -1 for a font set in points; the size then goes through tenths of a point,
// rounded: 8.25 pt gives 83.
LogFont LogFontOf(const QFont& font) {
  LogFont lf;
  lf.face = font.family();
  lf.height = -(font.pixelSize() > 0 ? font.pixelSize()
                                     : PointTenthsToPixels(int(font.pointSizeF() * 10 + 0.5)));
  lf.weight = font.bold() ? 700 : 400;
  return lf;
}

}  // namespace

// Handed out by reference so that callers can set it. LoadLogo reads it once, so a change after
// the first paint no longer affects the logo.
int& DialogBarEditionNumber() {
  static int edition = 0;
  return edition;
}

CNewDialogBar::CNewDialogBar(QWidget* parent)
    : QWidget(parent),
      m_crBoxesBack(GetSchemeColor(61)),
      m_crBottomBand(GetSchemeColor(62)),
      m_crTopBand(GetSchemeColor(64)),
      m_crPlainBack(GetSchemeColor(7)),
      m_crLine(GetSchemeColor(9)) {
  // Without tracking, Qt sends move events only while a button is held, and the hand cursor over
  // the logo would not appear.
  setMouseTracking(true);
}

CNewDialogBar::~CNewDialogBar() = default;

bool CNewDialogBar::Create(QWidget* parent, unsigned templateId, int id) {
  // The lookup comes before any change, so a missing template leaves the bar as it was.
  const foundation::DialogTemplate* tpl = foundation::FindDialogTemplate(templateId);
  if (!tpl) return false;
  if (parent) setParent(parent);
  SetDlgCtrlID(this, id);
  const QFont font = GetDialogTemplateFont(*tpl);
  setFont(font);
  for (const foundation::DialogControl& control : tpl->controls) {
    // The controls and the bar's own size are converted with the same font; with different ones
    // the children would no longer fit the bar.
    CreateTemplateControl(this, control, ControlRectInPixels(control, font));
  }
  resize(DialogUnitsToPixels(QRect(0, 0, tpl->cx, tpl->cy), GetDialogBaseUnits(font)).size());
  OnInitDialog();
  return true;
}

bool CNewDialogBar::OnInitDialog() {
  // The widgets are gathered before any of them is changed. m_wndGroup is skipped because it is a
  // member of the bar, not a template control.
  std::vector<QWidget*> children;
  for (QObject* object : this->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow() && widget != &m_wndGroup) children.push_back(widget);
  }
  for (QWidget* child : children) {
    const int id = GetDlgCtrlID(child);
    if (platform::EqualsNoCase(GetWindowClassName(child), "Button") &&
        StartsWithNoCase(GetWindowCaption(child), "<group>")) {
      // The caption is only a marker and is cleared. The rectangle is kept because resizeEvent
      // places the group from it; with several such buttons the last one counts.
      SetWindowCaption(child, std::string());
      m_rcGroup = child->geometry();
      m_nGroupCtrlId = id;
    } else if (id == kIdBarFrameBox || id == kIdBarFrameBox2) {
      // The control only supplies a rectangle: PaintBackground draws the box, so the child itself
      // is hidden.
      m_aFrameBoxes.push_back(child->geometry());
      child->hide();
    } else if (id == kIdBarTopBand) {
      // Only the control's top edge matters: it becomes the lower end of the band, and 0 means no
      // band.
      m_nTopBandHeight = child->geometry().top();
      child->hide();
    }
  }
  if (m_nGroupCtrlId != 0 && m_wndGroup.Subclass(m_nGroupCtrlId, this)) {
    m_wndGroup.m_crBackground = m_crPlainBack;
  }

  CSkinContext context;
  context.innerBack = m_crPlainBack;
  context.innerText = GetSchemeColor(5);
  context.outerBack = m_crBoxesBack;
  context.outerText = GetSchemeColor(5);
  context.headingBack = GetSchemeColor(39);
  context.headingText = GetSchemeColor(40);
  context.skinLists = true;
  context.skinOwnerDrawCombos = true;
  context.skinPlainButtons = true;
  context.page = false;
  const LogFont lf = LogFontOf(font());
  // The context holds just a pointer, so `lf` must live until SkinChildControls has returned.
  context.font = &lf;
  SkinChildControls(this, context);

  for (QObject* object : this->children()) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button) continue;
    const int id = GetDlgCtrlID(button);
    // Controls without a positive id have no command to post. The lambda copies `id`, since it
    // runs long after this loop.
    if (id <= 0) continue;
    connect(button, &QAbstractButton::clicked, this,
            [this, id] { PostCommandToParent(this, static_cast<unsigned>(id)); });
  }
  return true;
}

void CNewDialogBar::OnUpdateCmdUI(ICommandUpdater* target) { UpdateDialogControls(this, target); }

bool CNewDialogBar::LoadGroupMenu(unsigned menuId, int group) {
  // The menu id is remembered even when there is no group window and the call returns false.
  m_nGroupMenuId = menuId;
  if (!m_wndGroup.HasWindow()) return false;
  m_wndGroup.LoadFromMenu(menuId, group);
  m_wndGroup.update();
  return true;
}

// The text is drawn on a transparent background so that the bar's own painting shows through; a
// disabled control gets grey text.
void CNewDialogBar::DrawStatic(QPainter& painter, QWidget* control) {
  DrawMarkupText(painter, GetWindowCaption(control), control->rect(), platform::kTransparentBack,
                 control->isEnabled() ? GetSchemeColor(5) : 0x6D6D6D, nullptr, 0);
}

void CNewDialogBar::LoadLogo() {
  if (m_bLogoLoaded) return;
  // Set before the attempt, so a missing or failing logo is not tried again at every paint.
  m_bLogoLoaded = true;
  unsigned id = static_cast<unsigned>(GetUiResourceId(10));
  if (id == 0) return;
  // Only the default logo gives way to the edition's; another id from the resource table is kept.
  if (id == kDefaultLogo && DialogBarEditionNumber() != 0) id = kEditionLogo;
  m_bmpLogo.LoadBitmap(id);
}

// The painting order matters: bands cover the boxes where they overlap, and the logo lies on top.
// Saving and restoring keeps the clip, pen and brush of the caller's painter.
void CNewDialogBar::PaintBackground(QPainter& painter, const QRect& clip) {
  painter.save();
  if (!clip.isEmpty()) painter.setClipRect(clip, Qt::IntersectClip);
  const QRect client = rect();
  const QColor line = ToQColor(m_crLine);
  painter.fillRect(client, ToQColor(m_aFrameBoxes.empty() ? m_crPlainBack : m_crBoxesBack));
  painter.setPen(QPen(line, 1));
  painter.setBrush(ToQColor(m_crPlainBack));
  for (const QRect& box : m_aFrameBoxes) {
    // The half-pixel inset puts the one-pixel pen on whole pixels: a box at x 10, 100 wide, runs
    // from 10.5 to 109.5 and its lines fill columns 10 and 109.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  }
  painter.setBrush(Qt::NoBrush);
  // The bands are `right` wide and so leave the last column to the edge line: in a bar 200 wide
  // the line is at 199 and the bands fill 0 to 198.
  const int right = client.width() - 1;
  if (m_bRightEdgeLine) painter.drawLine(right, 0, right, client.height() - 1);
  if (m_bBottomBand) {
    const int top = client.height() - ScaleForHighDpi(60);
    painter.fillRect(QRect(0, top, right, client.height() - top), ToQColor(m_crBottomBand));
    painter.drawLine(0, top, right - 1, top);
  }
  if (m_nTopBandHeight > 0) {
    painter.fillRect(QRect(0, 0, right, m_nTopBandHeight), ToQColor(m_crTopBand));
    painter.drawLine(0, m_nTopBandHeight, right - 1, m_nTopBandHeight);
  }
  LoadLogo();
  if (!m_bmpLogo.IsNull()) {
    const QSize size =
        ScaleSizeForHighDpi(m_bmpLogo.GetSize().width(), m_bmpLogo.GetSize().height());
    const BarRect r = DialogBarLogoRect(client.width(), client.height(), size.width(),
                                        size.height(), m_nLogoAlignment, m_nLogoBottomMargin,
                                        ScaleForHighDpi(15), ScaleForHighDpi(30));
    // Kept for the mouse handlers. When there is no room the rectangle is empty, and the logo is
    // neither drawn nor clickable.
    m_rcLogo = QRect(r.left, r.top, r.Width(), r.Height());
    if (!m_rcLogo.isEmpty()) m_bmpLogo.DrawStretchedKeyed(painter, m_rcLogo);
  }
  painter.restore();
}

void CNewDialogBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter, QRect());
}

void CNewDialogBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Worked out anew at each resize, so a margin set from outside lasts only until the next one.
  m_nLogoBottomMargin = ScaleForHighDpi(15);
  if (m_wndGroup.HasWindow()) {
    bool cut = false;
    // The group keeps 70 scaled pixels free at the bottom while the painted band is 60 high, which
    // leaves a gap between them.
    const int h = DialogBarGroupHeight(height(), m_bBottomBand, ScaleForHighDpi(70),
                                       m_rcGroup.top(), m_wndGroup.GetContentHeight(), cut);
    m_wndGroup.m_bCut = cut;
    m_wndGroup.setGeometry(m_rcGroup.left(), m_rcGroup.top(), m_rcGroup.width(), h);
    if (m_wndGroup.isVisible()) m_wndGroup.update();
  }
  update();
}

void CNewDialogBar::mouseMoveEvent(QMouseEvent* event) {
  if (!m_rcLogo.isEmpty() && m_rcLogo.contains(event->position().toPoint())) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void CNewDialogBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !m_rcLogo.isEmpty() &&
      m_rcLogo.contains(event->position().toPoint())) {
    // An entry of 0 in the resource table selects the home page command.
    const int entry = GetUiResourceId(11);
    const unsigned command = entry != 0 ? static_cast<unsigned>(entry) : ui::kCmdHomePage;
    // This goes straight to the main window, unlike the buttons' commands, which start from the
    // bar's parents. Without a main window the click is swallowed.
    if (QWidget* main = GetOverlayMainWindow()) PostCommand(main, command);
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace ui
