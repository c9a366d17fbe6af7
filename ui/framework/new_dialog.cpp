/*
 * Runs a dialog from template to result. Create builds the controls once and calls OnInitDialog,
 * which measures, widens, skins and connects them in that order, because each step works on the
 * geometry or the controls the step before leaves behind. Afterwards clicks, Enter, Escape and the
 * close button arrive in the virtual OnCommand, and the dialog ends through EndDialog. The frame,
 * box and band rectangles and the expanded widths are shared layout state: code that moves
 * controls or resizes the dialog has to carry them along. Data exchange marks a refused control,
 * and the focus colouring reads that mark.
 */
#include "ui/framework/new_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_units.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/modal_answerer.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/skin_rules.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

// In COLORREF order the low byte is red, so this is red 255 with green and blue at 214, a pale
// red.
constexpr COLORREF kInvalidBack = 0xD6D6FF;
constexpr const char* kHelpTag = "<help>";

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

bool Is(const std::string& cls, const char* name) { return platform::EqualsNoCase(cls, name); }

// The search resumes where the tag was cut out, so tags standing directly behind each other all
// go. A tag that only forms by joining the text on both sides of a cut stays. `tag` must not be
// empty, or the loop would not end.
void RemoveAll(std::string& text, std::string_view tag) {
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
    text.erase(at, tag.size());
  }
}

// The caption as it is measured for widening: without the markup tags
// that take no room.
std::string MeasuredCaption(std::string text) {
  for (const char* tag : {"<htext>", "<text>", "<html>", "<line>", "<strong>", "</strong>",
                          "</big>", "<link>", "</link>"}) {
    RemoveAll(text, tag);
  }
  return text;
}

// The low four bits of a button's style hold its type; 2 and 3 are the plain and the automatic
// two-state check box. Three-state boxes and radio buttons do not count.
bool IsCheckBox(const QWidget* child) {
  const uint32_t type = GetWindowStyle(child) & 0x0F;
  return Is(GetWindowClassName(child), "Button") && (type == 2 || type == 3);
}

// True for a push button the skinning draws itself (see SkinChildControls).
bool IsSkinnedPushButton(const QWidget* child, const std::string& caption, bool skinButtons) {
  return Is(GetWindowClassName(child), "Button") && GetDlgCtrlID(child) != -1 &&
         DecideButtonSkin(GetWindowStyle(child), caption, GetUiStyle(6), skinButtons).kind ==
             SkinKind::kPushButton;
}

// The width a skinned push button needs for `caption` (a leading "<b>" is bold).
int PushButtonCaptionWidth(std::string caption) {
  // With start position 0, rfind looks at the front of the caption only, so a "<b>" further in
  // does not make the button bold.
  const bool bold = caption.rfind("<b>", 0) == 0;
  if (bold) caption.erase(0, 3);
  return QFontMetrics(PushButtonCaptionFont(bold)).horizontalAdvance(ToQt(caption)) +
         2 * kPushButtonCaptionInset + 2;
}

LogFont LogFontOf(const QFont& font) {
  LogFont lf;
  lf.face = font.family();
  // A negative height is the LOGFONT way of giving the character height instead of the cell
  // height. Qt reports a pixel size of -1 for a font set in points; then the point size is rounded
  // to tenths and converted, 8.25 points becoming 83 tenths.
  lf.height = -(font.pixelSize() > 0 ? font.pixelSize()
                                     : PointTenthsToPixels(int(font.pointSizeF() * 10 + 0.5)));
  lf.weight = font.bold() ? 700 : 400;
  lf.italic = font.italic();
  lf.underline = font.underline();
  return lf;
}

}  // namespace

CNewDialog::CNewDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent),
      m_crOuterBack(GetSchemeColor(3)),
      m_crOuterText(GetSchemeColor(60)),
      m_crInnerBack(GetSchemeColor(4)),
      m_crFrameLine(GetSchemeColor(6)),
      m_crInnerText(GetSchemeColor(5)),
      m_crHeadingBack(GetSchemeColor(39)),
      m_crHeadingText(GetSchemeColor(40)),
      m_bGradient(GetUiStyle(0) != 0),
      m_bDimming(GetUiStyle(7) != 0),
      m_nTemplateId(templateId) {
  // CustomizeWindowHint switches off the default window decorations, so the title and the close
  // button are what remains.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
}

