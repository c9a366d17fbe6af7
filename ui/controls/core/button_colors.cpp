/*
 * Reads the caption tags of buttons and group frames and works out colours, alignment and image
 * position. Push-button tags count only at the start and in a fixed order, while the other
 * captions lose their tags wherever they stand. The functions keep no state, so a result depends
 * on the arguments alone.
 */
#include "ui/controls/core/button_colors.h"

#include <algorithm>

namespace ui {
namespace {

bool TakeLeading(std::string& text, std::string_view tag) {
  if (text.compare(0, tag.size(), tag) != 0) return false;
  text.erase(0, tag.size());
  return true;
}

bool TakeEverywhere(std::string& text, std::string_view tag) {
  bool found = false;
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
    text.erase(at, tag.size());
    found = true;
  }
  return found;
}

}  // namespace

PushButtonCaption ParsePushButtonCaption(std::string_view caption) {
  PushButtonCaption c;
  c.text = std::string(caption);
  // Each call sees what the one before left, so "<b><big>OK" is bold only and shows "<big>OK".
  c.left = TakeLeading(c.text, "<left>");
  c.big = TakeLeading(c.text, "<big>");
  c.bold = TakeLeading(c.text, "<b>");
  return c;
}

ButtonPaint PushButtonColors(COLORREF face, COLORREF hoverFace, bool hover, bool disabled) {
  const COLORREF f = hover ? hoverFace : face;
  ButtonPaint p;
  if (disabled) {
    p.fill = f;
    // The text moves away from the face's own brightness: lighter on a dark face, darker on a
    // light one.
    p.text = platform::ShiftColorBrightness(f, platform::Luminance(f) < 128 ? 30 : -30);
    return p;
  }
  const COLORREF u = platform::ShiftColorForContrast(f, 50);
  p.fill = std::max(f, u);
  p.text = platform::GetContrastTextColor(p.fill);
  return p;
}

int ColoredButtonAlignment(uint32_t style) {
  if ((style & 0x300) == 0x300) return 1;
  if ((style & 0x300) == 0x200) return 2;
  // Neither bit set, or 0x100 alone, ends here as left.
  return 0;
}

bool TakeBoldTags(std::string& text) { return TakeEverywhere(text, "<b>"); }

GroupFrameCaption ParseGroupFrameCaption(std::string_view caption) {
  GroupFrameCaption c;
  c.text = std::string(caption);
  c.bold = TakeEverywhere(c.text, "<b>");
  c.heading = TakeEverywhere(c.text, "<h1>");
  c.fill = TakeEverywhere(c.text, "<fill>");
  return c;
}

int ImageButtonImageTop(int top, int bottom, int size, int align) {
  if (align == 8) return std::max(top, bottom - size);
  // From 10 to 30 with size 16, centred gives 10 + 4 / 2 = 12 and bottom gives 14; an image taller
  // than the button starts at 10.
  if (align == 4) return top + std::max(0, (bottom - top - size) / 2);
  return top;
}

}  // namespace ui
