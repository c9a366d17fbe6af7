/*
 * Turns the manual's marked-up text into blocks and sets them on the pages of a print document.
 * LayoutManual parses once and then runs the same layout twice: a dry run that only finds the page
 * of each chapter, and a second that adds the text and fills the table of contents from the first.
 * The numbers hold only while both runs break pages alike, so nothing that moves the height or the
 * page may depend on whether output is on.
 */
#include "printing/core/manual_layout.h"

#include <sstream>
#include <vector>

#include "printing/core/print_document.h"
#include "printing/core/text_metrics.h"

namespace printing {
namespace {

// Page geometry in 0.1 mm: A4 with 20 mm margins.
constexpr int kLeft = 200;
constexpr int kTop = 200;
// Right and bottom are edge positions, not sizes: 2100 - 200 = 1900 and 2970 - 200 = 2770.
constexpr int kRight = 1900;
constexpr int kBottom = 2770;
constexpr int kBodySize = 10;
constexpr int kBulletIndent = 50;
// A COLORREF holds blue, green and red from high to low: here red 0x1E, green 0x4B, blue 0x6E.
constexpr COLORREF kHeadingColor = 0x6E4B1E;  // dark blue
constexpr COLORREF kTextColor = 0x202020;

enum class BlockKind { kTitle, kChapter, kSection, kParagraph, kItem };

struct Block {
  BlockKind kind;
  std::string text;
};

std::vector<Block> ParseBlocks(const std::string& source) {
  std::vector<Block> blocks;
  std::istringstream in(source);
  std::string line;
  bool inParagraph = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto starts = [&](const char* prefix) { return line.rfind(prefix, 0) == 0; };
    // A line of spaces ends a paragraph like an empty one. Testing this first means the joining
    // branch below finds a character other than a space, so its substr gets a valid position.
    if (line.find_first_not_of(' ') == std::string::npos) {
      inParagraph = false;
    } else if (starts("% ")) {
      blocks.push_back({BlockKind::kTitle, line.substr(2)});
      inParagraph = false;
    } else if (starts("## ")) {
      blocks.push_back({BlockKind::kSection, line.substr(3)});
      inParagraph = false;
    } else if (starts("# ")) {
      blocks.push_back({BlockKind::kChapter, line.substr(2)});
      inParagraph = false;
    } else if (starts("- ")) {
      blocks.push_back({BlockKind::kItem, line.substr(2)});
      inParagraph = true;  // following lines continue the item
    } else if (inParagraph) {
      // inParagraph is set only after a block was pushed, so back() exists; that block may be an
      // item.
      blocks.back().text += " " + line.substr(line.find_first_not_of(' '));
    } else {
      blocks.push_back({BlockKind::kParagraph, line});
      inParagraph = true;
    }
  }
  return blocks;
}

// Lays the blocks out page by page; with `emit` off it only counts pages.
class Layout {
 public:
  Layout(CPrintDocument& doc, bool emit) : m_doc(doc), m_emit(emit) {}

  int Page() const { return m_page; }

  void NewPage() {
    if (m_emit) m_doc.AddPageBreak();
    ++m_page;
    m_y = kTop;
  }

  // Words of `text` wrapped between `left` and kRight; a page is started
  // when the next line does not fit.
  void Wrapped(const std::string& text, int left, int size, bool bold, COLORREF color) {
    const int lineHeight = LineHeightTenths(size);
    std::istringstream words(text);
    std::string word;
    std::string line;
    auto flush = [&] {
      if (line.empty()) return;
      if (m_y + lineHeight > kBottom) NewPage();
      Text(line, left, kRight, size, bold, color, -1);
      m_y += lineHeight;
      line.clear();
    };
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word wider than the column is not split: an empty line takes it whole, and the next word
      // flushes it.
      if (!line.empty() &&
          MeasureTextExtent(m_doc.m_strFont, size, bold, candidate).cx > kRight - left) {
        flush();
        line = word;
      } else {
        line = candidate;
      }
    }
    flush();
  }

  // Draws at the current height without moving m_y, so two calls can fill one row; the caller
  // advances. A linkPage of 0 or less sets no link.
  void Text(const std::string& text, int left, int right, int size, bool bold, COLORREF color,
            int linkPage, unsigned format = 0) {
    if (!m_emit) return;
    m_doc.m_crText = color;
    m_doc.AddText(text, PrintRectT{left, m_y, right, m_y + LineHeightTenths(size)},
                  format | kDtSingleLine, size, bold ? 1 : 0);
    if (linkPage > 0) {
      auto& items = m_doc.Items();
      if (!items.empty()) items.back()->m_nLinkPage = linkPage;
    }
  }