// Differs from the other constructor in three ways: the outer text takes the inner text's scheme
// colour (5, not 60), dimming stays off, and the template id stays 0 until SetTemplateId is
// called.
CNewDialog::CNewDialog()
    : QDialog(nullptr),
      m_crOuterBack(GetSchemeColor(3)),
      m_crOuterText(GetSchemeColor(5)),
      m_crInnerBack(GetSchemeColor(4)),
      m_crFrameLine(GetSchemeColor(6)),
      m_crInnerText(GetSchemeColor(5)),
      m_crHeadingBack(GetSchemeColor(39)),
      m_crHeadingText(GetSchemeColor(40)),
      m_bGradient(GetUiStyle(0) != 0) {}

CNewDialog::~CNewDialog() { Teardown(); }

// Runs from both EndDialog and the destructor. The flag is cleared before the pop, so one push is
// matched by one pop whichever comes first or if both run.
void CNewDialog::Teardown() {
  if (m_bOverlayPushed) {
    m_bOverlayPushed = false;
    CDarkWndStack::Pop();
  }
}

bool CNewDialog::BuildFromTemplate() {
  // A second run would create every control twice. When the template is missing nothing has been
  // changed yet, so a later call can try again.
  if (m_bBuilt) return true;
  const foundation::DialogTemplate* tpl = foundation::FindDialogTemplate(m_nTemplateId);
  if (!tpl) return false;
  const QFont font = GetDialogTemplateFont(*tpl);
  setFont(font);
  const QRect size = DialogUnitsToPixels(QRect(0, 0, tpl->cx, tpl->cy), GetDialogBaseUnits(font));
  setWindowTitle(ToQt(tpl->caption));
  // Keeps the untranslated caption, from which OnInitDialog makes the translated title.
  setProperty("taldorCaption", ToQt(tpl->caption));
  for (const foundation::DialogControl& control : tpl->controls) {
    CreateTemplateControl(this, control, ControlRectInPixels(control, font));
  }
  if (!m_bPage) {
    setFixedSize(size.size());
  } else {
    resize(size.size());
  }
  m_bBuilt = true;
  return true;
}

// The guard flag is set inside CNewDialog::OnInitDialog, so an override has to call the base, or a
// second Create would initialise again. The value OnInitDialog returns is not looked at.
bool CNewDialog::Create() {
  if (m_bInitialised) return true;
  if (!BuildFromTemplate()) return false;
  OnInitDialog();
  return true;
}

int CNewDialog::DoModal() {
  if (!Create()) return -1;
  // OnInitDialog may already have ended the dialog; its result is then returned without showing
  // anything. The ended state is not reset here, so a second DoModal on the same object also
  // returns the old result.
  if (m_bEnded) return m_nResult;
  FocusDefaultButtonFirst();
  if (IModalAnswerer* answerer = GetModalAnswerer()) {
    show();
    activateWindow();
    int result = 0;
    // An answerer may press a button that ends the dialog itself; that result then wins over the
    // one it hands back. If it declines, the dialog runs modally as usual.
    if (answerer->AnswerDialog(*this, result)) {
      if (!m_bEnded) EndDialog(result);
      return m_nResult;
    }
  }
  exec();
  return m_nResult;
}

void CNewDialog::FocusDefaultButtonFirst() {
  if (focusWidget() || m_nDefId == 0) return;
  auto* button = qobject_cast<QPushButton*>(GetDlgItem(m_nDefId));
  if (!button || button->isHidden() || !button->isEnabled()) return;
  QWidget* first = nextInFocusChain();
  // The focus chain is a ring, so without a usable Tab stop the walk comes back to the dialog, the
  // cast below fails and the focus is left alone. isVisibleTo is used because the dialog itself is
  // not shown yet.
  while (first != this && !((first->focusPolicy() & Qt::TabFocus) && first->isVisibleTo(this) &&
                            first->isEnabled())) {
    first = first->nextInFocusChain();
  }
  if (qobject_cast<QPushButton*>(first)) button->setFocus();
}

// The result and the ended flag are set before QDialog::done, so that a reject, accept or
// closeEvent arriving from here on does not send another command.
void CNewDialog::EndDialog(int result) {
  m_nResult = result;
  m_bEnded = true;
  Teardown();
  QDialog::done(result);
}

QWidget* CNewDialog::GetDlgItem(int id) const { return ui::GetDlgItem(this, id); }

bool CNewDialog::UpdateData(bool save) {
  CDataExchange dx(this, save);
  DoDataExchange(&dx);
  if (!dx.Failed()) return true;
  // The mark is set before colouring because FocusBackground compares the control's id with it.
  // The explicit ApplyFocusColors is needed when the control already had the focus: setFocus then
  // reports no focus change. A failed fill (`save` false) returns false without marking anything.
  if (save && dx.m_idLastControl != 0) {
    m_nInvalidCtrlId = dx.m_idLastControl;
    if (QWidget* control = GetDlgItem(dx.m_idLastControl)) {
      control->setFocus();
      ApplyFocusColors(control, true);
    }
  }
  return false;
}

