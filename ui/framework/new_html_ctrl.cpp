/*
 * Shows markup text by drawing it into an image as tall as the content and copying the visible
 * band when the viewport paints. Text changes and resizes only request a repaint or clear
 * m_bRendered; PaintView then calls Render, which runs LayoutText twice, first to measure and then
 * to draw. Each layout also replaces the link, word and selection tables that the mouse and copy
 * code reads. These tables hold content coordinates, so a mouse position needs m_nScrollPos added
 * before it is compared with them. A changed word selection is drawn by a fresh layout that keeps
 * the scroll position.
 */
#include "ui/framework/new_html_ctrl.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/new_html_markup.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/resource_menu.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

UrlOpener& Opener() {
  // A function-local static is built on the first call, so SetUrlOpener works even when it is
  // called during static initialisation elsewhere.
  static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

// One wheel accumulator for all views.
int& WheelSum() {
  // Partial wheel steps stay here between events, whichever view received them.
  static int sum = 0;
  return sum;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  if (opener) {
    Opener() = std::move(opener);
  } else {
    // An empty function restores the desktop opener, because calling an empty std::function in
    // OpenLink would throw.
    Opener() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  }
}

CNewHtmlCtrl::CNewHtmlCtrl(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_crRule(GetSchemeColor(6)),
      m_crSelBack(GetSchemeColor(51)),
      m_crSelText(GetSchemeColor(52)),
      m_bAdaptToDark(GetUiStyle(6) > 0) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Move events must arrive without a pressed button, or the cursor would not change over links.
  viewport()->setMouseTracking(true);
  // Qt skips clearing the background, which holds only as long as PaintView covers the whole
  // viewport.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  verticalScrollBar()->setSingleStep(1);
}

CNewHtmlCtrl::~CNewHtmlCtrl() = default;

void CNewHtmlCtrl::SetWindowText(const std::string& text) {
  // The same text again keeps the image and the scroll position; new text is noticed by PaintView,
  // which compares it with m_strShown.
  if (text == m_strText) return;
  m_strText = text;
  viewport()->update();
}

std::string CNewHtmlCtrl::ShownText() const {
  std::string text = m_strText;
  // NextViewToken splits at blanks and "<" only, so a line feed left in place would become part of
  // a word.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Collects the fields for one layout call. The images, picture and selection are passed as
// pointers into this view or to the borrowed picture, so the result must not be kept beyond that
// call.
ViewStyle CNewHtmlCtrl::Style() const {
  ViewStyle s;
  s.lf = m_lf;
  s.margins = m_rcMargins;
  s.crBack = m_crBack;
  s.crText = m_crText;
  s.crRed = m_crRed;
  s.crBlue = m_crBlue;
  s.crH1 = m_crH1;
  s.crRule = m_crRule;
  s.crSelBack = m_crSelBack;
  s.crSelText = m_crSelText;
  s.imageSize = m_nImageSize;
  s.images = &m_ilImages;
  s.picture = m_hPicture;
  s.selectable = m_bSelectable;
  s.selection = &m_aSelection;
  return s;
}

void CNewHtmlCtrl::LoadImages(unsigned id) {
  // The old list goes first, so a bitmap that fails to load leaves the list empty and m_nImageSize
  // unchanged.
  m_ilImages.DeleteImageList();
  CNewBitmapX bitmap;
  if (!bitmap.LoadBitmap(id)) return;
  // Depends on m_crBack, so the background colour has to be set before the images are loaded.
  if (GetUiStyle(6) > 0 && m_crBack != 0xFFFFFF) bitmap.RecolorGlyph(m_crBack);
  const QSize size = bitmap.GetSize();
  const QSize scaled = ScaleSizeForHighDpi(size.width(), size.height());
  if (scaled.width() > size.width()) bitmap.StretchTo(scaled.width(), scaled.height());
  // The images are square with the bitmap's height as their side: a 64 by 16 strip scaled by 1.5
  // becomes 96 by 24, which gives m_nImageSize 24 and room for four images.
  m_nImageSize = bitmap.GetSize().height();
  m_ilImages.Create(m_nImageSize, m_nImageSize);
  m_ilImages.AddMasked(bitmap.Image(), platform::kKeyColor);
}

void CNewHtmlCtrl::LoadThemedImages(unsigned id) {
  // Glyphs turn white on any background other than pure white. As in LoadImages, m_crBack must be
  // final by now.
  const COLORREF glyph = m_crBack == 0xFFFFFF ? GetSchemeColor(35) : 0xFFFFFF;
  LoadImageListFromBitmap(m_ilImages, id, m_crBack, glyph, ScaleForHighDpi(32));
  m_nImageSize = GetImageListImageSize(m_ilImages).height();
}

int CNewHtmlCtrl::LayoutText(QPainter* painter, const std::string& text, bool measure,
                             const QRect& rect) {
  // The layout needs a font face, so the dialog font is filled in on first use if the owner has
  // set none.
  if (m_lf.face.isEmpty()) m_lf = MakePointLogFont(90, GetDialogFontName());
  ViewLayout layout = LayoutViewText(measure ? nullptr : painter, Style(), text, rect);
  // Measuring replaces these tables just as drawing does, so they describe the most recent call,
  // with the width and text it was given.
  m_links = std::move(layout.links);
  m_aWordRects = std::move(layout.wordRects);
  m_strSelection = std::move(layout.selection);
  m_nLineHeight = layout.lineHeight;
  return layout.bottom;
}

int CNewHtmlCtrl::CalcWindowTextHeight() {
  // The scroll bar's width is taken off whether or not the bar shows, so the height still suffices
  // if it appears. The client height passed on does not affect the result.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return LayoutText(nullptr, ShownText(), true, QRect(0, 0, std::max(1, width() - bar), height()));
}

void CNewHtmlCtrl::Render() { RenderKeepingScroll(false); }

// Lays out and redraws the whole image. With `keep` the old scroll position is restored within the
// new range: position 350 with content 500 high in a client of 200 ends at 300. Without it the
// view returns to the top.
void CNewHtmlCtrl::RenderKeepingScroll(bool keep) {
  const int keptPos = m_nScrollPos;
  m_nScrollPos = 0;
  const QRect client = viewport()->rect();
  const int width = std::max(1, client.width());
  const std::string text = ShownText();
  const int bottom = LayoutText(nullptr, text, true, QRect(0, 0, width, client.height()));
  // The image is never shorter than the client area, so the copied band is always filled, and
  // never has zero height, which QImage could not allocate.
  const int contentHeight = std::max({bottom, client.height(), 1});
  m_bmpView = QImage(width, contentHeight, QImage::Format_RGB32);
  m_bmpView.fill(ToQColor(m_crBack));
  QPainter painter(&m_bmpView);
  LayoutText(&painter, text, false, QRect(0, 0, width, contentHeight));
  if (m_bLeftLine) painter.fillRect(QRect(0, 0, 1, client.height()), ToQColor(GetSchemeColor(6)));
  painter.end();
  m_bRendered = true;
  m_rcContent = QRect(0, 0, width, contentHeight);
  // Must be set before the bar is touched, because the bar's signals reach ScrollTo, which clamps
  // to this value.
  m_nScrollMax = std::max(0, contentHeight - client.height());
  m_nScrollPos = std::clamp(keep ? keptPos : 0, 0, m_nScrollMax);
  // setRange and setValue can call back through scrollContentsBy and change m_nScrollPos, so the
  // wanted position is held in a local and written back at the end.
  const int pos = m_nScrollPos;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, m_nScrollMax);
  bar->setPageStep(std::max(1, m_nLineHeight));
  bar->setValue(pos);
  m_nScrollPos = pos;
}

void CNewHtmlCtrl::PaintView(QPainter& painter) {
  if (m_bAdaptToDark) {
    // Runs once per view, so colours the owner sets after the first paint are left alone.
    m_bAdaptToDark = false;
    if (platform::Luminance(m_crBack) < 140) {
      // COLORREF holds blue in the high byte: 0xC8C8FF is red 255 with green and blue 200, a light
      // red that stays readable on a dark background.
      m_crRed = 0xC8C8FF;
      m_crBlue = 0xFFC8C8;
      m_crH1 = m_crText;
      m_bRendered = false;
    }
  }
  const std::string text = ShownText();
  // The viewport narrows when the scroll bar appears: lay out anew then.
  if (m_bmpView.width() != std::max(1, viewport()->width())) m_bRendered = false;
  // Render starts at the top again. Selection changes do not come through here, as they have
  // already redrawn the image with RenderKeepingScroll.
  if (text != m_strShown || !m_bRendered) Render();
  m_strShown = text;
  const QRect client = viewport()->rect();
  painter.fillRect(client, ToQColor(m_crBack));
  painter.drawImage(QPoint(0, 0), m_bmpView,
                    QRect(0, m_nScrollPos, client.width(), client.height()));
}

void CNewHtmlCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  PaintView(painter);
}

