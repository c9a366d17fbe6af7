/*
 * Walks the direct children of a dialog and swaps plain controls for skinned ones.
 * SkinChildControls runs one Walk, which sends a child by its window class to a Skin... method;
 * that method reads the old control, creates the new one, lets Replace move the state over and
 * delete the old one, and then applies settings, style and caption. For buttons the choice comes
 * from DecideButtonSkin, and SettingsFor turns its symbolic colours and table entries into real
 * values. Finishers run on the parent after the walk, when the replacements are in place.
 */
#include "ui/framework/skinning.h"

#include <vector>

#include <QFrame>
#include <QLineEdit>

#include "platform/unicase.h"
#include "ui/framework/command_target.h"
#include "ui/framework/focus_mark.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/skin_rules.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

constexpr int kCyEdge = 2;
constexpr unsigned kMetroImageStrip = 65520;

bool Is(const std::string& cls, const char* name) { return platform::EqualsNoCase(cls, name); }

struct Position {
  bool outside = false;
  COLORREF back = 0;
  COLORREF text = 0;
};

// Only the top-left corner of the child is tested, so a control that starts inside a frame and
// sticks out still counts as inside. With no frames at all the inner colours apply and `outside`
// stays false. The frame rectangles must be in the parent's coordinates, as geometry() is.
Position PositionOf(const QWidget* child, const CSkinContext& ctx) {
  Position p{false, ctx.innerBack, ctx.innerText};
  if (ctx.frameRects.empty()) return p;
  const QPoint topLeft = child->geometry().topLeft();
  for (const QRect& r : ctx.frameRects) {
    if (r.contains(topLeft)) return p;
  }
  return {true, ctx.outerBack, ctx.outerText};
}

// Entry -1 means "no strip" and gives id 0; -2 skips the table and gives the fixed bitmap.
unsigned StripId(int entry) {
  if (entry == -2) return kMetroImageStrip;
  return entry >= 0 ? static_cast<unsigned>(GetUiResourceId(static_cast<unsigned>(entry))) : 0;
}

// `fixed` has two meanings: the colour itself for kFixed, and the palette entry number for
// kPalette. For kDefault `has` becomes false and `out` is not touched, so the default in
// SkinSettings remains.
void Resolve(SkinColor kind, COLORREF fixed, COLORREF byPosition, COLORREF heading, bool outside,
             bool& has, COLORREF& out) {
  has = true;
  switch (kind) {
    case SkinColor::kByPosition:
      out = byPosition;
      break;
    case SkinColor::kTransparentOutside:
      out = outside ? platform::kTransparentBack : byPosition;
      break;
    case SkinColor::kHeading:
      out = heading;
      break;
    case SkinColor::kFixed:
      out = fixed;
      break;
    case SkinColor::kPalette:
      out = GetSchemeColor(fixed);
      break;
    default:
      has = false;
  }
}

// Reads position and id from the plain child, so it has to run before Replace deletes that child.
SkinSettings SettingsFor(const SkinDecision& d, const QWidget* child, const CSkinContext& ctx,
                         const LogFont& font) {
  const Position pos = PositionOf(child, ctx);
  SkinSettings s;
  s.decision = d;
  Resolve(d.back, d.backValue, pos.back, ctx.headingBack, pos.outside, s.hasBack, s.back);
  Resolve(d.text, d.textValue, pos.text, ctx.headingText, pos.outside, s.hasText, s.text);
  s.font = font;
  s.frameLineColor = ctx.lineColor;
  s.page = ctx.page;
  s.imageStripId = StripId(d.imageStripEntry);
  if (d.imageSize > 0) s.imageSizePx = ScaleForHighDpi(d.imageSize);
  // The hand cursor tells "<imgbt>" from "<img>": only the former shows the image of its command
  // id. "<img>" keeps -1 until something such as ShowStripImage picks an image.
  if (d.kind == SkinKind::kImageButton && d.handCursor) {
    s.image = GetCommandImage(static_cast<unsigned>(GetDlgCtrlID(child)));
  }
  if (d.colorTagHighlight >= 0) {
    s.highlightBack = GetHighlightColor(d.colorTagHighlight);
    s.highlightSecond = GetHighlightColorStrong(d.colorTagHighlight);
  }
  return s;
}

// Puts `control` where `plain` was and deletes `plain`.
void Replace(QWidget* plain, QWidget* control) {
  // The copy and the restacking both need `plain` alive, so the delete comes last. After this call
  // the caller's pointer to the old control dangles; captions and styles must be read beforehand.
  CopyTemplateState(plain, control);
  control->stackUnder(plain);
  delete plain;
}

