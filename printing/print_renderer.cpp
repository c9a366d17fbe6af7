/*
 * Paints the items of a print document with QPainter, for the page preview and for the printer
 * alike. DrawPage fits the document into a rectangle, paints the page ground and passes the page's
 * items to DrawItem; a print job calls DrawItem directly after its own fit. DrawItem maps the
 * item's rectangle to device pixels, so FitToRect must have run before it, and leaves text, matrix
 * codes, pies and PDF pages to helpers. Items showing pages of the same external PDF share one
 * open file, kept in the document's m_pdfDoc.
 */
#include "printing/print_renderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/codepage.h"
#include "platform/colorref.h"
#include "printing/core/text_metrics.h"
#include "printing/pdf_document.h"
#include "printing/print_services.h"

namespace printing {
namespace {

// The external PDF held open while its pages are drawn one after another.
class PdfMemHandle : public PdfDocumentHandle {
 public:
  PdfMemDocument doc;
};

// The right and bottom edges are exclusive: left 0 and right 10 fill the pixels 0 to 9.
QRect FillRect(const PrintRectT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
// A one-pixel outline drawn by QPainter::drawRect over this rectangle covers
// the pixels left..right-1 and top..bottom-1, as the outlines of the layout
// rectangles expect.
QRect OutlineRect(const PrintRectT& r) {
  // The one-pixel pen adds a pixel to the width: a rectangle from 0 to 10 becomes 9 wide and is
  // drawn over the pixels 0 to 9. Empty rectangles are held at 0.
  return QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

// Right wins over centre when both bits are set. Vertical centring and bottom alignment count only
// for single-line text; everything else starts at the top.
Qt::Alignment AlignmentOf(unsigned format) {
  Qt::Alignment align = Qt::AlignLeft;
  if (format & kDtCenter) align = Qt::AlignHCenter;
  if (format & kDtRight) align = Qt::AlignRight;
  if ((format & kDtSingleLine) && (format & kDtVCenter)) return align | Qt::AlignVCenter;
  if ((format & kDtSingleLine) && (format & kDtBottom)) return align | Qt::AlignBottom;
  return align | Qt::AlignTop;
}

// Every text of the PDF is set in Helvetica, whatever face the item names;
// fontconfig gives its metric twin (Liberation Sans). The preview and the
// printer draw that font too, so they show what the PDF holds.
constexpr char kPrintedFace[] = "Helvetica";

// Width in device units of one line of `text` as the PDF sets it: the
// Helvetica advance widths at the item's size, mapped by the document.
double PrintedWidth(const CPrintDocument& doc, const CPrintItem& item, std::string_view text) {
  // Advance widths are thousandths of the font size, and 254/72 turns points into tenths of a
  // millimetre. Advances of 500 at size 12 give 6 points, about 21.2 tenths, which m_dScale maps
  // to device units.
  return FontTextWidth1000(text, item.m_bBold != 0) * item.m_nSize / 1000.0 * 254.0 / 72.0 *
         doc.m_dScale;
}

// `text` without its last code point.
void DropLastCodePoint(std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx. They go first, then the lead byte, so no
  // broken character is left at the end.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
    text.pop_back();
  }
  if (!text.empty()) text.pop_back();
}

// One line where the PDF sets it: whole from the rectangle's left edge
// when it is wider than the rectangle (centred and right-aligned text never
// starts left of it), cut at the end only while the document fits its
// lines, and as wide as the PDF's advance widths make it, however the
// screen font at this small size rounds its own.
void DrawPrintedLine(CPrintDocument& doc, QPainter& painter, const CPrintItem& item,
                     const QRect& box, int verticalFlags) {
  std::string line = item.m_strText;
  double width = PrintedWidth(doc, item, line);
  char32_t first = 0;
  // The decode test holds only while something follows the first code point, so cutting always
  // leaves at least one character.
  while (doc.m_bClipLines && width > box.width() &&
         platform::DecodeUtf8At(line, 0, first) < line.size()) {
    DropLastCodePoint(line);
    width = PrintedWidth(doc, item, line);
  }
  double x = box.left();
  if (item.m_nFormat & kDtRight) {
    // In a box 100 wide at 20, a line of 60 starts at 60 when right-aligned and at 40 when
    // centred. A line of 130 would start at -10 and is held at 20.
    x = std::max<double>(box.left(), box.left() + box.width() - width);
  } else if (item.m_nFormat & kDtCenter) {
    x = std::max<double>(box.left(), box.left() + (box.width() - width) / 2);
  }
  const QString text = QString::fromStdString(line);
  const double natural = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
  painter.translate(x, 0);
  // Stretches or squeezes the line to the PDF's width: 50 natural and 55 wanted give a factor of
  // 1.1. As the origin was moved to x first, the start of the line stays put. The caller's restore
  // undoes both changes.
  if (natural > 0 && width > 0) painter.scale(width / natural, 1);
  painter.drawText(QRectF(0, box.top(), natural, box.height()),
                   verticalFlags | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void DrawText(CPrintDocument& doc, QPainter& painter, const CPrintItem& item, const PrintRectT& r) {
  QFont font(QString::fromLatin1(kPrintedFace));
  // Points become device pixels as in PrintedWidth: 12 points at scale 1 give 42. At least 1 is
  // used because Qt does not accept a pixel size of 0.
  font.setPixelSize(
      std::max(1, std::abs(static_cast<int>(item.m_nSize * -254.0 / 72 * doc.m_dScale))));
  font.setWeight(item.m_bBold ? QFont::Bold : QFont::Normal);
  font.setUnderline(item.m_nLineStyle == 1);
  font.setStrikeOut(item.m_nLineStyle == 3);
  font.setStyleHint(QFont::SansSerif);
  painter.setFont(font);
  painter.setPen(ToQColor(item.m_crColor));
  painter.setBackgroundMode(Qt::TransparentMode);

  const QString text = QString::fromStdString(item.m_strText);
  const int align = static_cast<int>(AlignmentOf(item.m_nFormat));
  // Single line wins over word wrap when both are set; with neither, lines break only where the
  // text itself does.
  const int flags = align | ((item.m_nFormat & kDtSingleLine)  ? Qt::TextSingleLine
                             : (item.m_nFormat & kDtWordBreak) ? Qt::TextWordWrap
                                                               : 0);
  painter.save();
  QRect box = FillRect(r);
  if (item.m_nRotation != 0) {
    painter.translate(box.topLeft());
    // QPainter turns clockwise for positive angles, so the minus makes m_nRotation count
    // counter-clockwise. The turn is around the top left corner, which is why the box then moves
    // to the origin.
    painter.rotate(-item.m_nRotation);
    box.moveTo(0, 0);
    painter.drawText(box, flags | Qt::TextDontClip, text);
  } else if (item.m_nFormat & kDtSingleLine) {
    DrawPrintedLine(doc, painter, item, box, align & Qt::AlignVertical_Mask);
  } else {
    // Text of several lines is cut at its rectangle, unlike the rotated and single-line cases.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, text);
  }
  painter.restore();
}

void DrawMatrixCode(QPainter& painter, const CPrintItem& item, const PrintRectT& r) {
  // The first entry is the number of cells per side; the entries after it are the indexes of the
  // coloured cells, counted row by row.
  if (item.m_cells.empty() || item.m_cells[0] < 1) return;
  const int n = item.m_cells[0];
  // Limits the bitmap, whose side is 10 pixels per cell.
  if (n > 2000) return;
  QImage bitmap(10 * n, 10 * n, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter cells(&bitmap);
  const QColor color = ToQColor(item.m_crColor);
  for (size_t k = 1; k < item.m_cells.size(); ++k) {
    const int i = item.m_cells[k];
    // Indexes outside the grid are skipped. With n = 21, index 45 is column 3 of row 2 and is
    // painted at (30, 20).
    if (i < 0 || i >= n * n) continue;
    cells.fillRect((i % n) * 10, (i / n) * 10, 10, 10, color);
  }
  cells.end();
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(FillRect(r), bitmap);
  painter.restore();
}

// Angle of `p` around the centre of `r` in 1/16 degree, counter-clockwise
// from three o'clock.
int AngleOf(const PrintRectT& r, const PrintPoint& p) {
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  // Device y grows downwards, so cy - p.y turns it round. A point straight above the centre has 90
  // degrees and gives 1440.
  return static_cast<int>(std::lround(qRadiansToDegrees(std::atan2(cy - p.y, p.x - cx)) * 16));
}

void DrawPie(CPrintDocument& doc, QPainter& painter, const CPrintItem& item, const PrintRectT& r) {
  painter.save();
  painter.setPen(QPen(ToQColor(platform::ShiftColorBrightness(item.m_crColor, -50)), 1));
  painter.setBrush(ToQColor(item.m_crColor));
  // The sweep starts at m_pt2 and ends at m_pt1; exchanging them would draw the rest of the circle
  // instead.
  const PrintPoint start = doc.MapPoint(item.m_pt2.x, item.m_pt2.y);
  const PrintPoint end = doc.MapPoint(item.m_pt1.x, item.m_pt1.y);
  const int from = AngleOf(r, start);
  // Made positive by full turns so that the pie runs counter-clockwise: from 1440 to 0 the span is
  // -1440 + 5760 = 4320. Equal angles give the full circle.
  int span = AngleOf(r, end) - from;
  while (span <= 0) span += 360 * 16;
  painter.drawPie(OutlineRect(r), from, span);
  painter.restore();
}

void DrawPdfPage(CPrintDocument& doc, QPainter& painter, const CPrintItem& item,
                 const PrintRectT& r) {
  if (item.m_strFile.empty()) return;
  auto* handle = dynamic_cast<PdfMemHandle*>(doc.m_pdfDoc.get());
  // An open file is used again for the same path, which saves loading it for each page; for
  // another path the old one is dropped first.
  if (!handle || handle->path != item.m_strFile) {
    doc.m_pdfDoc.reset();
    auto opened = std::make_unique<PdfMemHandle>();
    opened->path = item.m_strFile;
    // On failure nothing is stored and the captions are not drawn either; the next item tries to
    // load again.
    if (!opened->doc.Load(item.m_strFile)) return;
    handle = opened.get();
    doc.m_pdfDoc = std::move(opened);
  }
  const int count = handle->doc.GetPageCount();
  double pw = 0;
  double ph = 0;
  handle->doc.GetPageSizeF(pw, ph, 1);
  int w = r.Width();
  int h = r.Height();
  if (pw > 0 && ph > 0 && w > 0 && h > 0) {
    // The side with the larger ratio limits the size. A page of 595 x 842 in 300 x 300 keeps the
    // height of 300 and becomes 211 wide, which gives 25 dpi below.
    if (pw / w >= ph / h) {
      h = static_cast<int>(ph / (pw / w));
    } else {
      w = static_cast<int>(pw / (ph / h));
    }
    const int dpi = std::max(1, static_cast<int>(w * 72 / pw));
    if (item.m_nPage >= 1 && item.m_nPage <= count && w > 0 && h > 0) {
      QImage bitmap(w, h, QImage::Format_RGB32);
      // The area stays white when the page cannot be rendered or its image is smaller than the
      // bitmap.
      bitmap.fill(Qt::white);
      const QImage rendered = handle->doc.RenderPageImage(item.m_nPage, dpi, w, h);
      if (!rendered.isNull()) {
        QPainter into(&bitmap);
        into.drawImage(0, 0, rendered);
      }
      painter.drawImage(QPoint(r.left, r.top), bitmap);
    }
  }
  // After the last page the file is no longer needed; before that it stays open for the next item.
  if (item.m_nPage >= count) doc.m_pdfDoc.reset();
  for (const CPrintItem& caption : MakeCaptionItems(doc, item)) DrawItem(doc, painter, caption);
}

}  // namespace

QColor ToQColor(COLORREF color) {
  return QColor(platform::RedOf(color), platform::GreenOf(color), platform::BlueOf(color));
}

void DrawItem(CPrintDocument& doc, QPainter& painter, const CPrintItem& item) {
  painter.save();
  // Items in the screen-only colour get the guide colour for this pen; cases that set their own
  // pen or brush do not use it.
  const COLORREF penColor =
      item.m_crColor == kScreenOnlyColor ? kGuidePreviewColor : item.m_crColor;
  // On screen lines are one pixel wide whatever the item says. In print at least 1 is used, since
  // Qt takes width 0 as a hairline.
  const int penWidth = doc.m_bPrinting ? std::max(1, item.m_nPenWidth) : 1;
  QPen pen(ToQColor(penColor), penWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  const PrintRectT r = doc.MapRect(item.m_rect);
  switch (item.m_nKind) {
    case kItemLine:
      painter.drawLine(r.left, r.top, r.right, r.bottom);
      break;
    case kItemFrame:
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(OutlineRect(r));
      break;
    case kItemFill:
      painter.fillRect(FillRect(r), ToQColor(item.m_crColor));
      break;
    case kItemFramedFill:
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::white);
      painter.drawRect(OutlineRect(r));
      // The fill is inset by one pixel to keep the black outline visible: for 0 to 10 the outline
      // lies on 0 and 9 and the fill covers 1 to 8.
      painter.fillRect(FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}),
                       ToQColor(item.m_crColor));
      break;
    case kItemText:
      DrawText(doc, painter, item, r);
      break;
    case kItemPicture:
      if (item.m_nPictureId > 0) {
        const QImage image = ToQImage(doc.FindPicture(item.m_nPictureId).m_image);
        if (!image.isNull()) {
          painter.setRenderHint(QPainter::SmoothPixmapTransform);
          painter.drawImage(FillRect(r), image);
        }
      }
      break;
    case kItemPdfPage:
      DrawPdfPage(doc, painter, item, r);
      break;
    case kItemEllipse:
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(OutlineRect(r));
      break;
    case kItemFilledEllipse:
      painter.setPen(Qt::NoPen);
      painter.setBrush(ToQColor(item.m_crColor));
      painter.drawEllipse(OutlineRect(r));
      break;
    case kItemMatrixCode:
      DrawMatrixCode(painter, item, r);
      break;
    case kItemPie:
      DrawPie(doc, painter, item, r);
      break;
    case kItemRoundFrame:
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(OutlineRect(r), 5, 5);
      break;
    default:
      break;
  }
  painter.restore();
}

bool DrawPage(CPrintDocument& doc, QPainter& painter, int page, int flags, const QRect& rect) {
  // Passes exclusive edges; QRect::right() and bottom() would be one pixel less.
  doc.FitToRect(flags, rect.left(), rect.top(), rect.left() + rect.width(),
                rect.top() + rect.height());
  painter.save();
  const QRect output(doc.m_rcOutput.left, doc.m_rcOutput.top, doc.m_rcOutput.Width(),
                     doc.m_rcOutput.Height());
  const QRect outline = OutlineRect(doc.m_rcOutput);
  painter.setPen(QPen(ToQColor(doc.m_crBorder), 1));
  painter.setBrush(ToQColor(doc.m_crBackground));
  painter.drawRect(outline);
  painter.setClipRect(output, Qt::IntersectClip);

  const int first = doc.GetFirstItemOfPage(page);
  // The page ends where the next one begins, so an empty page has equal limits and the loop does
  // not run.
  const int end = doc.GetFirstItemOfPage(page + 1);
  auto it = doc.Items().begin();
  // Capped at the item count, because advancing past the end of the list is not allowed.
  std::advance(it, std::min<size_t>(static_cast<size_t>(first), doc.Items().size()));
  for (int i = first; i < end && it != doc.Items().end(); ++i, ++it) {
    // The visibility is tested here because DrawItem itself does not look at it.
    if ((*it)->m_nVisibility == kVisiblePrinterOnly) continue;
    DrawItem(doc, painter, **it);
  }
  doc.m_pdfDoc.reset();
  painter.setPen(QPen(ToQColor(doc.m_crBorder), 1));
  painter.setBrush(Qt::NoBrush);
  // Drawn a second time because items reaching to the edge may have covered the first outline.
  painter.drawRect(outline);
  painter.restore();
  return true;
}

}  // namespace printing