// Unlike UpdateData it neither marks nor focuses a control, so it can run while the user is moving
// between fields.
bool CNewDialog::UpdateDataKeepingTyped() {
  CDataExchange dx(this, true);
  dx.m_bKeepTyped = true;
  DoDataExchange(&dx);
  return !dx.Failed() && !dx.m_bKeptTyped;
}

void CNewDialog::HoldTypedText(int id, const std::string& shown) { m_heldTypedTexts[id] = shown; }

void CNewDialog::ReleaseTypedText(int id) { m_heldTypedTexts.erase(id); }

// Not a mere query: it drops the held entry once the member has changed. If "5x" was typed while
// the member shows as "5", the text is kept as long as `shown` is "5"; with "7" the entry is
// erased and the caller may overwrite the field.
bool CNewDialog::KeepsTypedText(int id, const std::string& shown) {
  const auto held = m_heldTypedTexts.find(id);
  if (held == m_heldTypedTexts.end()) return false;
  if (held->second == shown) return true;
  m_heldTypedTexts.erase(held);
  return false;
}

void CNewDialog::RememberExchange(int id, const std::string& inField, const std::string& shown) {
  m_exchangedTexts[id] = {GetDlgItem(id), inField, shown};
}

// Example: field and member both showed "5" at the last exchange. If the field now holds "6" and
// the member still shows as "5", the result is true; if the member has become "7" meanwhile, it is
// false, and the new value may be shown.
bool CNewDialog::TypedSinceExchange(int id, const std::string& inField,
                                    const std::string& shown) const {
  const auto last = m_exchangedTexts.find(id);
  // A control put in place of the one exchanged with (a subclassed edit)
  // holds nothing the user typed since.
  return last != m_exchangedTexts.end() && last->second.control &&
         last->second.control == GetDlgItem(id) && last->second.inField != inField &&
         last->second.shown == shown;
}

// Remembering `shown` for both the field and its member makes the given value count as exchanged,
// so TypedSinceExchange stays false until the field's text differs from it.
void CNewDialog::ShowGivenValue(int id, const std::string& shown) {
  ReleaseTypedText(id);
  SetItemText(*this, id, shown);
  RememberExchange(id, shown, shown);
}

// The message comes before the focus change, since the message box takes the activation away; the
// dialog is activated again first and then the control gets the focus and its refused colour.
void CNewDialog::RefuseInput(int id, const std::string& message, unsigned flags) {
  m_nInvalidCtrlId = id;
  if (!message.empty()) {
    foundation::UserInterface().ShowMessage(message, flags);
    if (isVisible()) activateWindow();
  }
  if (QWidget* control = GetDlgItem(id)) {
    control->setFocus();
    ApplyFocusColors(control, true);
  }
}

// The id is kept even when no direct child button carries it: Enter then still sends it to
// OnCommand. An id of 0 makes Enter fall back to OK.
void CNewDialog::SetDefID(int id) {
  m_nDefId = id;
  for (QObject* object : children()) {
    if (auto* button = qobject_cast<QPushButton*>(object)) {
      button->setDefault(GetDlgCtrlID(button) == id);
    }
  }
}

bool CNewDialog::OnCommand(unsigned id) {
  switch (id) {
    case kIdOk:
      OnOK();
      return true;
    case kIdCancel:
      OnCancel();
      return true;
    case ui::kCmdToggleHelp:
      // The flag is flipped first because LayoutHelpPanel reads it back to choose the width.
      SetShowHelpPanel(GetShowHelpPanel() ? 0 : 1);
      LayoutHelpPanel();
      return true;
    default:
      return false;
  }
}

void CNewDialog::DoDataExchange(CDataExchange*) {}

// A refused value leaves the dialog open with the control marked and focused by UpdateData.
void CNewDialog::OnOK() {
  if (UpdateData(true)) EndDialog(kIdOk);
}

void CNewDialog::OnCancel() { EndDialog(kIdCancel); }

void CNewDialog::AdjustHelpText(int, std::string&) {}