// Sets the view's fields directly; colours that were not resolved leave the control's own defaults
// in place.
QWidget* MakeHtmlView(QWidget* parent, const SkinSettings& s) {
  auto* view = new CNewHtmlCtrl(parent);
  view->m_lf = s.font;
  if (s.hasBack) view->m_crBack = s.back;
  if (s.hasText) view->m_crText = s.text;
  view->m_bAutoDelete = true;
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return view;
}

QWidget* MakeHtmlLabel(QWidget* parent, const SkinSettings& s) {
  auto* label = new CHtmlTextCtrl(parent);
  const SkinDecision& d = s.decision;
  label->m_lf = s.font;
  if (s.hasBack) label->m_crBack = s.back;
  if (s.hasText) label->m_crText = s.text;
  label->m_crFrame = s.frameLineColor;
  label->m_bAlignBottom = d.alignBottom;
  label->m_bAlignMiddle = d.alignMiddle;
  if (d.symbolStripEntry >= 0) {
    label->m_nSymbolBitmap = s.imageStripId;
    label->m_nSymbolSize = d.symbolSize;
  }
  label->m_nSymbol = d.symbol;
  return label;
}

// The skinned controls whose own painting shows no keyboard focus (check
// boxes and links draw theirs).
bool PaintsNoFocus(SkinKind kind) {
  switch (kind) {
    case SkinKind::kPushButton:
    case SkinKind::kColoredButton:
    case SkinKind::kTabCtrl:
    case SkinKind::kButtonBar:
    case SkinKind::kImageButton:
      return true;
    default:
      return false;
  }
}

// The state of one pass over a parent. Font and text height are fixed at the start, while the
// remaining fields pair list views with column panels as the children go by, so a Walk is meant
// for a single Run.
class Walk {
 public:
  Walk(QWidget* parent, const CSkinContext& ctx) : parent_(parent), ctx_(ctx) {
    font_ = ctx.font ? *ctx.font : GetDialogFontLogFont(90);
    CXFont qfont;
    // The text height must come from a usable font, as it sets the limit for single-line edits; if
    // the context's font cannot be created, the dialog face at 9 points is measured instead.
    if (!qfont.CreateFontIndirectForLanguage(font_))
      qfont.CreatePointFontForLanguage(90, GetDialogFontName());
    textHeight_ = GetTextMetric(qfont).height;
  }

