#include "ui/framework/skin_controls.h"

#include "ui/framework/tab_ctrl.h"

#include <vector>

#include <QMouseEvent>
#include <QPainter>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

std::vector<SkinControlFactory>& Factories() {
  static std::vector<SkinControlFactory> factories;
  return factories;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QColor Color(COLORREF c) {
  return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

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

QWidget* CreatePlainSkinControl(SkinKind kind, QWidget* parent) {
  switch (kind) {
    case SkinKind::kCheckBox:
      return new CNewCheckBox(parent);
    case SkinKind::kGroupList:
      return new CNewGroupList(parent);
    case SkinKind::kOptionCtrl:
      return new COptionCtrl(parent);
    case SkinKind::kTextCtrl:
      return new CNewTextCtrl(parent);
    case SkinKind::kColoredButton:
      return new CColoredButton(parent);
    case SkinKind::kColumnWnd:
      return new CColumnWnd(parent);
    case SkinKind::kTabCtrl:
    case SkinKind::kButtonBar:
      return CreateBarSkinControl(kind, nullptr, parent);
    case SkinKind::kTextWnd:
      return new CTextWnd(parent);
    case SkinKind::kLineCtrl:
      return new CLineCtrl(parent);
    case SkinKind::kImageButton:
      return new CImagelistButton(parent);
    case SkinKind::kSpinCtrl:
      return new CNewSpinCtrl(parent);
    case SkinKind::kGroupBox:
      return new CGroupButtonCtrl(parent);
    case SkinKind::kPushButton:
      return new CNewButtonCtrl2(parent);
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
  Factories().insert(Factories().begin(), std::move(factory));
}

QWidget* CreateSkinControl(SkinKind kind, QWidget* plain, QWidget* parent) {
  for (const SkinControlFactory& factory : Factories()) {
    if (QWidget* control = factory(kind, plain, parent)) return control;
  }
  return CreatePlainSkinControl(kind, parent);
}

void DrawMarkupText(QPainter& painter, const std::string& input, const QRect& rect, COLORREF back,
                    COLORREF textColor, const LogFont* lf, int leftInset) {
  std::string text = input;
  bool big = false, bold = false;
  int align = Qt::AlignLeft;
  for (bool more = true; more;) {
    more = false;
    for (const auto& [tag, apply] : std::initializer_list<std::pair<const char*, int>>{
             {"<big>", 0}, {"<b>", 1}, {"<c>", 2}, {"<r>", 3}}) {
      if (text.rfind(tag, 0) != 0) continue;
      text.erase(0, std::string_view(tag).size());
      if (apply == 0) big = true;
      if (apply == 1) bold = true;
      if (apply == 2) align = Qt::AlignHCenter;
      if (apply == 3) align = Qt::AlignRight;
      more = true;
    }
  }
  painter.save();
  if (back != platform::kTransparentBack) painter.fillRect(rect, Color(back));
  painter.setFont(big ? FontOf(nullptr, 100, bold) : FontOf(lf, 90, bold));
  painter.setPen(Color(textColor));
  QRect area = rect.adjusted(leftInset, 0, 0, 0);
  QString shown = ToQt(text);
  shown.replace(QStringLiteral("\r"), QString());
  painter.drawText(area, align | Qt::AlignVCenter | Qt::TextWordWrap, shown);
  painter.restore();
}

CSkinPanel::CSkinPanel(QWidget* parent) : QWidget(parent) {}

void CSkinPanel::ApplySkin(const SkinSettings& s) {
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
  std::string text = m_bBold ? "<b>" + m_strCaption : m_strCaption;
  DrawMarkupText(painter, text, rect(), m_crBack, isEnabled() ? m_crText : 0x808080, &m_lf,
                 m_nLeftInset);
}

void COptionCtrl::ApplySkin(const SkinSettings& s) {
  CSkinPanel::ApplySkin(s);
  m_nBitmapId = s.imageStripId;
}

void CColumnWnd::AttachBelowList(QWidget* list) {
  if (!list) return;
  const QRect r = list->geometry();
  setGeometry(r.left(), r.bottom() + 1, r.width(), height());
}

void CTextWnd::ApplySkin(const SkinSettings& s) {
  CSkinPanel::ApplySkin(s);
  if (!s.hasBack) m_crBack = 0xFFFFFF;
  if (!s.hasText) m_crText = 0x000000;
  m_nImageListId = s.imageStripId;
  m_bBorder = s.decision.flatBorder;
}

CLineCtrl::CLineCtrl(QWidget* parent)
    : CSkinPanel(parent), m_crLine(GetSchemeColor(58)), m_nLineWidth(GetUiStyle(11)) {
  m_crBack = GetSchemeColor(4);
}

void CLineCtrl::ApplySkin(const SkinSettings& s) {
  if (s.hasBack) m_crBack = s.back;
  if (s.decision.hasLineColor) m_crLine = s.decision.lineColor;
  if (s.decision.lineWidth >= 0) m_nLineWidth = s.decision.lineWidth;
  update();
}

void CLineCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_crBack != platform::kTransparentBack) painter.fillRect(rect(), Color(m_crBack));
  if (m_nLineWidth <= 0) return;
  painter.setPen(QPen(Color(m_crLine), m_nLineWidth));
  const int y = height() / 2;
  painter.drawLine(0, y, width(), y);
}

void CImagelistButton::ApplySkin(const SkinSettings& s) {
  if (s.hasBack) m_crBack = s.back;
  m_nBitmapId = s.imageStripId;
  m_bHandCursor = s.decision.handCursor;
  if (m_bHandCursor) setCursor(Qt::PointingHandCursor);
  m_nVAlign = s.decision.centreImage ? 4 : 0;
  if (s.image >= 0) m_nImage = s.image;
  if (s.imageSizePx > 0) SetImageSize(s.imageSizePx);
}

void CImagelistButton::SetImageSize(int size) {
  m_nImageSize = size;
  resize(size, size);
}

void CImagelistButton::SetImageIndex(int index) {
  m_nImage = index;
  update();
}

void CImagelistButton::mouseReleaseEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint())) {
    PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
  }
}

void CNewCheckBox::ApplySkin(const SkinSettings& s) {
  m_bThreeState = s.decision.threeState;
  setTristate(m_bThreeState);
  m_crText = s.hasText ? s.text : GetSchemeColor(5);
  m_crBack = s.hasBack ? s.back : GetSchemeColor(4);
}

void CColoredButton::ApplySkin(const SkinSettings& s) {
  if (s.decision.colorTagHighlight < 0) return;
  m_crBack = s.highlightBack;
  m_crSecond = s.highlightSecond;
  m_crThird = 0x141414;
  QPalette pal = palette();
  pal.setColor(QPalette::Button, Color(m_crBack));
  setPalette(pal);
}

void CColoredButton::ApplyColorTags() {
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

void CGroupButtonCtrl::ApplySkin(const SkinSettings& s) {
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
