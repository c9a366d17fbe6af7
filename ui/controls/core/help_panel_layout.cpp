#include "ui/controls/core/help_panel_layout.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

constexpr std::array<std::string_view, 16> kTags = {
    "<b>",  "</b>",   "<u>",    "</u>",    "<link>", "</link>", "<big>", "</big>",
    "<br>", "<line>", "<blue>", "</blue>", "<red>",  "</red>",  "<h1>",  "</h1>"};

bool IsKnownTag(std::string_view tag) {
  for (std::string_view known : kTags) {
    if (known == tag) return true;
  }
  return false;
}

class Layouter {
 public:
  Layouter(const HelpLayoutInput& in,
           const std::function<int(const std::string&, const HelpFont&)>& measure)
      : in_(in), measure_(measure) {
    x0_ = in.left + in.indentLeft;
    x1_ = in.right - in.indentRight;
    x_ = x0_;
    lineTop_ = in.top;
    lineHeight_ = in.headingLineHeight;
    nextTop_ = lineTop_ + lineHeight_;
    color_ = in.textColor;
  }

  // A word that does not fit the rest of the line starts the next one; a
  // word wider than a whole line is broken into pieces that each fit (its
  // trailing space may hang over the edge).
  void Word(const std::string& word) {
    std::string rest = word;
    // Beside the corner icon a word that a whole line would hold goes
    // below the icon rather than being broken.
    const bool besideCorner = lineTop_ < in_.cornerBottom && in_.cornerLeft < x1_;
    if (Fits(rest) < rest.size() && (x_ > x0_ || (besideCorner && Width(rest) <= x1_ - x0_)))
      NewLine();
    for (size_t cut = Fits(rest); cut > 0 && cut < rest.size(); cut = Fits(rest)) {
      out_.brokeWord = true;
      if (font_.big) out_.brokeHeadingWord = true;
      Place(rest.substr(0, cut));
      rest.erase(0, cut);
      NewLine();
    }
    Place(rest);
    lastWasBreak_ = false;
  }

  void Tag(std::string_view tag) {
    const bool afterBreak = lastWasBreak_;
    lastWasBreak_ = false;
    if (tag == "<b>") font_.bold = true;
    if (tag == "</b>") font_.bold = false;
    if (tag == "<u>") font_.underline = true;
    if (tag == "</u>") font_.underline = false;
    if (tag == "<link>") {
      font_.underline = true;
      color_ = in_.linkColor;
      linkX_ = x_;
      linkTop_ = lineTop_;
    }
    if (tag == "</link>") {
      font_.underline = false;
      out_.links.push_back({linkX_, linkTop_, x_, nextTop_});
      color_ = in_.textColor;
    }
    if (tag == "<big>") big_ = font_.big = true;
    if (tag == "</big>") {
      big_ = false;
      font_.big = h1_;
    }
    if (tag == "<h1>") {
      h1_ = font_.big = true;
      color_ = in_.accentColor;
      x_ = x0_;
      lineHeight_ = in_.headingLineHeight;
      nextTop_ = lineTop_ + lineHeight_;
    }
    if (tag == "</h1>") {
      h1_ = false;
      font_.big = big_;
      color_ = in_.textColor;
    }
    if (tag == "<br>") {
      if (afterBreak) {
        // A second break in a row adds only half a line.
        const int h = ModeHeight();
        lineTop_ += h / 2;
        lineHeight_ = h;
        nextTop_ = lineTop_ + h;
        x_ = x0_;
      } else {
        NewLine();
      }
      lastWasBreak_ = true;
    }
    if (tag == "<line>") {
      out_.rules.push_back(
          {x0_ - in_.ruleOverhang, x1_ + in_.ruleOverhang, nextTop_ + in_.ruleGap});
      nextTop_ += in_.ruleAdvance;
    }
    if (tag == "<blue>") color_ = in_.accentColor;
    if (tag == "<red>") color_ = in_.redColor;
    if (tag == "</blue>" || tag == "</red>") color_ = in_.textColor;
  }

  HelpLayout Take() {
    out_.bottom = nextTop_;
    return std::move(out_);
  }