bool CNewDialog::OnInitDialog() {
  // A page never dims. The result of the push is kept so that Teardown pops only what was really
  // pushed.
  if (m_bDimming && !m_bPage) m_bOverlayPushed = CDarkWndStack::Push(parentWidget());
  // The controls are filled here and again near the end, after skinning, which may have put other
  // controls in place of the template's. DoDataExchange therefore runs at least twice in the fill
  // direction and must tolerate that; m_bInitialised is still false during this first run.
  UpdateData(false);

  const bool translate =
      foundation::g_nLanguage != 0 && foundation::GetLanguageTable().RowCount() > 0;
  if (translate) {
    setWindowTitle(
        ToQt(foundation::TranslateText(property("taldorCaption").toString().toStdString())));
  }

  // The own font replaces the template's only if it could be created. The children get it one by
  // one in InitChildren, before their captions are measured.
  if (GetWindowsVersionCode() <= 5 || foundation::g_nLanguage == 6) {
    m_bOwnFont = m_fontOwn.CreatePointFontForLanguage(90, GetDialogFontName());
    if (m_bOwnFont) setFont(m_fontOwn);
  }
  const QFont inUse = m_bOwnFont ? QFont(m_fontOwn) : font();
  const QFontMetrics fm(inUse);
  m_lfInUse = LogFontOf(inUse);
  m_nScreenDpi = std::max(96, logicalDpiX());
  // At 96 dpi the units come from the font in use; above that they are scaled from 6 x 15. At 144
  // dpi this gives 144 * 6 / 96 = 9 and 144 * 15 / 96 = 22, rounded down.
  if (m_nScreenDpi == 96) {
    m_nBaseUnitX = fm.averageCharWidth();
    m_nBaseUnitY = fm.height();
  } else {
    m_nBaseUnitX = m_nScreenDpi * 6 / 96;
    m_nBaseUnitY = m_nScreenDpi * 15 / 96;
  }

  // Has to run before the skin context is filled: it finds the inner frame and the frame boxes and
  // moves them when controls are widened.
  InitChildren(translate, inUse, fm.height(), fm.averageCharWidth());

  CSkinContext context;
  if (!m_rcInnerFrame.isEmpty()) context.frameRects.push_back(m_rcInnerFrame);
  for (const QRect& box : m_aFrameBoxes) context.frameRects.push_back(box);
  context.innerBack = m_crInnerBack;
  context.innerText = m_crInnerText;
  context.outerBack = m_crOuterBack;
  context.outerText = m_crOuterText;
  context.headingBack = m_crHeadingBack;
  context.headingText = m_crHeadingText;
  context.lineColor = m_crFrameLine;
  context.skinPlainButtons = m_bSkinButtons;
  context.skinLists = m_bSkinLists;
  context.skinOwnerDrawCombos = m_bSkinOwnerDrawCombos;
  context.page = m_bPage;
  context.listIdOut = &m_nListCtrlId;
  context.font = &m_lfInUse;
  // The context points to m_lfInUse and m_nListCtrlId, so the font must be set by now, and
  // skinning can write the list's id straight into the member.
  SkinChildControls(this, context);
  ConnectControls();

  // Without an inner frame there is no gradient, whatever the look says.
  if (m_rcInnerFrame.isEmpty()) m_bGradient = false;
  m_bInitialised = true;
  UpdateData(false);
  if (m_bHasHelpPanel) LayoutHelpPanel();
  // Brings the dialog above the overlay pushed at the start.
  if (m_bOverlayPushed) raise();
  return true;
}

// Neighbours move by the full missing width, whatever gap there was. In a dialog 400 wide, a
// button at x 300 that is 80 wide and needs 100 gets x 280, and a button on its row centred at 250
// moves 20 to the left.
void CNewDialog::FitButtonToCaption(int id) {
  QWidget* button = GetDlgItem(id);
  if (!button) return;
  const int delta = PushButtonCaptionWidth(GetWindowCaption(button)) - button->width();
  if (delta <= 0) return;
  const QRect before = button->geometry();
  const int middle = width() / 2;
  const bool right = before.center().x() > middle;
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget == button || widget->isWindow() || widget->isHidden()) continue;
    const QRect other = widget->geometry();
    // Controls without any vertical overlap with the button stand on another row and stay.
    if (other.bottom() < before.top() || other.top() > before.bottom()) continue;
    if (right && other.right() < before.left() && other.center().x() > middle)
      widget->move(other.x() - delta, other.y());
    if (!right && other.left() > before.right() && other.center().x() <= middle)
      widget->move(other.x() + delta, other.y());
  }
  button->setGeometry(right ? before.adjusted(-delta, 0, 0, 0) : before.adjusted(0, 0, delta, 0));
}

