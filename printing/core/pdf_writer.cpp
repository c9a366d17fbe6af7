// PdfWriter: the page content operations.
#include "printing/core/pdf_writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/pdf_import.h"
#include "printing/core/qr_modules.h"
#include "printing/core/text_metrics.h"

namespace printing {
namespace {

// Cuts the result at 255 bytes, so it suits short operators only. Text of free length is appended
// separately, as in DrawTextLine.
std::string Format(const char* format, auto... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer,
                     n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
}

// c/256 rounded to hundredths, as an integer number of hundredths.
int Hundredths(int c) { return (c * 1000 / 256 + 5) / 10; }

// Numbers with decimals are written with a point, whatever the locale.
std::string FormatReal(const char* format, auto... args) {
  // Every comma in the result becomes a point, so the formats passed in must not contain commas of
  // their own.
  std::string out = Format(format, args...);
  for (char& c : out) {
    if (c == ',') c = '.';
  }
  return out;
}

// Makes bytes fit for a literal string between parentheses. Windows-1252 bytes above 127 pass
// unchanged.
std::string Escape(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  return out;
}

}  // namespace

std::string PdfWriter::ColorText(COLORREF color) {
  auto part = [](int c) {
    // 255 gives 996, then 1001 / 10 = 100 and the text "1.00"; 128 gives 505 / 10 = 50 and "0.50".
    const int h = Hundredths(c);
    return Format("%d.%02d", h / 100, h % 100);
  };
  return part(platform::RedOf(color)) + " " + part(platform::GreenOf(color)) + " " +
         part(platform::BlueOf(color));
}

// The reference points into m_pages or m_strPage, so it must not be kept across NewPage or
// MergePdfFile, which can move the pages.
std::string& PdfWriter::Out() {
  if (m_nSelected > 0 && m_nSelected <= static_cast<int>(m_pages.size())) {
    return m_pages[static_cast<size_t>(m_nSelected - 1)].content;
  }
  return m_strPage;
}

// Clears pages, links, images and bookmarks, but leaves the fit and ASCII85 settings as they were.
bool PdfWriter::NewDocument(int width, int height) {
  m_output.clear();
  m_pages.clear();
  m_imageFiles.clear();
  m_strPage.clear();
  m_pageLinks.clear();
  m_nSelected = 0;
  m_outlineTitles.clear();
  m_outlinePages.clear();
  m_strError.clear();
  m_nPageWidth = width;
  m_nPageHeight = height;
  m_nFont = 0;
  m_nFontSize = 10;
  m_crTextColor = 0;
  return true;
}

// The same path added twice gets two numbers and is stored twice. Number j is the image drawn as
// /Imj.
int PdfWriter::AddImage(const std::string& path) {
  m_imageFiles.push_back(path);
  return static_cast<int>(m_imageFiles.size());
}

// The face has no influence; the slot is the font number used in the page content.
bool PdfWriter::SetFont(const std::string& face, bool bold, int size) {
  return SelectFontIndex(bold ? 1 : 0, size);
}

bool PdfWriter::SelectFontIndex(int slot, int size) {
  m_nFont = slot;
  m_nFontSize = size;
  return true;
}

void PdfWriter::SetTextColor(COLORREF color) {
  // Remembered because FillBox and DrawQRCode change the same fill colour and must put it back.
  m_crTextColor = color;
  Out() += ColorText(color) + " rg\r\n";
}

void PdfWriter::SetLineColor(COLORREF color) { Out() += ColorText(color) + " RG\r\n"; }

void PdfWriter::DrawLine(int x1, int y1, int x2, int y2) {
  const int h = m_nPageHeight;
  // PDF counts y from the bottom: on a page 842 high, y = 100 becomes 742. Positions below the
  // page are held at 0.
  Out() += Format("%d %d m\r\n%d %d l\r\nS\r\n", x1, std::max(0, h - y1), x2, std::max(0, h - y2));
}

void PdfWriter::DrawBox(int left, int top, int right, int bottom) {
  // The rectangle operator takes the lower left corner and the size. Top 100 and bottom 150 on a
  // page 842 high give y = 692 and height 50.
  Out() +=
      Format("%d %d %d %d re\r\nS\r\n", left, m_nPageHeight - bottom, right - left, bottom - top);
}

void PdfWriter::DrawRoundedBox(int left, int top, int right, int bottom) {
  const int h = m_nPageHeight;
  const double x0 = left;
  const double x1 = right;
  const double y0 = h - bottom;
  const double y1 = h - top;
  // The radius is at most half of each side, so opposite corners cannot overlap: a box 6 wide gets
  // radius 3. An empty or reversed box has no positive radius and is drawn by DrawBox.
  const double r = std::min({5.0, (x1 - x0) / 2, (y1 - y0) / 2});
  if (r <= 0) {
    DrawBox(left, top, right, bottom);
    return;
  }
  // A quarter circle as one cubic Bezier curve: control points at 0.5523 r.
  const double k = r * (1 - 0.5523);
  // The outline starts on the bottom edge and runs counterclockwise; the last curve ends at the
  // starting point, so the path needs no closing operator.
  Out() += FormatReal("%.2f %.2f m\r\n", x0 + r, y0);
  Out() += FormatReal("%.2f %.2f l\r\n", x1 - r, y0);
  Out() += FormatReal("%.2f %.2f %.2f %.2f %.2f %.2f c\r\n", x1 - k, y0, x1, y0 + k, x1, y0 + r);
  Out() += FormatReal("%.2f %.2f l\r\n", x1, y1 - r);
  Out() += FormatReal("%.2f %.2f %.2f %.2f %.2f %.2f c\r\n", x1, y1 - k, x1 - k, y1, x1 - r, y1);
  Out() += FormatReal("%.2f %.2f l\r\n", x0 + r, y1);
  Out() += FormatReal("%.2f %.2f %.2f %.2f %.2f %.2f c\r\n", x0 + k, y1, x0, y1 - k, x0, y1 - r);
  Out() += FormatReal("%.2f %.2f l\r\n", x0, y0 + r);
  Out() +=
      FormatReal("%.2f %.2f %.2f %.2f %.2f %.2f c\r\nS\r\n", x0, y0 + k, x0 + k, y0, x0 + r, y0);
}

void PdfWriter::FillBox(COLORREF color, int left, int top, int right, int bottom) {
  Out() += ColorText(color) + " rg\r\n";
  Out() +=
      Format("%d %d %d %d re\r\nf\r\n", left, m_nPageHeight - bottom, right - left, bottom - top);
  // Text is painted with the fill colour too, so without this line later text would take the
  // colour of the box.
  Out() += ColorText(m_crTextColor) + " rg\r\n";
}

int PdfWriter::BytesWidth(std::string_view bytes, int size, bool bold) {
  int sum = 0;
  for (unsigned char c : bytes) sum += FontCharWidth1000(c, bold);
  // Widths are summed in thousandths of the font size and divided once, so rounding down happens
  // once for the whole text: a sum of 1556 at size 10 gives 15.
  return sum * size / 1000;
}

int PdfWriter::GetTextWidth(const std::string& text) const {
  return BytesWidth(platform::Utf8ToCp1252(text), m_nFontSize, m_nFont == 1);
}

int PdfWriter::SplitLines(std::string_view text, int width, int size,
                          std::vector<std::string>& lines, bool wrap, bool bold) {
  lines.clear();
  std::string line;
  std::string word;
  auto exceeds = [&] {
    // The space is counted even for the first word. With width 100, a line of 60, a space of 3 and
    // a word of 40 make 103, so the word starts a new line.
    return wrap && BytesWidth(line, size, bold) + BytesWidth(word, size, bold) +
                           BytesWidth(" ", size, bold) >
                       width;
  };
  auto join = [&] {
    if (!line.empty()) line += ' ';
    line += word;
  };
  // Runs one step past the end with a space in place of a character, so the last word is handled
  // like the others.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == '\r') continue;
    if (c == ' ') {
      if (exceeds()) {
        lines.push_back(line);
        line = word;
      } else {
        join();
      }
      word.clear();
    } else if (c == '\n') {
      if (exceeds()) {
        lines.push_back(line);
        lines.push_back(word);
      } else {
        join();
        // An empty line between two line feeds is kept as a blank line. A line feed at the very
        // end adds none, because the last line is stored only when it has text.
        lines.push_back(line);
      }
      line.clear();
      word.clear();
    } else {
      word += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return static_cast<int>(lines.size());
}

int PdfWriter::DrawTextBlock(const std::string& text, PrintRectT& rect, unsigned flags,
                             int linkPage) {
  const std::string bytes = platform::Utf8ToCp1252(text);
  const int h = m_nPageHeight;
  int upper = h - rect.top;
  const int lower = h - rect.bottom;
  const int s = m_nFontSize;
  const bool bold = m_nFont == 1;
  if (flags & kDtSingleLine) {
    if (flags & kDtCalcRect) {
      rect.right = rect.left + BytesWidth(bytes, s, bold);
      return s;
    }
    if (flags & kDtVCenter) {
      const int free = upper - s - lower;
      // Moves the line down by half the spare height: a rectangle 20 high at size 10 leaves 10, so
      // the text starts 5 lower.
      if (free >= 2) upper -= free / 2;
    }
    DrawTextLine(bytes, rect.left, upper - s, rect.right, flags, linkPage);
    return s;
  }
  std::vector<std::string> lines;
  int count =
      SplitLines(bytes, rect.right - rect.left, s, lines, (flags & kDtWordBreak) != 0, bold);
  // Font size plus a fifth, rounded down: 10 gives 12, and 8 gives 9.
  const int lineHeight = s + s * 200 / 1000;
  if (m_bFitText && lineHeight > 0) {
    // At least one line is drawn however low the rectangle is. A height of 30 with lines of 12
    // allows two.
    count = std::min(count, std::max(1, (upper - lower) / lineHeight));
  }
  if (flags & kDtCalcRect) {
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, BytesWidth(lines[i], s, bold));
    rect.right = rect.left + widest;
  } else {
    for (int i = 0; i < count; ++i) {
      // Passing -1 means no link, and no shortening unless m_bFitText is set. In DrawTextLine 0
      // shortens without a link, and a positive page does both.
      DrawTextLine(lines[i], rect.left, upper - s - i * lineHeight, rect.right, flags, -1);
    }
  }
  return count * lineHeight;
}

void PdfWriter::DrawTextLine(std::string text, int left, int baseline, int right, unsigned flags,
                             int linkPage) {
  const bool bold = m_nFont == 1;
  int width = BytesWidth(text, m_nFontSize, bold);
  if (m_bFitText || linkPage >= 0) {
    while (width > right - left && text.size() > 1) {
      // Each byte is one character in Windows-1252, so cutting bytes never splits one. The last
      // remaining byte stays even if it is too wide.
      text.pop_back();
      width = BytesWidth(text, m_nFontSize, bold);
    }
  }
  int x = left;
  if (flags & kDtRight) {
    // Text wider than the rectangle starts at its left edge instead of running out to the left.
    x = std::max(left, right - width);
  } else if (flags & kDtCenter) {
    x = std::max(left, left + (right - left - width) / 2);
  }
  if (linkPage > 0) {
    // The link area reaches a quarter of the font size below the baseline, to take in descending
    // letters.
    AddLink(x, baseline - m_nFontSize / 4, x + width, baseline + m_nFontSize, linkPage, {});
  }
  Out() += Format("BT\r\n/F%d %d Tf\r\n%d %d Td\r\n(", m_nFont, m_nFontSize, x, baseline);
  Out() += Escape(text);
  Out() += ") Tj\r\nET\r\n";
}

void PdfWriter::DrawImage(int image, int x, int y, int width, int height) {
  // The matrix stretches the unit square of the image to the wanted size, and q and Q keep it from
  // affecting later drawing.
  Out() += Format("q\r\n%d 0 0 %d %d %d cm\r\n/Im%d Do\r\nQ\r\n", width, height, x,
                  std::max(0, m_nPageHeight - height - y), image);
}

void PdfWriter::NewPage() {
  if (m_nSelected > 0) return;  // a finished page is being drawn on
  if (m_strPage.empty()) return;
  Page page;
  page.content = std::move(m_strPage);
  page.links = std::move(m_pageLinks);
  m_pages.push_back(std::move(page));
  m_strPage.clear();
  m_pageLinks.clear();
}

void PdfWriter::SelectPage(int page) {
  // A number outside the finished pages selects the page being built, as 0 does.
  m_nSelected = page > 0 && page <= static_cast<int>(m_pages.size()) ? page : 0;
}

void PdfWriter::AddLink(int left, int bottom, int right, int top, int page,
                        const std::string& uri) {
  Link link{left, bottom, right, top, page, uri};
  // Chooses the same page as Out, so a link stays with the content it belongs to.
  if (m_nSelected > 0) {
    m_pages[static_cast<size_t>(m_nSelected - 1)].links.push_back(std::move(link));
  } else {
    m_pageLinks.push_back(std::move(link));
  }
}

bool PdfWriter::AddWebLink(const std::string& target, int x, int y, int width, int height) {
  if (target.empty() || width <= 0 || height <= 0) return false;
  // Page 0 does no harm here: EndDocument goes by the address when there is one.
  AddLink(x, m_nPageHeight - y - height, x + width, m_nPageHeight - y, 0, target);
  return true;
}

void PdfWriter::DrawQRCode(int side, const std::string& text, int x, int y) {
  std::vector<bool> modules;
  const int n = EncodeQrModules(text, modules);
  if (n <= 0 || side <= 0) return;
  // Kept as a fraction so that the modules fill the side exactly: 21 modules on 100 points are
  // about 4.762 each.
  const double cell = static_cast<double>(side) / n;
  const double top = std::max(0, m_nPageHeight - y);
  std::string& out = Out();
  out += "0 0 0 rg\r\n";
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      if (!modules[static_cast<size_t>(row * n + column)]) continue;
      // Dark modules are collected as rectangles in one path, and a single fill after the loop
      // paints them. Row 0 is at the top.
      out += FormatReal("%.3f %.3f %.3f %.3f re\r\n", x + column * cell, top - (row + 1) * cell,
                        cell, cell);
    }
  }
  out += "f\r\n" + ColorText(m_crTextColor) + " rg\r\n";
}

bool PdfWriter::MergePdfFile(const std::string& path, int& first, int& count) {
  first = count = 0;
  // Counting comes first, so an unreadable file leaves the pages and the selection untouched.
  const int pages = platform::CountPdfPages(path, m_strError);
  if (pages <= 0) return false;
  m_nSelected = 0;
  NewPage();
  first = static_cast<int>(m_pages.size()) + 1;
  count = pages;
  for (int i = 1; i <= pages; ++i) {
    Page page;
    page.importFile = path;
    page.importPage = i;
    // Added directly, since NewPage drops pages without content. Only path and page number are
    // stored; the import happens in EndDocument, and until then SelectPage allows drawing on them.
    m_pages.push_back(std::move(page));
  }
  return true;
}

void PdfWriter::AddOutlines(const std::vector<std::string>& titles,
                            const std::vector<uint32_t>& pages) {
  m_outlineTitles = titles;
  m_outlinePages = pages;
  // Keeps both lists the same length, as EndDocument reads them by the same index. Missing pages
  // become 0 and are skipped there; surplus ones are cut.
  m_outlinePages.resize(titles.size(), 0);
}

}  // namespace printing
