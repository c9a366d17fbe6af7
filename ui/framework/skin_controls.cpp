/*
 * Builds the widgets that stand in for a dialog's plain controls and paints the simple ones.
 * CreateSkinControl asks the installed factories, newest first, and falls back to a fixed
 * kind-to-class table. A new control then gets its colours, font and image ids through ApplySkin,
 * which stores them in public fields that painting reads later. Caption panels paint through
 * DrawMarkupText, which shares its layout step with MarkupTextHeight so that measuring and drawing
 * agree. The factory list is the one piece of global state, so factories must be installed before
 * the dialogs that need them are skinned.
 */
#include "ui/framework/skin_controls.h"

#include "ui/framework/tab_ctrl.h"

#include <QFontMetrics>
#include <algorithm>

#include <vector>
#include "ui/controls/core/text_ctrl_markup.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

// The list is a local static, so it is constructed on first use, even when a factory is installed
// during static initialisation of another source file.
std::vector<SkinControlFactory>& Factories() {
  static std::vector<SkinControlFactory> factories;
  return factories;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QColor Color(COLORREF c) {
  return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

// `lf` counts only when it has both a face and a non-zero height; otherwise the dialog face is
// used at `tenths` of a point, so 90 means 9 points. `bold` can only add weight: false leaves a
// bold `lf` bold.
QFont FontOf(const LogFont* lf, int tenths, bool bold) {
  CXFont font;
  if (lf && !lf->face.isEmpty() && lf->height != 0) {
    font.CreateFontIndirectForLanguage(*lf);
  } else {
    font.CreatePointFontForLanguage(tenths, GetDialogFontName());
  }
  if (bold) font.setBold(true);
  return font;
}

// The last resort once no factory has answered. Kinds without a case, such as kHtmlView and
// kHtmlLabel, give null, and the skinning walk builds those two itself.
QWidget* CreatePlainSkinControl(SkinKind kind, QWidget* parent) {
  switch (kind) {
    case SkinKind::kCheckBox:
      return new CNewCheckBox(parent);
    case SkinKind::kGroupList:
      return new CNewGroupListBase(parent);
    case SkinKind::kOptionCtrl:
      return new COptionCtrl(parent);
    case SkinKind::kTextCtrl:
      return new CNewTextCtrl(parent);
    case SkinKind::kColoredButton:
      return new CColoredButtonBase(parent);
    case SkinKind::kColumnWnd:
      return new CColumnWnd(parent);
    case SkinKind::kTabCtrl:
    case SkinKind::kButtonBar:
      return CreateBarSkinControl(kind, nullptr, parent);
    case SkinKind::kTextWnd:
      return new CTextWndBase(parent);
    case SkinKind::kLineCtrl:
      return new CLineCtrlBase(parent);
    case SkinKind::kImageButton:
      return new CImagelistButtonBase(parent);
    case SkinKind::kSpinCtrl:
      return new CNewSpinCtrl(parent);
    case SkinKind::kGroupBox:
      return new CGroupButtonCtrlBase(parent);
    case SkinKind::kPushButton:
      return new CNewButtonCtrl2Base(parent);
    case SkinKind::kBitmapCombo:
      return new CBitmapCombo(parent);
    case SkinKind::kBitmapList:
      return new CBitmapList(parent);
    default:
      return nullptr;
  }
}

}  // namespace

void SetSkinControlFactory(SkinControlFactory factory) {
  if (!factory) {
    Factories().clear();
    return;
  }
  // Inserting at the front is what makes the newest factory win, because CreateSkinControl stops
  // at the first non-null answer.
  Factories().insert(Factories().begin(), std::move(factory));
}

QWidget* CreateSkinControl(SkinKind kind, QWidget* plain, QWidget* parent) {
  for (const SkinControlFactory& factory : Factories()) {
    if (QWidget* control = factory(kind, plain, parent)) return control;
  }
  return CreatePlainSkinControl(kind, parent);
}

namespace {

// The font, text, area and Qt flags DrawMarkupText draws `input` with.
struct LaidMarkup {
  QFont font;
  QString shown;
  QRect area;
  int flags = 0;
};

// The order matters here: the font must be final and the carriage returns gone before the width is
// measured, because that width goes into the choice between one line and word wrap.
LaidMarkup LayMarkup(const std::string& input, const QRect& rect, const LogFont* lf,
                     int leftInset, int defaultFormat, int dpi) {
  const MarkupText markup = ParseMarkupText(input, defaultFormat, leftInset);
  LaidMarkup laid;
  laid.font = FontOf(lf, 90, markup.bold);
  // Converts 10 points to pixels, with 36 added to round to the nearest: at 96 dpi (960 + 36) / 72
  // gives 13. The lower bound of 1 is there because Qt rejects a pixel size of 0 or less.
  if (markup.big) laid.font.setPixelSize(std::max(1, (10 * dpi + 36) / 72));
  laid.area = rect.adjusted(markup.indent, 0, 0, 0);
  laid.shown = ToQt(markup.text);
  laid.shown.remove(QLatin1Char('\r'));
  const int width = QFontMetrics(laid.font).horizontalAdvance(laid.shown);
  const int format = MarkupDrawFormat(markup, width, laid.area.width());
  if (format & kDtCenter) {
    laid.flags |= Qt::AlignHCenter;
  } else if (format & kDtRight) {
    laid.flags |= Qt::AlignRight;
  } else {
    laid.flags |= Qt::AlignLeft;
  }
  if (format & kDtSingleLine) {
    laid.flags |= Qt::TextSingleLine;
    if (format & kDtVCenter) {
      laid.flags |= Qt::AlignVCenter;
    } else if (format & kDtBottom) {
      laid.flags |= Qt::AlignBottom;
    } else {
      laid.flags |= Qt::AlignTop;
    }
  } else {
    // Word-wrapped text starts at the top, whatever the vertical flags say.
    laid.flags |= Qt::AlignTop | Qt::TextWordWrap;
  }
  return laid;
}

}  // namespace

void DrawMarkupText(QPainter& painter, const std::string& input, const QRect& rect, COLORREF back,
                    COLORREF textColor, const LogFont* lf, int leftInset, int defaultFormat) {
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
  const LaidMarkup laid = LayMarkup(input, rect, lf, leftInset, defaultFormat, dpi);
  painter.save();
  // The fill covers the whole `rect`, not the indented text area, so the inset strip on the left
  // gets the background too.
  if (back != platform::kTransparentBack) painter.fillRect(rect, Color(back));
  painter.setFont(laid.font);
  painter.setPen(Color(textColor));
  painter.drawText(laid.area, laid.flags, laid.shown);
  painter.restore();
}

int MarkupTextHeight(const std::string& text, int width, const LogFont* font, int dpi) {
  // The area is 1 << 20 pixels high so that its height never limits the wrapped text. Inset and
  // default format are 0 here, so a caller that draws with an inset must take it off `width` first
  // to get a matching height.
  const LaidMarkup laid = LayMarkup(text, QRect(0, 0, width, 1 << 20), font, 0, 0, dpi);
  QFontMetrics metrics(laid.font);
  return metrics.boundingRect(laid.area, laid.flags, laid.shown).height();
}

CSkinPanel::CSkinPanel(QWidget* parent) : QWidget(parent) {}

void CSkinPanel::ApplySkin(const SkinSettings& s) {
  // Colours that were not resolved keep their present value, while font, inset and bold are
  // overwritten on each call.
  if (s.hasBack) m_crBack = s.back;
  if (s.hasText) m_crText = s.text;
  m_lf = s.font;
  m_nLeftInset = s.decision.leftInset;
  m_bBold = s.decision.bold;
  update();
}

void CSkinPanel::SetCaptionText(const std::string& text) {
  m_strCaption = text;
  update();
}

void CSkinPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The bold setting is turned into a leading tag, so it takes the same path through the markup
  // parser as a "<b>" written in the caption.
  std::string text = m_bBold ? "<b>" + m_strCaption : m_strCaption;
  DrawMarkupText(painter, text, rect(), m_crBack, isEnabled() ? m_crText : 0x808080, &m_lf,
                 m_nLeftInset);
}

