/*
 * Strips the leading tags into fields, from which the draw format is then completed once the text
 * width is known.
 */
#include "ui/controls/core/text_ctrl_markup.h"

namespace ui {
namespace {

bool TakeLeading(std::string& text, std::string_view tag) {
  // A text shorter than the tag simply compares unequal.
  if (text.compare(0, tag.size(), tag) != 0) return false;
  text.erase(0, tag.size());
  return true;
}

}  // namespace

MarkupText ParseMarkupText(std::string_view input, int defaultFormat, int leftIndent) {
  MarkupText m;
  m.text = std::string(input);
  // The order of these calls fixes the tag order: "<b><big>x" turns bold but keeps "<big>x" as its
  // text.
  m.big = TakeLeading(m.text, "<big>");
  m.bold = TakeLeading(m.text, "<b>");
  if (TakeLeading(m.text, "<c>")) {
    m.format = kDtCenter;
  } else if (TakeLeading(m.text, "<r>")) {
    m.format = kDtRight;
  } else {
    m.format = defaultFormat;
    m.indent = leftIndent;
  }
  return m;
}

int MarkupDrawFormat(const MarkupText& markup, int textWidth, int rectWidth) {
  const bool oneLine = markup.text.find('\n') == std::string::npos && textWidth <= rectWidth;
  return markup.format | (oneLine ? kDtSingleLine : kDtWordBreak) | kDtNoPrefix;
}

}  // namespace ui
