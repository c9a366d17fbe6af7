// PdfWriter: the page content operations.
#include "printing/core/pdf_writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "printing/core/text_metrics.h"

namespace printing {
namespace {

std::string Format(const char* format, auto... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer,
                     n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
}

// c/256 rounded to hundredths, as an integer number of hundredths.
int Hundredths(int c) { return (c * 1000 / 256 + 5) / 10; }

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
    const int h = Hundredths(c);
    return Format("%d.%02d", h / 100, h % 100);
  };
  return part(platform::RedOf(color)) + " " + part(platform::GreenOf(color)) + " " +
         part(platform::BlueOf(color));
}

bool PdfWriter::NewDocument(int width, int height) {
  m_output.clear();
  m_pages.clear();
  m_imageFiles.clear();
  m_strPage.clear();
  m_nPageWidth = width;
  m_nPageHeight = height;
  m_nFont = 0;
  m_nFontSize = 10;
  m_crTextColor = 0;
  return true;
}

int PdfWriter::AddImage(const std::string& path) {
  m_imageFiles.push_back(path);
  return static_cast<int>(m_imageFiles.size());
}

bool PdfWriter::SetFont(const std::string& face, bool bold, int size) {
  return SelectFontIndex(bold ? 1 : 0, size);
}

bool PdfWriter::SelectFontIndex(int slot, int size) {
  m_nFont = slot;
  m_nFontSize = size;
  return true;
}

void PdfWriter::SetTextColor(COLORREF color) {
  m_crTextColor = color;
  m_strPage += ColorText(color) + " rg\r\n";
}

void PdfWriter::SetLineColor(COLORREF color) { m_strPage += ColorText(color) + " RG\r\n"; }

void PdfWriter::DrawLine(int x1, int y1, int x2, int y2) {
  const int h = m_nPageHeight;
  m_strPage +=
      Format("%d %d m\r\n%d %d l\r\nS\r\n", x1, std::max(0, h - y1), x2, std::max(0, h - y2));
}

void PdfWriter::DrawBox(int left, int top, int right, int bottom) {
  m_strPage +=
      Format("%d %d %d %d re\r\nS\r\n", left, m_nPageHeight - bottom, right - left, bottom - top);
}

void PdfWriter::DrawRoundedBox(int left, int top, int right, int bottom) {
  DrawBox(left, top, right, bottom);
}

void PdfWriter::FillBox(COLORREF color, int left, int top, int right, int bottom) {
  m_strPage += ColorText(color) + " rg\r\n";
  m_strPage +=
      Format("%d %d %d %d re\r\nf\r\n", left, m_nPageHeight - bottom, right - left, bottom - top);
  m_strPage += ColorText(m_crTextColor) + " rg\r\n";
}

int PdfWriter::BytesWidth(std::string_view bytes, int size) {
  int sum = 0;
  for (unsigned char c : bytes) sum += CharWidth1000(c);
  return sum * size / 1000;
}

int PdfWriter::GetTextWidth(const std::string& text) const {
  return BytesWidth(platform::Utf8ToCp1252(text), m_nFontSize);
}

int PdfWriter::SplitLines(std::string_view text, int width, int size,
                          std::vector<std::string>& lines, bool wrap) {
  lines.clear();
  std::string line;
  std::string word;
  auto exceeds = [&] {
    return wrap && BytesWidth(line, size) + BytesWidth(word, size) + BytesWidth(" ", size) > width;
  };
  auto join = [&] {
    if (!line.empty()) line += ' ';
    line += word;
  };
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
  if (flags & kDtSingleLine) {
    if (flags & kDtCalcRect) {
      rect.right = rect.left + BytesWidth(bytes, s);
      return s;
    }
    if (flags & kDtVCenter) {
      const int free = upper - s - lower;
      if (free >= 2) upper -= free / 2;
    }
    DrawTextLine(bytes, rect.left, upper - s, rect.right, flags, linkPage);
    return s;
  }
  std::vector<std::string> lines;
  int count = SplitLines(bytes, rect.right - rect.left, s, lines, (flags & kDtWordBreak) != 0);
  const int lineHeight = s + s * 200 / 1000;
  if (m_bFitText && lineHeight > 0) {
    count = std::min(count, std::max(1, (upper - lower) / lineHeight));
  }
  if (flags & kDtCalcRect) {
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, BytesWidth(lines[i], s));
    rect.right = rect.left + widest;
  } else {
    for (int i = 0; i < count; ++i) {
      DrawTextLine(lines[i], rect.left, upper - s - i * lineHeight, rect.right, flags, -1);
    }
  }
  return count * lineHeight;
}

void PdfWriter::DrawTextLine(std::string text, int left, int baseline, int right, unsigned flags,
                             int linkPage) {
  int width = BytesWidth(text, m_nFontSize);
  if (m_bFitText || linkPage >= 0) {
    while (width > right - left && text.size() > 1) {
      text.pop_back();
      width = BytesWidth(text, m_nFontSize);
    }
  }
  int x = left;
  if (flags & kDtRight) {
    x = std::max(left, right - width);
  } else if (flags & kDtCenter) {
    x = std::max(left, left + (right - left - width) / 2);
  }
  m_strPage += Format("BT\r\n/F%d %d Tf\r\n%d %d Td\r\n(", m_nFont, m_nFontSize, x, baseline);
  m_strPage += Escape(text);
  m_strPage += ") Tj\r\nET\r\n";
}

void PdfWriter::DrawImage(int image, int x, int y, int width, int height) {
  m_strPage += Format("q\r\n%d 0 0 %d %d %d cm\r\n/Im%d Do\r\nQ\r\n", width, height, x,
                      std::max(0, m_nPageHeight - height - y), image);
}

void PdfWriter::NewPage() {
  if (m_strPage.empty()) return;
  m_pages.push_back(std::move(m_strPage));
  m_strPage.clear();
}

}  // namespace printing