void CNewTextCtrl::paintEvent(QPaintEvent*) {
  // The default is stored in m_lf rather than used once, so code that reads the field after the
  // first paint sees the font in use.
  if (m_lf.face.isEmpty()) m_lf = GetDialogFontLogFont(90);
  QPainter painter(this);
  DrawMarkupText(painter, m_bBold ? "<b>" + m_strCaption : m_strCaption, rect(), m_crBack,
                 isEnabled() ? m_crText : 0x808080, &m_lf, m_nLeftInset, m_nDefaultFormat);
}

void COptionCtrl::ApplySkin(const SkinSettings& s) {
  CSkinPanel::ApplySkin(s);
  m_nBitmapId = s.imageStripId;
}

void CColumnWnd::AttachBelowList(QWidget* list) {
  if (!list) return;
  const QRect r = list->geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: a list at y 10 and 100
  // high has bottom 109, and the panel starts at 110.
  setGeometry(r.left(), r.bottom() + 1, r.width(), height());
}

void CTextWndBase::ApplySkin(const SkinSettings& s) {
  CSkinPanel::ApplySkin(s);
  // Runs after the base class so that a text window without resolved colours turns black on white
  // instead of keeping the panel's own default colours.
  if (!s.hasBack) m_crBack = 0xFFFFFF;
  if (!s.hasText) m_crText = 0x000000;
  m_nImageListId = s.imageStripId;
  m_bBorder = s.decision.flatBorder;
}