// The owner-drawn case measures with m_lfInUse, which OnInitDialog sets, so this belongs after the
// base OnInitDialog.
void CNewDialog::GrowToFitText(int id) {
  QWidget* label = GetDlgItem(id);
  if (!label) return;
  // Rich-text labels lay their markup out themselves; the owner-drawn
  // statics are drawn by DrawStatic with the dialog's font.
  auto* html = qobject_cast<CHtmlTextCtrl*>(label);
  const int needed =
      html ? html->CalcTextHeight(std::string())
           : MarkupTextHeight(GetWindowCaption(label), label->width(), &m_lfInUse, logicalDpiY());
  const int delta = needed - label->height();
  if (delta <= 0) return;
  const int below = label->geometry().bottom();
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Everything that starts below the label moves, in whatever column and hidden or not, so rows
    // stay aligned.
    if (widget && !widget->isWindow() && widget != label && widget->y() > below)
      widget->move(widget->x(), widget->y() + delta);
  }
  label->resize(label->width(), label->height() + delta);
  // A frame starting below the label moves down, one that reaches to or past the label's bottom
  // edge gets taller, and one ending above it stays. Skipping empty rectangles keeps an absent
  // frame absent.
  const auto follow = [&](QRect& frame) {
    if (frame.isEmpty()) return;
    if (frame.top() > below) {
      frame.translate(0, delta);
    } else if (frame.bottom() >= below) {
      frame.setBottom(frame.bottom() + delta);
    }
  };
  follow(m_rcInnerFrame);
  follow(m_rcButtonBand);
  for (QRect& box : m_aFrameBoxes) follow(box);
  if (m_bPage) {
    resize(width(), height() + delta);
  } else {
    setFixedSize(width(), height() + delta);
  }
  update();
}

void CNewDialog::GrowToFitChildren() {
  if (m_bPage) return;
  QRect used;
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow() && widget->isVisibleTo(this)) used |= widget->geometry();
  }
  if (used.isEmpty()) return;
  // The margin the template leaves at its left and top edges, within reason.
  const int margin = std::clamp(std::min(used.left(), used.top()), 4, 16);
  // Only controls that reach past an edge make the dialog grow.
  const int growX = used.right() >= width() ? used.right() + 1 + margin - width() : 0;
  // QRect::bottom() is the last row inside, hence the + 1. With height 200, a control ending at
  // 209 and margin 8, the dialog grows by 209 + 1 + 8 - 200 = 18.
  const int growY = used.bottom() >= height() ? used.bottom() + 1 + margin - height() : 0;
  if (growX == 0 && growY == 0) return;
  // LayoutHelpPanel computes the dialog's width from this value and would otherwise undo the
  // growth.
  if (m_bHasHelpPanel) m_nExpandedDialogWidth += growX;
  if (!m_rcButtonBand.isEmpty()) {
    m_rcButtonBand.setRight(m_rcButtonBand.right() + growX);
    m_rcButtonBand.setBottom(m_rcButtonBand.bottom() + growY);
  }
  setFixedSize(width() + growX, height() + growY);
  update();
}

void CNewDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  GrowToFitChildren();
}