void CNewHtmlCtrl::resizeEvent(QResizeEvent* event) {
  // A change of height alone also needs a new image, because its height and the scroll range
  // depend on the client height.
  m_bRendered = false;
  QAbstractScrollArea::resizeEvent(event);
}

void CNewHtmlCtrl::ScrollTo(int pos) {
  pos = std::clamp(pos, 0, m_nScrollMax);
  // Also ends the recursion when the bar reports a value that this view has just set.
  if (pos == m_nScrollPos) return;
  m_nScrollPos = pos;
  QScrollBar* bar = verticalScrollBar();
  // The bar follows m_nScrollPos here, so its valueChanged must not come back in as a new scroll
  // request.
  bar->blockSignals(true);
  bar->setValue(pos);
  bar->blockSignals(false);
  viewport()->update();
}

// Nothing is shifted on screen; the bar's value becomes the new position and the viewport is
// repainted from the image.
void CNewHtmlCtrl::scrollContentsBy(int, int) { ScrollTo(verticalScrollBar()->value()); }

// Takes a point in content coordinates and returns the slot index or -1. The layout fills slots
// from the front without gaps, so the first empty one ends the search.
int CNewHtmlCtrl::HitTestLinks(QPoint textPoint) const {
  for (int i = 0; i < kViewAutoLinks; ++i) {
    const ViewLink& link = m_links[static_cast<size_t>(i)];
    if (link.kind == 0) break;
    if (link.rect.contains(textPoint)) return i;
  }
  return -1;
}