 private:
  int Width(const std::string& text) const { return measure_ ? measure_(text, font_) : 0; }
  // The right edge of the current line: a line beside the corner icon ends
  // before it.
  int LineRight() const {
    return lineTop_ < in_.cornerBottom ? std::min(x1_, in_.cornerLeft) : x1_;
  }
  // How many bytes of `text` fit from x_ to the line's right edge: all of
  // it (its trailing space not counted), else the longest start that ends
  // on a character boundary; 0 when not even its first character fits.
  size_t Fits(const std::string& text) const {
    const int room = LineRight() - x_;
    std::string_view body = text;
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    if (Width(std::string(body)) <= room) return text.size();
    size_t fits = 0;
    for (size_t end = 1; end < body.size(); ++end) {
      if ((static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) continue;
      if (Width(std::string(body.substr(0, end))) > room) break;
      fits = end;
    }
    // At the start of a line at least one character goes, or nothing would.
    if (fits == 0 && x_ == x0_) {
      fits = 1;
      while (fits < body.size() && (static_cast<unsigned char>(body[fits]) & 0xC0) == 0x80) ++fits;
    }
    return fits;
  }
  void Place(const std::string& text) {
    HelpWord w;
    w.text = text;
    w.rect = {x_, lineTop_ + (HeadingMode() ? 0 : 2), x1_, nextTop_};
    w.font = font_;
    w.color = color_;
    out_.words.push_back(std::move(w));
    x_ += Width(text);
  }
  bool HeadingMode() const { return big_ || h1_; }
  int ModeHeight() const { return HeadingMode() ? in_.headingLineHeight : in_.normalLineHeight; }
  void NewLine() {
    lineTop_ = nextTop_;
    lineHeight_ = ModeHeight();
    nextTop_ = lineTop_ + lineHeight_;
    x_ = x0_;
  }

  const HelpLayoutInput& in_;
  const std::function<int(const std::string&, const HelpFont&)>& measure_;
  HelpLayout out_;
  HelpFont font_;
  COLORREF color_ = 0;
  int x0_ = 0, x1_ = 0, x_ = 0;
  int lineTop_ = 0, lineHeight_ = 0, nextTop_ = 0;
  int linkX_ = 0, linkTop_ = 0;
  bool big_ = false, h1_ = false, lastWasBreak_ = false;
};

}  // namespace

HelpLayout LayoutHelpText(std::string_view text, const HelpLayoutInput& in,
                          const std::function<int(const std::string&, const HelpFont&)>& measure) {
  Layouter layout(in, measure);
  size_t i = 0;
  // Reads a word from `start` up to the next "<" or space (the search for
  // the end begins at `from`), with one space behind it; further spaces go.
  auto takeWord = [&](size_t start, size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] != '<' && text[end] != ' ') ++end;
    std::string word(text.substr(start, end - start));
    if (end < text.size() && text[end] == ' ') {
      word += ' ';
      ++end;
      while (end < text.size() && text[end] == ' ') ++end;
    }
    i = end;
    if (!word.empty()) layout.Word(word);
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      takeWord(i, i);
      continue;
    }
    const size_t close = text.find('>', i);
    const size_t space = text.find(' ', i);
    if (close == std::string_view::npos || (space != std::string_view::npos && space < close)) {
      takeWord(i, i + 1);
      continue;
    }
    const std::string_view tag = text.substr(i, close + 1 - i);
    i = close + 1;
    if (IsKnownTag(tag)) {
      layout.Tag(tag);
    } else {
      layout.Word(std::string(tag.substr(0, tag.size() - 1)));
    }
  }
  return layout.Take();
}

int HitTestHelpRegions(const std::vector<HelpRect>& regions, int x, int y, int clientLeft,
                       int clientRight, int lineHeight) {
  for (size_t i = 0; i < regions.size(); ++i) {
    const HelpRect& r = regions[i];
    if (r.right >= r.left) {
      if (r.Contains(x, y)) return static_cast<int>(i);
      continue;
    }
    if (lineHeight <= 0) continue;
    for (int top = r.top; top < r.bottom; top += lineHeight) {
      const bool first = top == r.top;
      const bool last = top + lineHeight >= r.bottom;
      const HelpRect band{first ? r.left : clientLeft, top, last ? r.right : clientRight,
                          top + lineHeight};
      if (band.Contains(x, y)) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace ui