  bool Run() {
    // Works on a copy of the child list, because replacing controls adds and deletes children of
    // the parent during the loop. The new controls are therefore not visited again. Child windows
    // such as popups are left out.
    std::vector<QWidget*> children;
    for (QObject* object : parent_->children()) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (widget && !widget->isWindow()) children.push_back(widget);
    }
    for (QWidget* child : children) {
      const std::string cls = GetWindowClassName(child);
      if (cls.empty()) continue;
      if (Is(cls, "Button")) {
        // Buttons with id -1 are left plain. A failed button ends the walk at once, so the
        // children after it stay unskinned; those before it are already replaced.
        if (GetDlgCtrlID(child) != -1 && !SkinButton(child)) return false;
      } else if (Is(cls, "Edit")) {
        SkinEdit(child);
      } else if (Is(cls, "ListBox")) {
        SkinListBox(child);
      } else if (Is(cls, "ComboBox")) {
        SkinComboBox(child);
      } else if (Is(cls, "Static")) {
        SkinStatic(child);
      } else if (Is(cls, "SysListView32")) {
        SkinListView(child);
      }
    }
    return true;
  }

 private:
  bool SkinButton(QWidget* child) {
    const std::string caption = GetWindowCaption(child);
    const SkinDecision d =
        DecideButtonSkin(GetWindowStyle(child), caption, GetUiStyle(6), ctx_.skinPlainButtons);
    if (d.kind == SkinKind::kNone) return true;
    const SkinSettings s = SettingsFor(d, child, ctx_, font_);
    QWidget* control = nullptr;
    if (d.kind == SkinKind::kHtmlView) {
      control = MakeHtmlView(parent_, s);
    } else if (d.kind == SkinKind::kHtmlLabel) {
      control = MakeHtmlLabel(parent_, s);
    } else {
      control = CreateSkinControl(d.kind, child, parent_);
    }
    // Nothing has been deleted at this point, so on failure the plain button is still there and
    // working.
    if (!control) return false;
    Replace(child, control);
    if (auto* skinnable = dynamic_cast<ISkinnable*>(control)) {
      skinnable->m_bAutoDelete = true;
      skinnable->ApplySkin(s);
    }
    uint32_t style = GetWindowStyle(control);
    if (d.kind == SkinKind::kOptionCtrl || d.kind == SkinKind::kHtmlView) style |= win::kWsVScroll;
    // Swaps the button type in the low four bits for owner-draw and keeps the other bits:
    // 0x50010003 becomes 0x5001000B.
    if (d.kind == SkinKind::kCheckBox || d.kind == SkinKind::kGroupBox)
      style = (style & ~0x0Fu) | kBsOwnerDraw;
    SetWindowStyle(control, style);
    // When the rule sets no caption, the original one is passed on with its tag, as for "<group>"
    // and "<optionctrl>".
    SetWindowCaption(control, d.setCaption ? d.caption : caption);
    if (d.kind == SkinKind::kSpinCtrl && !ctx_.page) control->resize(64, 32);
    if (d.kind == SkinKind::kTextWnd) SetFlatBorder(control, d.flatBorder);
    // The cast is unchecked, so a factory that answers kColumnWnd must return a CColumnWnd or a
    // class derived from it.
    if (d.kind == SkinKind::kColumnWnd) TakeColumnWnd(static_cast<CColumnWnd*>(control), d);
    if (PaintsNoFocus(d.kind)) AddFocusMark(control);
    return true;
  }

  // Pairs a column panel with a list view whichever comes first. After a list, the panel is linked
  // at once and lastList_ is cleared, so that list gets no second panel. Before a list, it waits
  // in pending_ for SkinListView to pick it up. "<colwnd2>" is linked too but not moved below the
  // list.
  void TakeColumnWnd(CColumnWnd* column, const SkinDecision& d) {
    // Stays off for the rest of the walk: after one "<colwnd2>" later "<colwnd>" panels are not
    // moved either.
    if (!d.attachColumnWnd) attach_ = false;
    if (lastList_) {
      lastList_->m_pColumnWnd = column;
      if (attach_ && d.attachColumnWnd) column->AttachBelowList(lastList_);
      lastList_ = nullptr;
    } else {
      pending_ = column;
      pendingAttach_ = d.attachColumnWnd;
    }
  }

  void SkinEdit(QWidget* child) {
    if (GetWindowsVersionCode() <= 5) SetFlatBorder(child, true);
    if (GetWindowStyle(child) & win::kEsMultiline) return;
    const int maxHeight = MaxSingleLineEditHeight(textHeight_, kCyEdge);
    // Only shrinks. With a text height of 16 the limit is 24, so an edit 30 high is cut to 24 and
    // one 20 high is left alone.
    if (child->height() > maxHeight) child->resize(child->width(), maxHeight);
  }

  void SkinListBox(QWidget* child) {
    SetFlatBorder(child, true);
    // The border above applies to plain list boxes as well; only owner-drawn ones are replaced,
    // and only if the context asks for it.
    if (!ctx_.skinLists || !(GetWindowStyle(child) & win::kLbsOwnerDrawFixed)) return;
    QWidget* list = CreateSkinControl(SkinKind::kBitmapList, child, parent_);
    if (!list) return;
    Replace(child, list);
    SkinSettings s;
    s.decision.kind = SkinKind::kBitmapList;
    s.imageStripId = StripId(3);
    if (auto* skinnable = dynamic_cast<ISkinnable*>(list)) {
      skinnable->m_bAutoDelete = true;
      skinnable->ApplySkin(s);
    }
    SetFlatBorder(list, true);
  }

  void SkinComboBox(QWidget* child) {
    if (!ctx_.skinOwnerDrawCombos || !(GetWindowStyle(child) & win::kCbsOwnerDrawFixed)) return;
    QWidget* combo = CreateSkinControl(SkinKind::kBitmapCombo, child, parent_);
    if (!combo) return;
    Replace(child, combo);
    SkinSettings s;
    s.decision.kind = SkinKind::kBitmapCombo;
    s.imageStripId = StripId(3);
    if (auto* skinnable = dynamic_cast<ISkinnable*>(combo)) {
      skinnable->m_bAutoDelete = true;
      skinnable->ApplySkin(s);
    }
  }

  // Statics of other types, such as icons and frames, are left alone. Style and caption are read
  // first because Replace deletes the child; afterwards the type bits become owner-draw and the
  // other style bits are kept.
  void SkinStatic(QWidget* child) {
    const uint32_t style = GetWindowStyle(child);
    if (!IsMarkupStaticType(style & win::kSsTypeMask)) return;
    const std::string caption = GetWindowCaption(child);
    auto* drawn = new COwnerDrawStatic(parent_);
    Replace(child, drawn);
    SetWindowStyle(drawn, (style & ~win::kSsTypeMask) | win::kSsOwnerDraw);
    SetWindowCaption(drawn, caption);
  }

  void SkinListView(QWidget* child) {
    SetFlatBorder(child, true);
    if (!ctx_.skinLists) return;
    const uint32_t style = GetWindowStyle(child);
    auto* list = new CNewListCtrl(parent_);
    Replace(child, list);
    // Kind 6 needs both an owner-data list and UI style entry 1 equal to 2. With that entry at 2
    // an ordinary list gets 5, and with it at 0 any list gets 3.
    if ((style & win::kLvsOwnerData) && GetUiStyle(1) == 2) {
      list->m_nStyle = 6;
    } else {
      list->m_nStyle = GetUiStyle(1) != 0 ? 5 : 3;
    }
    SkinSettings s;
    s.page = ctx_.page;
    // Kind 6 gets neither the small-image strip nor, further down, the flat border.
    s.imageStripId = list->m_nStyle == 6 ? 0 : StripId(3);
    list->m_bAutoDelete = true;
    list->ApplySkin(s);
    SetFlatBorder(list, list->m_nStyle != 6);
    // A panel met earlier is used up here, and this list is then not kept in lastList_, so a later
    // panel waits for the next list instead of replacing the link.
    if (pending_) {
      list->m_pColumnWnd = pending_;
      if (attach_ && pendingAttach_) pending_->AttachBelowList(list);
      pending_ = nullptr;
    } else {
      lastList_ = list;
    }
    // With several list views the last one replaced wins, since each overwrites the id.
    if (ctx_.listIdOut) *ctx_.listIdOut = GetDlgCtrlID(list);
  }

  QWidget* parent_;
  // Held by reference, so the context must outlive the Walk; SkinChildControls meets this by using
  // a temporary.
  const CSkinContext& ctx_;
  LogFont font_;
  int textHeight_ = 16;
  CColumnWnd* pending_ = nullptr;
  bool pendingAttach_ = true;
  CNewListCtrl* lastList_ = nullptr;
  bool attach_ = true;
};

}  // namespace

