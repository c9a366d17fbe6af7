/*
 * Turns a button's style bits and caption into a SkinDecision, without touching any widget.
 * DecideButtonSkin tests its rules in a fixed order, check box types first, then caption tags,
 * then group boxes and plain buttons, and returns at the first match. Fields that a rule does not
 * set keep the defaults of SkinDecision, which the skinning reads as "not given". The remaining
 * functions are small helpers for parsing captions, sizing edits and picking the statics to
 * redraw; they hold no state.
 */
#include "ui/framework/skin_rules.h"

#include <array>

namespace ui {
namespace {

// Only `text` is folded to lower case, and only for ASCII letters, so `tag` must be passed in
// lower case or it can never match.
bool StartsWithNoCase(std::string_view text, std::string_view tag) {
  if (text.size() < tag.size()) return false;
  for (size_t i = 0; i < tag.size(); ++i) {
    char a = text[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != tag[i]) return false;
  }
  return true;
}

// The caption after `tag`; empty when the caption is not longer than the tag.
std::string Rest(std::string_view caption, std::string_view tag) {
  return caption.size() > tag.size() ? std::string(caption.substr(tag.size())) : std::string();
}

// One row for a rich-text label tag: where its text sits vertically, and the strip entry and size
// copied into the decision's symbol fields. An entry of -1 marks a tag without a strip.
struct LabelTag {
  const char* tag;
  bool bottom;
  bool middle;
  int stripEntry;
  int symbolSize;
};

constexpr std::array<LabelTag, 7> kLabelTags = {{
    {"<htext>", false, false, -1, 0},
    {"<btext>", true, false, -1, 0},
    {"<ctext>", false, true, -1, 0},
    {"<itext>", false, true, 8, 32},
    {"<stext>", false, true, 3, 16},
    {"<xtext>", false, true, 6, 16},
    {"<ptext>", false, true, 15, 24},
}};

// Removes a leading "sym:" and its digits from `text`; returns the symbol
// number, -1 when there is none.
int TakeSymbol(std::string& text) {
  if (!StartsWithNoCase(text, "sym:")) return -1;
  size_t end = 4;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // "sym:12Hello" gives 12 and leaves "Hello". With no digits, as in "sym:Hello", the result is -1
  // but the prefix is still removed, so it never shows as text.
  const int symbol = end > 4 ? LeadingNumber(std::string_view(text).substr(4, end - 4)) : -1;
  text.erase(0, end);
  return symbol;
}

}  // namespace

int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // A value of exactly 100000000 may still take one more digit, so the largest result is
    // 1000000009, which fits a 32-bit int. Any digits after that are ignored.
    if (value > 100000000) break;  // widths and indexes are small; stop before overflow
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string StripColorTags(std::string_view caption, int& highlight) {
  static constexpr std::array<std::pair<const char*, int>, 5> kTags = {
      {{"<blue>", 1}, {"<green>", 2}, {"<red>", 4}, {"<yellow>", 3}, {"<orange>", 7}}};
  std::string text(caption);
  highlight = -1;
  // The table order decides, not the order in the caption: "<yellow><red>Go" finds red first (4)
  // and then yellow, so `highlight` ends as 3 and the text as "Go". Unlike the leading tags, these
  // are matched with case and anywhere in the caption.
  for (const auto& [tag, index] : kTags) {
    const std::string_view t(tag);
    bool found = false;
    // The search resumes at the same position because the erase has moved the following text
    // there.
    for (size_t at = text.find(t); at != std::string::npos; at = text.find(t, at)) {
      text.erase(at, t.size());
      found = true;
    }
    if (found) highlight = index;
  }
  return text;
}

SkinDecision DecideButtonSkin(uint32_t style, std::string_view caption, int metroStyle,
                              bool skinPlainButtons) {
  SkinDecision d;
  const uint32_t type = style & 0x0F;
  // Records the matched tag as a side effect. The rules below rely on it: Rest() uses its length
  // to cut the caption, and rules for two tags compare it to tell them apart.
  auto tagged = [&](const char* tag) {
    if (!StartsWithNoCase(caption, tag)) return false;
    d.tag = tag;
    return true;
  };

  // Tested before the tags, so a check box stays a check box and keeps its full caption even when
  // that starts with a tag.
  if (type == kBsCheckBox || type == kBsAutoCheckBox || type == kBs3State ||
      type == kBsAuto3State) {
    d.kind = SkinKind::kCheckBox;
    d.threeState = type == kBs3State || type == kBsAuto3State;
    d.back = d.text = SkinColor::kByPosition;
    return d;
  }
  if (tagged("<group>")) {
    d.kind = SkinKind::kGroupList;
    return d;
  }
  if (tagged("<optionctrl>")) {
    d.kind = SkinKind::kOptionCtrl;
    d.imageStripEntry = 13;
    return d;
  }
  if (tagged("<html>")) {
    d.kind = SkinKind::kHtmlView;
    d.back = d.text = SkinColor::kByPosition;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    return d;
  }
  if (tagged("<text>")) {
    d.kind = SkinKind::kTextCtrl;
    d.back = SkinColor::kTransparentOutside;
    d.text = SkinColor::kByPosition;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    return d;
  }
  if (tagged("<colored>")) {
    d.kind = SkinKind::kColoredButton;
    d.setCaption = true;
    d.caption = StripColorTags(Rest(caption, d.tag), d.colorTagHighlight);
    return d;
  }
  for (const LabelTag& label : kLabelTags) {
    if (!tagged(label.tag)) continue;
    d.kind = SkinKind::kHtmlLabel;
    d.back = SkinColor::kTransparentOutside;
    d.text = SkinColor::kByPosition;
    d.alignBottom = label.bottom;
    d.alignMiddle = label.middle;
    d.symbolStripEntry = label.stripEntry;
    d.symbolSize = label.symbolSize;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    // Must follow the line above, since the symbol prefix is expected right after the tag and is
    // cut out of the stored caption.
    d.symbol = TakeSymbol(d.caption);
    return d;
  }
  if (tagged("<colwnd>") || tagged("<colwnd2>")) {
    d.kind = SkinKind::kColumnWnd;
    d.attachColumnWnd = d.tag == "<colwnd>";
    // `caption` stays empty here, so the control's text is cleared and the tag does not show.
    d.setCaption = true;
    return d;
  }
  if (tagged("<head>")) {
    d.kind = SkinKind::kTextCtrl;
    d.back = d.text = SkinColor::kHeading;
    d.leftInset = 10;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    // Any "<" in the heading turns the default size off: "<head>Title" becomes "<big>Title", but
    // "<head><b>Title" stays "<b>Title" at normal size.
    if (d.caption.find('<') == std::string::npos) d.caption = "<big>" + d.caption;
    return d;
  }
  if (tagged("<tab>")) {
    d.kind = SkinKind::kTabCtrl;
    d.back = d.text = SkinColor::kByPosition;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    return d;
  }
  if (tagged("<textwnd>") || tagged("<bluewnd>")) {
    d.kind = SkinKind::kTextWnd;
    d.imageStripEntry = 3;
    if (d.tag == "<bluewnd>") {
      d.back = d.text = SkinColor::kFixed;
      d.backValue = 0xFFDCC0;
      d.textValue = 0x000000;
    }
    d.flatBorder = true;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    return d;
  }
  if (tagged("<headwnd>")) {
    d.kind = SkinKind::kTextWnd;
    d.imageStripEntry = 3;
    d.back = d.text = SkinColor::kPalette;
    // With kPalette these two are palette entry numbers, not colours; the skinning looks them up
    // later.
    d.backValue = 50;
    d.textValue = 59;
    d.noBorder = true;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    // The tag becomes a flag because the caption is stored without it; the text window puts "<b>"
    // back when it paints.
    if (StartsWithNoCase(d.caption, "<b>")) {
      d.caption.erase(0, 3);
      d.bold = true;
    }
    return d;
  }
  if (tagged("<buttonbar>")) {
    d.kind = SkinKind::kButtonBar;
    d.setCaption = true;
    d.caption = Rest(caption, d.tag);
    return d;
  }
  if (tagged("<line>") || tagged("<grayline>")) {
    d.kind = SkinKind::kLineCtrl;
    d.back = SkinColor::kByPosition;
    const bool gray = d.tag == "<grayline>";
    if (gray) {
      d.hasLineColor = true;
      d.lineColor = 0xDCDCDC;
      d.lineWidth = 1;
    }
    // A number after the tag overrides the width: "<line>3" gives 3 and "<grayline>" alone stays
    // at 1. Text that does not start with a digit gives 0, which draws no line.
    if (caption.size() > d.tag.size()) d.lineWidth = LeadingNumber(Rest(caption, d.tag));
    d.setCaption = true;
    return d;
  }
  if (tagged("<imgbt>")) {
    d.kind = SkinKind::kImageButton;
    d.imageStripEntry = metroStyle == 2 ? -2 : 7;
    d.handCursor = true;
    d.back = SkinColor::kByPosition;
    d.imageSize = 24;
    d.centreImage = true;
    return d;
  }
  if (tagged("<img>")) {
    d.kind = SkinKind::kImageButton;
    d.back = SkinColor::kByPosition;
    d.imageSize = 32;
    return d;
  }
  if (tagged("<spin>")) {
    d.kind = SkinKind::kSpinCtrl;
    return d;
  }
  // Comes after the tags, so a group box whose caption starts with a known tag follows the tag
  // instead.
  if (type == kBsGroupBox) {
    d.kind = SkinKind::kGroupBox;
    d.text = SkinColor::kPalette;
    d.textValue = 69;
    return d;
  }
  // Buttons without a caption and owner-drawn ones stay kNone, which tells the skinning to leave
  // them alone.
  if (skinPlainButtons && !caption.empty() && (style & kBsOwnerDraw) != kBsOwnerDraw) {
    d.kind = SkinKind::kPushButton;
  }
  return d;
}

// The division drops the fraction: a text height of 16 and an edge of 2 give 2 + 112 / 5 = 24.
int MaxSingleLineEditHeight(int textHeight, int cyEdge) { return cyEdge + textHeight * 7 / 5; }

int EditTextOffset(int height, int textHeight) {
  const int offset = (height - textHeight) / 2;
  return offset > 0 ? offset : 0;
}

bool IsMarkupStaticType(uint32_t type) {
  switch (type & 0x1F) {
    case 0:
    case 1:
    case 2:
    case 11:
    case 12:
      return true;
    default:
      return false;
  }
}

}  // namespace ui