  void Space(int tenths) { m_y += tenths; }
  bool Fits(int tenths) const { return m_y + tenths <= kBottom; }

 private:
  CPrintDocument& m_doc;
  bool m_emit;
  int m_page = 1;
  int m_y = kTop;
};

// One pass over the blocks: the title and the table of contents on page 1
// (linked to `chapterPages` when known), then the chapters. Fills
// `chapterPages` with the page each chapter starts on.
void RunLayout(const std::vector<Block>& blocks, CPrintDocument& doc, bool emit,
               std::vector<int>& chapterPages) {
  Layout layout(doc, emit);
  // chapterPages is both input and output, so the previous run's pages are copied before the list
  // is emptied.
  const std::vector<int> known = chapterPages;
  chapterPages.clear();
  for (const Block& block : blocks) {
    if (block.kind != BlockKind::kTitle) continue;
    layout.Space(300);
    layout.Wrapped(block.text, kLeft, 24, true, kHeadingColor);
    layout.Space(150);
  }
  layout.Wrapped("Inhalt", kLeft, 14, true, kHeadingColor);
  layout.Space(40);
  int chapter = 0;
  for (const Block& block : blocks) {
    if (block.kind != BlockKind::kChapter) continue;
    // In the first run no page is known yet; the row still takes its full height, which keeps both
    // runs alike.
    const int page = chapter < static_cast<int>(known.size()) ? known[chapter] : 0;
    layout.Text(block.text, kLeft, kRight - 150, 11, false, kTextColor, page);
    layout.Text(page > 0 ? std::to_string(page) : std::string(), kRight - 150, kRight, 11, false,
                kTextColor, page, kDtRight);
    layout.Space(LineHeightTenths(11) + 15);
    ++chapter;
  }
  // Blocks ahead of the first chapter land below the table of contents.
  for (const Block& block : blocks) {
    switch (block.kind) {
      case BlockKind::kTitle:
        break;
      case BlockKind::kChapter:
        layout.NewPage();
        chapterPages.push_back(layout.Page());
        layout.Wrapped(block.text, kLeft, 18, true, kHeadingColor);
        layout.Space(60);
        break;
      case BlockKind::kSection:
        // Keeps a heading from standing alone at the foot of a page: with less than 25 mm left, so
        // below 2520, it moves to the next one.
        if (!layout.Fits(250)) layout.NewPage();
        layout.Space(40);
        layout.Wrapped(block.text, kLeft, 12, true, kHeadingColor);
        layout.Space(20);
        break;
      case BlockKind::kParagraph:
        layout.Wrapped(block.text, kLeft, kBodySize, false, kTextColor);
        layout.Space(30);
        break;
      case BlockKind::kItem: {
        // The bullet is drawn before its text and does not advance. Without this check, the same
        // one Wrapped makes for a line, the bullet could stay on the old page while its text
        // starts the next.
        if (!layout.Fits(LineHeightTenths(kBodySize))) layout.NewPage();
        layout.Text("\xE2\x80\xA2", kLeft, kLeft + kBulletIndent, kBodySize, false, kTextColor, -1);
        layout.Wrapped(block.text, kLeft + kBulletIndent, kBodySize, false, kTextColor);
        layout.Space(10);
        break;
      }
    }
  }
}

}  // namespace

int LayoutManual(const std::string& source, CPrintDocument& doc) {
  doc.Clear();
  const std::vector<Block> blocks = ParseBlocks(source);
  std::vector<std::string> titles;
  for (const Block& block : blocks) {
    if (block.kind == BlockKind::kChapter) titles.push_back(block.text);
  }
  if (titles.empty()) return 0;
  // The first pass finds the chapters' pages, the second writes them with
  // the table of contents linked to those pages.
  std::vector<int> pages;
  RunLayout(blocks, doc, false, pages);
  RunLayout(blocks, doc, true, pages);
  doc.m_bookmarkTitles = titles;
  // Titles and pages match by index, as both get one entry per chapter block in source order.
  doc.m_bookmarkPages.assign(pages.begin(), pages.end());
  return static_cast<int>(titles.size());
}

}  // namespace printing