namespace {

std::vector<SkinFinisher>& Finishers() {
  static std::vector<SkinFinisher> finishers;
  return finishers;
}

}  // namespace

// Finishers run in the order they were added; an empty one removes them all.
void AddSkinFinisher(SkinFinisher finisher) {
  if (!finisher) {
    Finishers().clear();
    return;
  }
  Finishers().push_back(std::move(finisher));
}

bool SkinChildControls(QWidget* parent, const CSkinContext& context) {
  if (!parent) return true;
  // A null parent counts as success. The finishers run even when the walk stopped early, so they
  // must cope with a partly skinned parent.
  const bool ok = Walk(parent, context).Run();
  for (const SkinFinisher& finish : Finishers()) finish(parent);
  return ok;
}

// Removes the sunken and static edges in both cases, so `border` only chooses between a thin line
// and none. The style bits are kept for code that reads them; the visible Qt frame changes only
// when the widget is a QFrame.
void SetFlatBorder(QWidget* window, bool border) {
  if (!window) return;
  uint32_t style = GetWindowStyle(window) & ~win::kWsBorder;
  if (border) style |= win::kWsBorder;
  SetWindowStyle(window, style);
  SetWindowExStyle(window,
                   GetWindowExStyle(window) & ~(win::kWsExClientEdge | win::kWsExStaticEdge));
  if (auto* frame = qobject_cast<QFrame*>(window)) {
    frame->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    frame->setLineWidth(1);
  }
}

// The parent draws the text if it implements IStaticPainter. Otherwise the caption is drawn as
// markup in the default dialog font, with no fill so that the parent's background shows through.
void COwnerDrawStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (auto* owner = dynamic_cast<IStaticPainter*>(parentWidget())) {
    owner->DrawStatic(painter, this);
  } else {
    DrawMarkupText(painter, GetWindowCaption(this), rect(), platform::kTransparentBack, 0x141414,
                   nullptr, 0);
  }
}

}  // namespace ui
