/*
 * Shows a scrolling list of entries with clickable links. Adding an entry or resizing only sets
 * m_bLayout; the next paint, press or scroll goes through EnsureLayout to Render, which measures
 * and places the entries, draws them all into m_content and stores each link's rectangle in its
 * entry. Painting copies the part at m_nScrollPos, and hit tests add the same offset to the mouse
 * position. Code that changes a public layout field after rendering has to set m_bLayout and ask
 * for an update itself, as nothing watches those fields.
 */
#include "ui/controls/option_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/text_lookup.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

using ui::ToQColor;

namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// Measuring and drawing must use the same flags, or the text would wrap differently from the
// height reserved for it.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

}  // namespace

// The picture side is one and a half times the title font's height but at least 32: a height of 20
// gives 30 and so 32, a height of 24 gives 36.
COptionCtrl::COptionCtrl(QWidget* parent)
    : ui::COptionCtrl(parent),
      m_crBackground(ui::GetSchemeColor(0)),
      m_nPictureSize(
          std::max(32, ui::GetFontTextMetrics(120, ui::GetDialogFontName()).height * 3 / 2)),
      m_pScrollBar(new QScrollBar(Qt::Vertical, this)) {
  // Without tracking, move events come only while a button is down and the hand cursor would not
  // appear on hovering.
  setMouseTracking(true);
  // paintEvent fills the whole control, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pScrollBar->hide();
  m_pScrollBar->setSingleStep(1);
  m_pScrollBar->setPageStep(1);
  // This signal reports user actions only, so the setValue calls in Scroll and Render do not come
  // back here. It arrives before the bar's value changes, which is why a drag reads
  // sliderPosition.
  connect(m_pScrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        Scroll(kScrollLineDown);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        Scroll(kScrollLineUp);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        Scroll(kScrollPageDown);
        break;
      case QAbstractSlider::SliderPageStepSub:
        Scroll(kScrollPageUp);
        break;
      case QAbstractSlider::SliderMove:
        Scroll(kScrollThumbTrack, m_pScrollBar->sliderPosition());
        break;
      default:
        break;
    }
  });
}

// Rendering waits for the next paint, so adding many entries in a row costs one layout.
int COptionCtrl::AddEntry(const std::string& title, const std::string& description,
                          const std::string& link, int picture, int command) {
  const int slot = m_entries.Add(title, description, link, picture, command);
  if (slot >= 0) {
    m_bLayout = true;
    update();
  }
  return slot;
}

int COptionCtrl::AddEntryFromString(unsigned id, int picture, int command) {
  std::string text;
  // A string that cannot be loaded also gives -1.
  if (!foundation::LoadTranslatedString(text, id)) return -1;
  const int slot = m_entries.AddFromText(text, picture, command);
  if (slot >= 0) {
    m_bLayout = true;
    update();
  }
  return slot;
}

int COptionCtrl::ContentWidth() const {
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // window is not shown yet, and the width would come out too large.
  return std::max(1, width() - (m_pScrollBar->isHidden() ? 0 : m_pScrollBar->width()));
}

void COptionCtrl::EnsureLayout() {
  if (m_bLayout) Render();
}

