/*
 * Keeps a printout as one flat list of items in drawing order, in which page-break items separate
 * the pages, so page counts and page starts are found by walking the list. The add methods copy
 * the document's current font, colours or visibility into a new item as needed, which means a
 * later change of settings affects only later items. Pictures sit in a second list and are
 * referred to by id. FitToRect must run before MapPoint and MapRect, because they use the scale
 * and output rectangle it stores. The PDF reader and image loader are installed once and shared by
 * all documents.
 */
#include "printing/core/print_document.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "printing/core/text_metrics.h"

namespace printing {
namespace {

// A function-local static is built at first use, so a reader can be installed even during static
// initialisation.
PdfInfoReader& InfoReader() {
  static PdfInfoReader reader;
  return reader;
}

ImageLoader& Loader() {
  static ImageLoader loader;
  return loader;
}

// Program-wide picture counter: ids start at 1, so 0 never names a picture.
int g_nextPictureId = 1;

bool FileExists(const std::string& path) {
  std::error_code ec;
  // With the error_code overload a failed lookup counts as "no file" instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

}  // namespace

void SetPdfInfoReader(PdfInfoReader reader) { InfoReader() = std::move(reader); }

bool ReadPdfInfo(const std::string& path, int& pageCount, double& width, double& height) {
  // Calling an empty std::function would throw, so a missing reader is answered with false.
  if (!InfoReader()) return false;
  return InfoReader()(path, pageCount, width, height);
}

void SetImageLoader(ImageLoader loader) { Loader() = std::move(loader); }

bool LoadImageFile(const std::string& path, PrintImage& image) {
  if (!Loader()) return false;
  return Loader()(path, image);
}

CPrintDocument::CPrintDocument() { Clear(); }

CPrintDocument::~CPrintDocument() = default;

// References obtained from NewItem or ItemAt dangle after this. Picture ids keep counting, so an
// id from before the call finds the spare picture, not a newer one.
void CPrintDocument::Clear() {
  m_items.clear();
  m_pictures.clear();
  m_rcPage = {0, 0, 2100, 2970};
  m_dScale = 1.0;
  m_rcOutput = {};
  m_crText = 0;
  m_crLine = 0;
  m_nLineWidth = 1;
  m_crBorder = 0;
  m_crBackground = 0xFFFFFF;
  m_bClipLines = 0;
  m_bPageRange = 0;
  m_bPrinting = 0;
  m_strFont = "Arial";
  m_bookmarkTitles.clear();
  m_bookmarkPages.clear();
  m_nVisibility = kVisibleEverywhere;
}

// The list owns each item through a pointer, so the returned reference survives further additions
// until Clear. If the allocation fails, the caller fills the spare item instead, which is not in
// the list and is therefore never drawn.
CPrintItem& CPrintDocument::NewItem() {
  std::unique_ptr<CPrintItem> item(new (std::nothrow) CPrintItem());
  if (!item) {
    m_spareItem = CPrintItem();
    return m_spareItem;
  }
  m_items.push_back(std::move(item));
  return *m_items.back();
}

void CPrintDocument::AddText(const std::string& text, const PrintRectT& rect, unsigned format,
                             int size, int bold) {
  if (text.empty()) return;
  CPrintItem& item = NewItem();
  item.m_nKind = kItemText;
  // "a\r\nb" is stored as "a\nb", which leaves "\n" as the line separator.
  item.m_strText = WithoutCarriageReturns(text);
  item.m_rect = rect;
  item.m_nFormat = format;
  item.m_nSize = size;
  item.m_bBold = bold;
  item.m_nLineStyle = 0;
  item.m_nRotation = 0;
  item.m_strFont = m_strFont;
  item.m_crColor = m_crText;
  item.m_nLinkPage = -1;
  item.m_nVisibility = m_nVisibility;
}

// The spare returned on a failed allocation has id 0, so AddPicture then reports 0, the same
// answer as for a missing file.
CPrintPicture& CPrintDocument::NewPicture() {
  std::unique_ptr<CPrintPicture> picture(new (std::nothrow) CPrintPicture());
  if (!picture) {
    m_sparePicture = CPrintPicture();
    return m_sparePicture;
  }
  picture->m_nId = g_nextPictureId++;
  m_pictures.push_back(std::move(picture));
  return *m_pictures.back();
}

int CPrintDocument::AddPicture(const std::string& path) {
  // Checked before the search, so a path registered earlier also yields 0 once its file is gone.
  if (!FileExists(path)) return 0;
  for (const auto& picture : m_pictures) {
    if (picture->m_strPath == path) return picture->m_nId;
  }
  CPrintPicture& picture = NewPicture();
  picture.m_strPath = path;
  LoadImageFile(path, picture.m_image);
  return picture.m_nId;
}

CPrintPicture& CPrintDocument::FindPicture(int id) {
  for (const auto& picture : m_pictures) {
    if (picture->m_nId == id) return *picture;
  }
  // Reset on each miss, so nothing written into the spare by an earlier caller shows up. The next
  // miss overwrites it again, so don't keep the reference.
  m_sparePicture = CPrintPicture();
  return m_sparePicture;
}

void CPrintDocument::AddPictureItem(int pictureId, const PrintRectT& rect) {
  CPrintItem& item = NewItem();
  item.m_nKind = kItemPicture;
  item.m_nPictureId = pictureId;
  item.m_rect = rect;
  item.m_dwRop = kRopSrcCopy;
  item.m_strLink.clear();
  item.m_nVisibility = m_nVisibility;
}

bool CPrintDocument::AppendPdfFile(const std::string& path, const std::string& caption,
                                   int captionSize) {
  if (!FileExists(path)) return false;
  int count = 0;
  double pw = 0;
  double ph = 0;
  // The last check that can fail comes before the first NewItem, which is what leaves the document
  // unchanged on false.
  if (!ReadPdfInfo(path, count, pw, ph) || count <= 0 || pw <= 0 || ph <= 0) return false;

  // A break already at the end serves the first PDF page; a second one would leave a blank page
  // between. It is read before the loop starts appending.
  const bool endsWithBreak = !m_items.empty() && m_items.back()->m_nKind == kItemPageBreak;
  // The lower limit of 1 keeps the divisions below defined for an empty page rectangle.
  const int pageW = std::max(1, m_rcPage.Width());
  const int pageH = std::max(1, m_rcPage.Height());
  int w = pageW;
  int h = pageH;
  // The larger ratio is the side that fills the page. A PDF page of 842 x 595 on 2100 x 2970 gives
  // 0.401 against 0.200, so the width stays 2100, the height becomes 1483 and the top margin (2970
  // - 1483) / 2 = 743.
  if (pw / pageW >= ph / pageH) {
    h = static_cast<int>(ph / (pw / pageW));
  } else {
    w = static_cast<int>(pw / (ph / pageH));
  }
  PrintRectT fitted;
  fitted.left = m_rcPage.left + std::max(0, (pageW - w) / 2);
  fitted.top = m_rcPage.top + std::max(0, (pageH - h) / 2);
  fitted.right = std::min(m_rcPage.right, fitted.left + w);
  fitted.bottom = std::min(m_rcPage.bottom, fitted.top + h);

  for (int k = 1; k <= count; ++k) {
    if (k > 1 || !endsWithBreak) NewItem().m_nKind = kItemPageBreak;
    CPrintItem& item = NewItem();
    item.m_nKind = kItemPdfPage;
    item.m_strFile = path;
    item.m_nPage = k;
    item.m_rect = fitted;
    item.m_strText = caption;
    item.m_nSize = captionSize;
    item.m_strFont = m_strFont;
    // Line colour and width are stored for the caption's outline, which MakeCaptionItems builds
    // from them.
    item.m_crColor = m_crLine;
    item.m_nPenWidth = m_nLineWidth;
  }
  return true;
}

int CPrintDocument::GetPageCount() const {
  int breaks = 0;
  for (const auto& item : m_items) breaks += item->m_nKind == kItemPageBreak;
  return breaks + 1;
}

int CPrintDocument::GetFirstItemOfPage(int page) const {
  if (page < 1) return 0;
  int index = 0;
  int breaks = 0;
  for (const auto& item : m_items) {
    ++index;
    // The index was already advanced past the break, so it names the item after it: for text,
    // break, text, page 1 starts at 2.
    if (item->m_nKind == kItemPageBreak && ++breaks == page) return index;
  }
  return static_cast<int>(m_items.size());
}

PrintSize CPrintDocument::GetPageSize() const { return {m_rcPage.Width(), m_rcPage.Height()}; }

PrintSize CPrintDocument::GetAverageCharWidth(int size) const {
  PrintSize extent =
      MeasureTextExtent(m_strFont, size, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  extent.cx /= 36;
  return extent;
}

const CPrintItem* CPrintDocument::ItemAt(int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
  auto it = m_items.begin();
  // Walks the list from its start, so the cost grows with the index; use Items() to visit all
  // items.
  std::advance(it, index);
  return it->get();
}

// At most one direction has room to spare, and only the flags for that direction count; bottom and
// right win over centring. Fitting 2100 x 2970 into 1050 x 2000 gives scale 0.5 and height 1485,
// so the top moves down by 257 when centred and by 515 at the bottom.
void CPrintDocument::FitToRect(int flags, int left, int top, int right, int bottom) {
  const double pageW = std::max(1, m_rcPage.Width());
  const double pageH = std::max(1, m_rcPage.Height());
  const double sx = (right - left) / pageW;
  const double sy = (bottom - top) / pageH;
  m_dScale = std::min(sx, sy);
  if (sy > sx) {
    const int h = static_cast<int>(pageH * m_dScale);
    if (flags & kFitBottom) {
      top = bottom - h;
    } else if (flags & kFitCenterV) {
      top += (bottom - top - h) / 2;
    }
    m_rcOutput = {left, top, right, top + h};
  } else if (sx > sy) {
    const int w = static_cast<int>(pageW * m_dScale);
    if (flags & kFitRight) {
      left = right - w;
    } else if (flags & kFitCenterH) {
      left += (right - w - left) / 2;
    }
    m_rcOutput = {left, top, left + w, bottom};
  } else {
    m_rcOutput = {left, top, right, bottom};
  }
}

PrintPoint CPrintDocument::MapPoint(int x, int y) const {
  return {m_rcOutput.left + static_cast<int>(x * m_dScale),
          m_rcOutput.top + static_cast<int>(y * m_dScale)};
}

PrintRectT CPrintDocument::MapRect(const PrintRectT& rect) const {
  const PrintPoint topLeft = MapPoint(rect.left, rect.top);
  return {topLeft.x, topLeft.y, static_cast<int>(rect.right * m_dScale + m_rcOutput.left),
          static_cast<int>(rect.bottom * m_dScale + m_rcOutput.top)};
}

std::vector<CPrintItem> MakeCaptionItems(const CPrintDocument& doc, const CPrintItem& pdfPage) {
  std::vector<CPrintItem> items;
  if (pdfPage.m_strText.empty()) return items;
  const int size = pdfPage.m_nSize;
  const int tw = MeasureTextExtent(doc.m_strFont, size, false, pdfPage.m_strText).cx;
  // Line height is the size plus a fifth, rounded down to whole points, then converted to tenths
  // of a millimetre: size 10 gives 12 points and 42 units.
  const int lh = static_cast<int>((size + size * 200 / 1000) * 3.5278);
  const PrintRectT& page = doc.m_rcPage;
  // The box is 50 units larger than the text each way and ends 100 from the page's right edge. A
  // text 300 wide on a 2100 page spans 1650 to 2000.
  const PrintRectT box{page.right - tw - 150, page.top + 100, page.right - 100,
                       page.top + 150 + lh};

  CPrintItem fill;
  fill.m_nKind = kItemFill;
  fill.m_rect = box;
  fill.m_crColor = 0xFFFFFF;
  CPrintItem frame;
  frame.m_nKind = kItemFrame;
  frame.m_rect = box;
  frame.m_crColor = pdfPage.m_crColor;
  frame.m_nPenWidth = pdfPage.m_nPenWidth;
  CPrintItem text;
  text.m_nKind = kItemText;
  text.m_rect = box;
  text.m_strText = pdfPage.m_strText;
  text.m_strFont = pdfPage.m_strFont;
  text.m_nSize = size;
  text.m_crColor = 0x141414;
  text.m_nFormat = kDtCenter | kDtVCenter | kDtSingleLine;
  // The order is the drawing order: the fill must come first or it would cover the outline and the
  // text.
  items.push_back(std::move(fill));
  items.push_back(std::move(frame));
  items.push_back(std::move(text));
  return items;
}

}  // namespace printing