CLineCtrlBase::CLineCtrlBase(QWidget* parent)
    : CSkinPanel(parent), m_crLine(GetSchemeColor(58)), m_nLineWidth(GetUiStyle(11)) {
  m_crBack = GetSchemeColor(4);
}

// Does not call the base version, as a line has no text to set up. A width of -1 means "not given"
// and keeps the one from the constructor, while 0 is accepted and hides the line.
void CLineCtrlBase::ApplySkin(const SkinSettings& s) {
  if (s.hasBack) m_crBack = s.back;
  if (s.decision.hasLineColor) m_crLine = s.decision.lineColor;
  if (s.decision.lineWidth >= 0) m_nLineWidth = s.decision.lineWidth;
  update();
}

void CLineCtrlBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_crBack != platform::kTransparentBack) painter.fillRect(rect(), Color(m_crBack));
  // This return is needed because a QPen of width 0 still draws, as a one-pixel cosmetic line.
  if (m_nLineWidth <= 0) return;
  painter.setPen(QPen(Color(m_crLine), m_nLineWidth));
  const int y = height() / 2;
  painter.drawLine(0, y, width(), y);
}

// An `image` of -1 and a size of 0 mean "not given" and leave the present values alone.
// SetImageSize is virtual, so a derived button's own version is the one called.
void CImagelistButtonBase::ApplySkin(const SkinSettings& s) {
  if (s.hasBack) m_crBack = s.back;
  m_nBitmapId = s.imageStripId;
  m_bHandCursor = s.decision.handCursor;
  if (m_bHandCursor) setCursor(Qt::PointingHandCursor);
  m_nVAlign = s.decision.centreImage ? 4 : 0;
  if (s.image >= 0) m_nImage = s.image;
  if (s.imageSizePx > 0) SetImageSize(s.imageSizePx);
}

void CImagelistButtonBase::SetImageSize(int size) {
  m_nImageSize = size;
  resize(size, size);
}

void CImagelistButtonBase::SetImageIndex(int index) {
  m_nImage = index;
  update();
}

bool ShowStripImage(QWidget* control, unsigned bitmapId, int image) {
  auto* picture = dynamic_cast<CImagelistButtonBase*>(control);
  if (!picture) return false;
  // The strip is set first because SetImageIndex is virtual and asks for the repaint; an override
  // that looks at the strip must find the new one.
  picture->m_nBitmapId = bitmapId;
  picture->SetImageIndex(image);
  return true;
}

void CImagelistButtonBase::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the button sends nothing, so a press can be cancelled by dragging away. The
  // command sent is the control's own id.
  if (rect().contains(event->position().toPoint())) {
    PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
  }
}

void CNewCheckBox::ApplySkin(const SkinSettings& s) {
  m_bThreeState = s.decision.threeState;
  setTristate(m_bThreeState);
  // Unlike the panels, a check box without resolved colours goes back to the scheme colours on
  // each call instead of keeping what it had.
  m_crText = s.hasText ? s.text : GetSchemeColor(5);
  m_crBack = s.hasBack ? s.back : GetSchemeColor(4);
}

void CColoredButtonBase::ApplySkin(const SkinSettings& s) {
  // Without a colour tag the button keeps its default colours; the highlight values in `s` are
  // only filled in when the index is 0 or more.
  if (s.decision.colorTagHighlight < 0) return;
  m_crBack = s.highlightBack;
  m_crSecond = s.highlightSecond;
  m_crThird = 0x141414;
  QPalette pal = palette();
  pal.setColor(QPalette::Button, Color(m_crBack));
  setPalette(pal);
}

// Gives a button the colours that the skinning would give it, from its present caption.
// "<red>Stop" yields highlight 4 and the caption "Stop"; a caption without tags changes nothing,
// so earlier colours stay.
void CColoredButtonBase::ApplyColorTags() {
  int highlight = -1;
  const std::string cleaned = StripColorTags(GetWindowCaption(this), highlight);
  if (highlight < 0) return;
  SkinSettings s;
  s.decision.colorTagHighlight = highlight;
  s.highlightBack = GetHighlightColor(highlight);
  s.highlightSecond = GetHighlightColorStrong(highlight);
  ApplySkin(s);
  SetWindowCaption(this, cleaned);
}

void CGroupButtonCtrlBase::ApplySkin(const SkinSettings& s) {
  m_crTitle = s.hasText ? s.text : m_crTitle;
  m_lf = s.font;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Color(m_crTitle));
  setPalette(pal);
}

void CBitmapList::ApplySkin(const SkinSettings& s) { m_nBitmapId = s.imageStripId; }

void CBitmapCombo::ApplySkin(const SkinSettings& s) { m_nBitmapId = s.imageStripId; }

CNewListCtrl::CNewListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
}

void CNewListCtrl::ApplySkin(const SkinSettings& s) {
  m_bPage = s.page;
  m_nSmallImagesId = s.imageStripId;
}

}  // namespace ui