// Works in a fixed order: heights first, then the placement that depends on them, then drawing,
// and last the scroll range from the content height.
void COptionCtrl::Render() {
  const int widthNow = ContentWidth();
  const bool white = m_crBackground == 0xFFFFFF;
  const QColor titleColor = ToQColor(white ? m_crTitle : 0xFFFFFF);
  const QColor descColor = ToQColor(white ? 0x3C3C3C : 0xFFFFFF);
  const QColor linkColor = ToQColor(white ? ui::GetSchemeColor(44) : 0xFFFFFF);

  // Loaded once and kept, so a later change of bitmap or picture size has no effect on pictures
  // already loaded; an empty result is tried again at the next render.
  if (m_aPictures.empty() && m_nBitmapId != 0) {
    m_aPictures = LoadImageStripPictures(m_nBitmapId, m_nPictureSize);
  }

  QFont titleFont, descFont, linkFont, measureFont;
  if (!m_bUseDialogFont) {
    titleFont = font();
    titleFont.setPixelSize(15);
    descFont = font();
    descFont.setPixelSize(12);
    linkFont = descFont;
    measureFont = descFont;
  } else {
    ui::CXFont t, d;
    t.CreatePointFontForLanguage(ui::ScaleFontSizeForDpiOption(m_nTitleSize),
                                 ui::GetDialogFontName());
    if (ui::GetUiStyle(6) >= 1 && !white) t.setBold(true);
    d.CreatePointFontForLanguage(m_nDescriptionSize, ui::GetDialogFontName());
    titleFont = t;
    descFont = d;
    linkFont = d;
    linkFont.setUnderline(!white);
    measureFont = d;
    // The link is drawn in the plain font but measured in bold, which leaves some room in its
    // height and clickable width.
    measureFont.setBold(true);
  }
  const QFontMetrics tm(titleFont);
  const int H = tm.height();
  const int W = tm.horizontalAdvance(QStringLiteral("AA"));
  // Each column stays this far from the middle: at width 600 and W = 20 the gap is 25, so the left
  // column ends at 275 and the right one starts at 325.
  const int gap = W * 5 / 4;
  const int half = widthNow / 2;
  const int indent = m_nPictureSize * 4 / 3;
  const int spacing = m_bCompact ? H / 4 : H / 2;
  // Both columns are measured with the left one's width. The right one is equal or, at an odd
  // width, one pixel wider, so its text fits the measured height.
  const int columnRight = m_bOneColumn ? widthNow : half - gap;

  auto& entrySlots = m_entries.Slots();
  // The height of 100000 just leaves the wrapped text unbounded; an empty text takes no height.
  auto measure = [&](const QFont& f, const std::string& text, int right) {
    if (text.empty()) return 0;
    return QFontMetrics(f)
        .boundingRect(QRect(indent, 0, std::max(1, right - indent), 100000), kTextFlags, ToQt(text))
        .height();
  };
  for (OptionEntry& e : entrySlots) {
    // An entry without a title gets height 0, which makes the drawing loop skip it.
    if (e.title.empty()) {
      e.height = 0;
      continue;
    }
    const int sum = measure(titleFont, e.title, columnRight) +
                    measure(descFont, e.description, columnRight) +
                    measure(measureFont, e.link, columnRight);
    // With H = 20 the normal form adds 20 + 30 = 50 to the text heights and the compact one 12 +
    // 20 = 32. Drawing uses up two spacings, 20 or 10 in all; the rest separates the entry from
    // the next.
    e.height = m_bCompact ? sum + 2 * (H / 3) + H : sum + 2 * (H / 2) + H * 3 / 2;
  }
  const OptionPlacement place =
      PlaceOptionEntries(entrySlots, m_bEqualPairs, m_bOneColumn, height());
  m_nContentHeight = place.contentHeight;

  // A pixmap of height 0 would be null and could not be painted on, hence at least 1.
  m_content = QPixmap(widthNow, std::max(1, m_nContentHeight));
  m_content.fill(ToQColor(m_crBackground));
  QPainter painter(&m_content);
  for (size_t i = 0; i < entrySlots.size(); ++i) {
    OptionEntry& e = entrySlots[i];
    if (e.height < 1) continue;
    const int left = place.rightColumn[i] ? half + gap : 0;
    const int right = place.rightColumn[i] ? widthNow : (m_bOneColumn ? widthNow : half - gap);
    const int y = place.top[i];
    // A picture number outside the strip draws nothing, but the text keeps its indent.
    if (e.picture >= 0 && e.picture < int(m_aPictures.size())) {
      painter.drawPixmap(left, y + 4, m_aPictures[size_t(e.picture)]);
    }
    const int textLeft = left + indent;
    const int textWidth = std::max(1, right - textLeft);
    int top = y;
    auto draw = [&](const QFont& f, const QColor& color, const std::string& text) {
      painter.setFont(f);
      painter.setPen(color);
      QRect drawn;
      painter.drawText(QRect(textLeft, top, textWidth, 100000), kTextFlags, ToQt(text), &drawn);
      return text.empty() ? 0 : drawn.height();
    };
    top += draw(titleFont, titleColor, e.title) + spacing;
    top += draw(descFont, descColor, e.description) + spacing;
    const int linkTop = top;
    const int linkHeight = draw(linkFont, linkColor, e.link);
    const int linkWidth = QFontMetrics(measureFont).horizontalAdvance(ToQt(e.link));
    // The link's rectangle is in content coordinates, not scrolled ones, and ends at the column's
    // edge at the latest. An empty link gets no width and no height.
    e.left = textLeft;
    e.top = linkTop;
    e.right = std::min(textLeft + linkWidth, right);
    e.bottom = linkTop + linkHeight;
  }
  painter.end();

  m_bLayout = false;
  m_nLargestScroll = std::max(0, m_nContentHeight - height());
  // Pulls the position back when the content shrank or the control grew: content 900 in a height
  // of 600 allows 300, so 400 becomes 300.
  m_nScrollPos = std::min(m_nScrollPos, m_nLargestScroll);
  const bool showBar = m_nLargestScroll > 0;
  m_pScrollBar->setRange(0, m_nLargestScroll);
  m_pScrollBar->setValue(m_nScrollPos);
  // True only when the bar has to appear or go. Its width then changes ContentWidth and with it
  // the wrapping, so everything is rendered again.
  if (showBar == m_pScrollBar->isHidden()) {
    const int barWidth = m_pScrollBar->sizeHint().width();
    m_pScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_pScrollBar->setHidden(!showBar);
    Render();  // the content width changed with the bar
  }
}

