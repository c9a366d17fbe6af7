#pragma once
// How the help panel lays out its tagged help text: words and tags read
// from the start, word wrap between two x positions, line heights by mode,
// rules, link regions, and the hit test of those regions (a link that
// wrapped covers a band of lines). Plain C++; the panel measures and draws.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

struct HelpRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const HelpRect&) const = default;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The font a word is drawn in: bold, underlined, heading height.
struct HelpFont {
  bool bold = false;
  bool underline = false;
  bool big = false;
  bool operator==(const HelpFont&) const = default;
};

// One word to draw: single line, at the top of `rect`.
struct HelpWord {
  std::string text;
  HelpRect rect;
  HelpFont font;
  COLORREF color = 0;
};

// A one-pixel horizontal rule.
struct HelpRule {
  int x0 = 0;
  int x1 = 0;
  int y = 0;
};

struct HelpLayoutInput {
  int left = 0;  // the client rectangle
  int top = 0;
  int right = 0;
  int normalLineHeight = 0;   // "Abq" in the normal font + 2
  int headingLineHeight = 0;  // "Abq" in the heading font
  int indentLeft = 14;        // scaled pixels from the left edge
  int indentRight = 4;        // scaled pixels from the right edge
  int ruleOverhang = 4;       // scaled: the rule reaches beyond the text
  int ruleGap = 2;            // scaled: the rule sits below the next line's top
  int ruleAdvance = 4;        // scaled: the next line starts that much lower
  // The corner icon at the top right: a line whose top lies above
  // `cornerBottom` ends at `cornerLeft`.
  int cornerLeft = 1 << 30;
  int cornerBottom = 0;
  COLORREF textColor = 0x505050;
  COLORREF accentColor = 0x008000;
  COLORREF linkColor = 0x993300;
  COLORREF redColor = 0x000ACD;
};

struct HelpLayout {
  std::vector<HelpWord> words;
  std::vector<HelpRule> rules;
  std::vector<HelpRect> links;    // in text order; right < left when it wrapped
  bool brokeWord = false;         // a word wider than a whole line was broken
  bool brokeHeadingWord = false;  // ... and it was a heading word
  int bottom = 0;                 // the bottom of the last line
};

// Lays out `text`; `measure` gives the width of a word in a font.
HelpLayout LayoutHelpText(std::string_view text, const HelpLayoutInput& in,
                          const std::function<int(const std::string&, const HelpFont&)>& measure);

// The first region of `regions` that holds (x, y), -1 when none. A region
// whose right edge lies left of its left edge is tested as lines of
// `lineHeight`: the first from its left edge to `clientRight`, the next
// ones from `clientLeft` to `clientRight`, the last one ending at its right
// edge.
int HitTestHelpRegions(const std::vector<HelpRect>& regions, int x, int y, int clientLeft,
                       int clientRight, int lineHeight);

}  // namespace ui