// Checks the address again at click time, since AutoLinkKind looked only at how the word starts. A
// target that fails any check is dropped silently and the opener is not called.
void CNewHtmlCtrl::OpenLink(const ViewLink& link) {
  QUrl url;
  if (link.kind == 1) {
    const std::string address = SafeWebAddress(link.target);
    if (address.empty()) return;
    url = QUrl(QString::fromStdString(address), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // The text check and QUrl may read an address differently, so the parsed result must have the
    // right scheme and a host as well.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
      return;
    }
  } else if (link.kind == 2) {
    const std::string address = SafeMailAddress(link.target);
    if (address.empty()) return;
    // Built from parts, so the URL carries the bare address and no subject or body from the
    // markup.
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromStdString(address));
    if (!url.isValid()) return;
  } else {
    return;
  }
  Opener()(url);
}

void CNewHtmlCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint() + QPoint(0, m_nScrollPos);
  if (event->button() == Qt::RightButton) {
    if (m_bSelectable) {
      m_nButtonDown = -1;
      ShowCopyMenu(event->globalPosition().toPoint());
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Cleared for each left press, so that a command from a plain click is posted with -1 and one
  // from a button area with its slot.
  m_nButtonDown = -1;
  const int hit = HitTestLinks(point);
  if (hit >= 0) {
    viewport()->setCursor(Qt::PointingHandCursor);
    const ViewLink& link = m_links[static_cast<size_t>(hit)];
    if (link.kind == 3) {
      // Set before the command is posted, for its handler to read; releasing the mouse does not
      // clear it.
      m_nButtonDown = hit;
      PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
    } else {
      OpenLink(link);
    }
    return;
  }
  if (m_bSelectable) {
    m_ptAnchor = point;
    if (!m_aSelection.empty()) {
      m_aSelection.clear();
      // The layout has to run again even to clear a selection, because it draws the highlight and
      // builds m_strSelection.
      RenderKeepingScroll(true);
      viewport()->update();
    }
    setFocus();
    return;
  }
  PostCommandToParent(this, static_cast<unsigned>(GetDlgCtrlID(this)));
}

void CNewHtmlCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint() + QPoint(0, m_nScrollPos);
  // An anchor at (0, 0), the initial value, counts as no drag started.
  if ((event->buttons() & Qt::LeftButton) && m_bSelectable &&
      (m_ptAnchor.x() > 0 || m_ptAnchor.y() > 0)) {
    // Normalised so that dragging up or left works too. The selection is a rectangle, not a run of
    // text: a narrow downward drag takes only the words it crosses on each line.
    const QRect span = QRect(m_ptAnchor, point).normalized();
    std::set<int> selection;
    for (size_t i = 0; i < m_aWordRects.size(); ++i) {
      if (m_aWordRects[i].intersects(span)) selection.insert(static_cast<int>(i));
    }
    // A layout per mouse move would be costly, so it runs only when the set of touched words
    // differs.
    if (selection != m_aSelection) {
      m_aSelection = std::move(selection);
      RenderKeepingScroll(true);
      viewport()->update();
    }
    return;
  }
  if (HitTestLinks(point) >= 0) {
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    viewport()->unsetCursor();
  }
}

void CNewHtmlCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void CNewHtmlCtrl::wheelEvent(QWheelEvent* event) {
  int& sum = WheelSum();
  sum += event->angleDelta().y();
  // A full wheel notch is 120, and finer devices send less: three events of 40 scroll one line on
  // the third. One event moves at most one line, and the sum then restarts at 0.
  if (sum >= 120) {
    ScrollTo(m_nScrollPos - m_nLineHeight);
    sum = 0;
  } else if (sum <= -120) {
    ScrollTo(m_nScrollPos + m_nLineHeight);
    sum = 0;
  }
  event->accept();
}

void CNewHtmlCtrl::keyPressEvent(QKeyEvent* event) {
  if (m_bSelectable && (event->modifiers() & Qt::ControlModifier) &&
      (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert)) {
    CopySelection();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

bool CNewHtmlCtrl::OnCommand(unsigned id) {
  if (id != kCmdCopyText) return false;
  CopySelection();
  return true;
}

void CNewHtmlCtrl::CopySelection() {
  // The string comes from the last layout, so a change to m_aSelection shows up here only after a
  // new one.
  QGuiApplication::clipboard()->setText(QString::fromStdString(m_strSelection));
}

void CNewHtmlCtrl::ShowCopyMenu(const QPoint& globalPos) {
  // popup returns at once and the command arrives later through the captured `this`, so the
  // callback depends on the view still being alive.
  QMenu* menu = CreateResourcePopupMenu(kMenuViewContext, 0, this,
                                        [this](unsigned command) { OnCommand(command); });
  if (menu) menu->popup(globalPos);
}

}  // namespace ui