void CNewDialog::InitChildren(bool translate, const QFont& inUse, int textHeight,
                              int aveCharWidth) {
  const QFontMetrics fm(inUse);
  std::vector<WidenedControl> widened;
  // The children are collected first because the loop deletes the help placeholder and adds a
  // panel, which changes children(). Widgets without a window class name are left alone.
  std::vector<QWidget*> list;
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow() && !GetWindowClassName(widget).empty()) {
      list.push_back(widget);
    }
  }
  for (QWidget* child : list) {
    if (m_bOwnFont) child->setFont(m_fontOwn);
    const int id = GetDlgCtrlID(child);
    if (id == kIdInnerFrame) {
      m_rcInnerFrame = child->geometry();
      child->hide();
    } else if (id == kIdHelpPanel && !m_pHelpPanel) {
      std::string caption = GetWindowCaption(child);
      RemoveAll(caption, kHelpTag);
      // The template's placeholder is replaced by a real help panel, which takes over its state
      // before it is deleted. Only the first such control is replaced.
      auto* panel = new CNewHelpCtrl(this);
      CopyTemplateState(child, panel);
      SetWindowClassName(panel, "CNewHelpCtrl");
      delete child;
      child = panel;
      if (translate) caption = foundation::TranslateText(caption);
      SetWindowCaption(panel, caption);
      // A caption from the template stays for good: OnFocusChanged then shows no help texts of the
      // fields.
      m_bHelpTextFixed = !caption.empty();
      m_pHelpPanel = panel;
      m_bHasHelpPanel = true;
      // Both widths are taken before any widening; InsertColumnSpace later adds to the dialog's
      // one.
      m_nExpandedHelpWidth = panel->width();
      m_nExpandedDialogWidth = width();
      continue;
    } else if (id == kIdButtonBand) {
      const QRect band = child->geometry();
      child->hide();
      // The band spans the dialog's full width and reaches from the control's top edge down to the
      // bottom, whatever size the template gave the control.
      m_rcButtonBand = QRect(0, band.top(), width(), height() - band.top());
    }

    const std::string cls = GetWindowClassName(child);
    const bool checkBox = IsCheckBox(child);
    const bool userText = Is(cls, "Edit") || Is(cls, "ComboBox");
    std::string caption = GetWindowCaption(child);
    // An edit's or combo box's caption is the user's data, not a text of ours.
    if (translate && !userText) caption = foundation::TranslateText(caption);

    // Push buttons hold one line whatever their height. A hidden one whose
    // caption runs over lines is a text the dialog takes from it, never
    // shown as a button: it must not widen the dialog.
    const bool textHolder =
        (GetWindowStyle(child) & win::kWsVisible) == 0 && caption.find("<br>") != std::string::npos;
    const bool pushButton =
        !userText && !textHolder && IsSkinnedPushButton(child, caption, m_bSkinButtons);
    // A picture static's caption names its bitmap ("#id"); it is no text.
    const bool picture =
        Is(cls, "Static") && (GetWindowStyle(child) & win::kSsTypeMask) == win::kSsBitmap;
    // Less than 1.75 text heights counts as a single line: with a text height of 16, a control 27
    // high is widened and one 28 high is not, since its text can wrap. Push buttons pass at any
    // height, and a check box passes even without a caption, because its box needs room.
    if (!m_bPage && (child->height() * 4 < textHeight * 7 || pushButton) &&
        (checkBox || !caption.empty()) && !userText && !picture && !textHolder) {
      const QString shown = ToQt(MeasuredCaption(caption));
      int needed = shown.isEmpty() ? 0 : fm.horizontalAdvance(shown) + fm.horizontalAdvance('0');
      // Room for the box, about one text height, and a space of two average characters before the
      // text. A caption of 100 with a '0' of 7, text height 16 and average width 6 needs 100 + 7 +
      // 16 + 12 = 135.
      if (checkBox) needed += textHeight + (shown.isEmpty() ? 0 : 2 * aveCharWidth);
      if (pushButton) needed = PushButtonCaptionWidth(caption);
      if (needed > child->width()) {
        // The template's geometry is recorded before the resize; MakeRoomForWidened derives the
        // needed room from the difference.
        widened.push_back({child, child->geometry()});
        child->resize(needed, child->height());
      }
    }
    if (translate && !userText) SetWindowCaption(child, caption);

    if (Is(cls, "Static") && id == -1 &&
        (GetWindowStyle(child) & win::kSsTypeMask) == win::kSsWhiteFrame) {
      m_aFrameBoxes.push_back(child->geometry());
      child->hide();
    }
  }
  // Only after the loop are all frame boxes known, which the widening has to respect.
  MakeRoomForWidened(widened);
}

void CNewDialog::MakeRoomForWidened(std::vector<WidenedControl>& widened) {
  // The template is laid out for German texts: a control widened for a longer
  // text pushes what stands to its right on its row (and the column below
  // it) further right, or the frame around it wider, and the dialog grows.
  for (const WidenedControl& grown : widened) {
    if (!grown.control) continue;
    const QRect now = grown.control->geometry();
    const int edge = grown.before.right();  // the right edge the template gave it
    int need = 0;
    for (QObject* object : children()) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (!widget || widget == grown.control || widget->isWindow() || widget->isHidden()) continue;
      const QRect other = widget->geometry();
      if (other.left() <= edge || other.top() > now.bottom() || other.bottom() < now.top())
        continue;
      // Keeps the template's gap, but at most 4 pixels of it. With the old right edge at 99, the
      // new one at 119 and a neighbour at 110, need is 119 + 1 + 4 - 110 = 14; the neighbour lands
      // at 124.
      const int gap = std::min(other.left() - edge - 1, 4);
      need = std::max(need, now.right() + 1 + gap - other.left());
    }
    std::vector<QRect> frames = m_aFrameBoxes;
    if (!m_rcInnerFrame.isEmpty()) frames.push_back(m_rcInnerFrame);
    // The dialog's own area counts as one more frame, so a control growing past the right edge
    // widens the dialog too.
    frames.push_back(rect());
    for (const QRect& frame : frames) {
      // Tested with the template's place, as the widened control may already stick out of its
      // frame.
      if (!frame.contains(grown.before)) continue;
      const int margin = std::min(frame.right() - edge, 4);
      need = std::max(need, now.right() + margin - frame.right());
    }
    if (need > 0) InsertColumnSpace(edge + 1, need, widened);
  }
}