void COptionCtrl::Scroll(int code, int thumb) {
  // The limits come from Render, so a due layout has to run before the new position is worked out.
  EnsureLayout();
  const int next = ScrollOptionList(code, m_nScrollPos, m_nLargestScroll, thumb);
  if (next == m_nScrollPos) return;
  m_nScrollPos = next;
  m_pScrollBar->setValue(next);
  repaint();
}

void COptionCtrl::paintEvent(QPaintEvent*) {
  EnsureLayout();
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_crBackground));
  painter.drawPixmap(0, 0, m_content, 0, m_nScrollPos, ContentWidth(), height());
}

void COptionCtrl::resizeEvent(QResizeEvent*) {
  m_bLayout = true;
  const int barWidth = m_pScrollBar->sizeHint().width();
  // Render places the bar only when it appears or goes, so a bar that stays has to follow the new
  // size here.
  m_pScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
}

int COptionCtrl::LinkAt(const QPoint& p) const {
  // The stored rectangles ignore scrolling: a click at y = 50 with position 300 is looked up at
  // 350.
  return m_entries.HitLink(p.x(), p.y() + m_nScrollPos);
}

void COptionCtrl::mouseMoveEvent(QMouseEvent* event) {
  // The hand stays while the button is held, even when the mouse leaves the link.
  const bool hand = m_bPressed || LinkAt(event->position().toPoint()) >= 0;
  setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void COptionCtrl::mousePressEvent(QMouseEvent* event) {
  // The link rectangles are out of date while a layout is due.
  EnsureLayout();
  if (event->button() != Qt::LeftButton || LinkAt(event->position().toPoint()) < 0) return;
  setCursor(Qt::PointingHandCursor);
  m_bPressed = true;
}

void COptionCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_bPressed) return;
  m_bPressed = false;
  const int slot = LinkAt(event->position().toPoint());
  // Letting go outside every link cancels the click.
  if (slot < 0) return;
  const unsigned command = unsigned(m_entries.Slots()[size_t(slot)].command);
  QWidget* frame = window();
  // The command goes to the top-level window if that takes commands and is not this control
  // itself; otherwise the parent gets it.
  if (dynamic_cast<ui::ICommandTarget*>(frame) && frame != this) {
    ui::PostCommand(frame, command);
  } else {
    ui::PostCommandToParent(this, command);
  }
}

void COptionCtrl::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, and each notch scrolls a page: 240 gives two pages up, -120 one
  // page down.
  const int steps = event->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i) Scroll(steps > 0 ? kScrollPageUp : kScrollPageDown);
}

}  // namespace controls