// Works across the full height, not just one row, so that columns stay aligned.
void CNewDialog::InsertColumnSpace(int at, int delta, std::vector<WidenedControl>& widened) {
  const auto isWidened = [&](const QWidget* widget) {
    return std::any_of(widened.begin(), widened.end(),
                       [&](const WidenedControl& w) { return w.control == widget; });
  };
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow()) continue;
    if (widget->x() >= at) {
      // Hidden controls move as well, which keeps their place right if they are shown later.
      widget->move(widget->x() + delta, widget->y());
    } else if (widget->geometry().right() >= at && !isWidened(widget)) {
      widget->resize(widget->width() + delta, widget->height());  // a line or frame across
    }
  }
  for (WidenedControl& w : widened) {
    // Moves the recorded places along with their controls, so the next round in MakeRoomForWidened
    // compares coordinates of the same layout.
    if (w.before.left() >= at) w.before.translate(delta, 0);
  }
  const auto follow = [&](QRect& frame) {
    if (frame.isEmpty()) return;
    if (frame.left() >= at) {
      frame.translate(delta, 0);
    } else if (frame.right() >= at) {
      frame.setRight(frame.right() + delta);
    }
  };
  follow(m_rcInnerFrame);
  for (QRect& box : m_aFrameBoxes) follow(box);
  if (m_pHelpPanel) m_nExpandedDialogWidth += delta;
  if (m_bPage) {
    resize(width() + delta, height());
  } else {
    setFixedSize(width() + delta, height());
  }
  if (!m_rcButtonBand.isEmpty()) m_rcButtonBand.setWidth(width());
}

void CNewDialog::ConnectControls() {
  for (QObject* object : children()) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button) continue;
    const int id = GetDlgCtrlID(button);
    if (id <= 0) continue;
    // The call is virtual, so a derived dialog's OnCommand sees the click first. Controls with an
    // id of 0 or below send nothing.
    connect(button, &QAbstractButton::clicked, this,
            [this, id] { OnCommand(static_cast<unsigned>(id)); });
    if (auto* push = qobject_cast<QPushButton*>(button)) {
      // Otherwise Qt would make whichever button has the focus the default one. The first button
      // the template marks as default supplies the id, unless SetDefID has already chosen one.
      push->setAutoDefault(false);
      if (push->isDefault() && m_nDefId == 0) m_nDefId = id;
    }
  }
  // The signal covers the whole application; DirectChildOf turns widgets of other windows into
  // null, and OnFocusChanged ignores those.
  connect(qApp, &QApplication::focusChanged, this, &CNewDialog::OnFocusChanged);
}

// Focus often sits on an inner widget, such as the line edit of a combo box; climbing up finds the
// control that carries the dialog id. The dialog itself and foreign widgets give null.
QWidget* CNewDialog::DirectChildOf(QWidget* widget) const {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->parentWidget() == this) return w;
  }
  return nullptr;
}

bool CNewDialog::FocusBackground(QWidget* control, COLORREF& color) const {
  if (!control) return false;
  QWidget* focused = DirectChildOf(QApplication::focusWidget());
  if (!focused || GetDlgCtrlID(focused) != GetDlgCtrlID(control)) return false;
  if (Is(GetWindowClassName(control), "Edit") && (GetWindowStyle(control) & win::kEsMultiline)) {
    return false;
  }
  // The refused colour takes precedence over the focus colour and applies even when the scheme has
  // no focus colour.
  if (m_nInvalidCtrlId != 0 && GetDlgCtrlID(control) == m_nInvalidCtrlId) {
    color = kInvalidBack;
    return true;
  }
  const COLORREF focus = GetSchemeColor(63);
  // White as the focus colour means no highlighting.
  if ((focus & 0xFFFFFF) == 0xFFFFFF) return false;
  color = focus;
  return true;
}

void CNewDialog::ApplyFocusColors(QWidget* control, bool focused) {
  if (!control) return;
  COLORREF color = 0;
  if (focused && FocusBackground(control, color)) {
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    control->setPalette(pal);
  } else {
    // An empty palette returns the control to the inherited colours, so any palette set on it by
    // other code is lost as well.
    control->setPalette(QPalette());
  }
}

void CNewDialog::OnFocusChanged(QWidget* old, QWidget* now) {
  QWidget* left = DirectChildOf(old);
  QWidget* entered = DirectChildOf(now);
  // Moving between inner widgets of one control is not leaving it, so its colours are not reset.
  if (left && left != entered) ApplyFocusColors(left, false);
  if (!entered) return;
  ApplyFocusColors(entered, true);

  const int id = GetDlgCtrlID(entered);
  const std::string cls = GetWindowClassName(entered);
  // The control id doubles as the id of its help string, and only the range 1000 to 1999 is used
  // that way. If no string is found, or AdjustHelpText empties it, the panel keeps its previous
  // text.
  if (!m_pHelpPanel || m_bHelpTextFixed || id < 1000 || id > 1999) return;
  if (!Is(cls, "Edit") && !Is(cls, "ComboBox")) return;
  std::string text;
  if (!foundation::LoadTranslatedString(text, static_cast<unsigned>(id))) return;
  AdjustHelpText(id, text);
  if (!text.empty()) SetWindowCaption(m_pHelpPanel, text);
}

// With both an inner frame and boxes, a point inside the frame but in none of the boxes is still
// outer. With neither, every point counts as inner.
bool CNewDialog::IsOnOuterBackground(int x, int y) const {
  const QPoint p(x, y);
  if (!m_rcInnerFrame.isEmpty() && !m_rcInnerFrame.contains(p)) return true;
  if (!m_aFrameBoxes.empty()) {
    for (const QRect& box : m_aFrameBoxes) {
      if (box.contains(p)) return false;
    }
    return true;
  }
  return false;
}

void CNewDialog::LayoutHelpPanel() {
  if (!m_pHelpPanel) return;
  const bool collapsed = GetShowHelpPanel() == 0;
  m_pHelpPanel->m_bCollapsed = collapsed;
  const int collapsedWidth = ScaleForHighDpi(20);
  const int panelWidth = collapsed ? collapsedWidth : m_nExpandedHelpWidth;
  // Example: expanded dialog 600, panel 200, collapsed width 20. Collapsing gives 600 - 200 + 20 =
  // 420 for the dialog and a shift of 20 - 200 = -180 for the column.
  const int dialogWidth = collapsed ? m_nExpandedDialogWidth - m_nExpandedHelpWidth + collapsedWidth
                                    : m_nExpandedDialogWidth;
  m_pHelpPanel->resize(panelWidth, m_pHelpPanel->height());
  // The controls in the panel's column and the right-hand controls below the
  // panel (OK and Abbrechen) move with the dialog's right edge, so they stay
  // visible while the panel is collapsed.
  const int shift = collapsed && !m_bPage ? panelWidth - m_nExpandedHelpWidth : 0;
  // The column is chosen only on the change from unshifted to shifted, while the controls still
  // stand at their expanded places; testing moved controls would pick the wrong ones.
  if (m_nHelpShift == 0 && shift != 0) {
    m_aHelpColumn.clear();
    const QRect panel = m_pHelpPanel->geometry();
    for (QObject* child : children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget == m_pHelpPanel || widget->isWindow()) continue;
      const QRect r = widget->geometry();
      if (r.left() >= panel.left() ||
          (r.top() > panel.bottom() && r.center().x() > m_nExpandedDialogWidth / 2)) {
        m_aHelpColumn.emplace_back(widget);
      }
    }
  }
  for (const QPointer<QWidget>& widget : m_aHelpColumn) {
    // Moves by the difference to the shift already applied, so a repeated call in the same state
    // moves nothing and expanding moves the controls back by the same amount.
    if (widget) widget->move(widget->x() + shift - m_nHelpShift, widget->y());
  }
  m_nHelpShift = shift;
  if (m_bPage) {
    resize(dialogWidth, height());
  } else {
    setFixedSize(dialogWidth, height());
  }
  update();
}

void CNewDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OnCommand(kIdCancel);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QWidget* focused = DirectChildOf(QApplication::focusWidget());
    // A focused push button takes Enter before the default button; one without a positive id
    // leaves it to the default.
    if (auto* button = qobject_cast<QPushButton*>(focused); button && GetDlgCtrlID(button) > 0) {
      OnCommand(static_cast<unsigned>(GetDlgCtrlID(button)));
    } else {
      OnCommand(static_cast<unsigned>(m_nDefId != 0 ? m_nDefId : kIdOk));
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void CNewDialog::closeEvent(QCloseEvent* event) {
  if (m_bEnded) {
    event->accept();
    return;
  }
  // The close is refused first and turned into Cancel; the window goes away only if the command
  // ends the dialog, so an override can keep it open.
  event->ignore();
  OnCommand(kIdCancel);
}

// Qt's own ways of dismissing a dialog are routed through OnCommand as well, so they run the same
// handler as the Cancel button; accept does the same for OK.
void CNewDialog::reject() {
  if (!m_bEnded) OnCommand(kIdCancel);
}

void CNewDialog::accept() {
  if (!m_bEnded) OnCommand(kIdOk);
}

}  // namespace ui
