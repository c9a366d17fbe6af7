/*
 * Works out a message box's content as plain values and strings, without touching a window. Style
 * flags are split into three groups of bits that choose the buttons, the icon and the default
 * button. The text functions rewrite markup for the rich-text view and build the countdown line
 * from string-table texts. No state is kept between calls.
 */
#include "ui/framework/message_box_logic.h"

#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"

namespace ui {
namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as "<br>" to "<br><tab45>", does not loop forever.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

int IconImageForStyle(unsigned flags) {
  // The four bits are compared as one value, so 0x30 is a case of its own and not 0x10 combined
  // with 0x20.
  switch (flags & 0xF0) {
    case 0x10:
      return 29;
    case 0x20:
      return 28;
    case 0x40:
      return 2;
    case 0x80:
      return 27;
    default:
      return 30;
  }
}

MessageBoxLayout LayoutForStyle(unsigned flags) {
  MessageBoxLayout layout;
  // Flags 0x124 give Yes and No (4), button 2 as default (0x100) and image 28 (0x20).
  switch (flags & 0x0F) {
    case 1:
      layout.results = {kIdOk, kIdCancel, 0};
      break;
    case 3:
      layout.results = {kIdYes, kIdNo, kIdCancel};
      layout.captionIds = {kTextYes, kTextNo, 0};
      break;
    case 4:
      layout.results = {kIdYes, kIdNo, 0};
      layout.captionIds = {kTextYes, kTextNo, 0};
      break;
    default:
      break;
  }
  // Flags 0x201 ask for button 3, but OK/Cancel has no third result, so the default returns to
  // index 0.
  switch (flags & 0xF00) {
    case 0x100:
      layout.defaultButton = 1;
      break;
    case 0x200:
      layout.defaultButton = 2;
      break;
    default:
      layout.defaultButton = 0;
      break;
  }
  // A default on a hidden button would leave Enter and the countdown
  // without an answer.
  if (layout.results[layout.defaultButton] == 0) layout.defaultButton = 0;
  layout.image = IconImageForStyle(flags);
  return layout;
}

std::string PrepareMessageText(std::string_view text) {
  if (text.find("<br>") == std::string_view::npos) return std::string(text);
  foundation::CTokenList parts(text, "<br>");
  std::vector<std::string> lines = parts.Tokens();
  if (lines.size() < 2 || lines[0].find("<strong>") == std::string::npos) {
    return std::string(text);
  }
  // "<strong>Title</strong><br>Body" becomes "<h1>Title</h1><br><br>Body": one break comes from
  // the replacement, one from joining. Bold text in later lines is untouched.
  ReplaceAll(lines[0], "<strong>", "<h1>");
  ReplaceAll(lines[0], "</strong>", "</h1><br>");
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "<br>";
    joined += lines[i];
  }
  return joined;
}

std::array<std::string, 3> SplitButtonCaptions(std::string_view captions) {
  std::array<std::string, 3> result;
  if (captions.empty()) return result;
  const foundation::CTokenList parts(captions, "|");
  for (int i = 0; i < 3 && i < parts.GetCount(); ++i) result[i] = parts.GetAt(i);
  return result;
}

std::string BuildMessageViewText(int image, std::string_view text) {
  std::string view = "<img" + std::to_string(image) + "><tab45>" + std::string(text);
  // Image 28 with "A<br>B" gives "<img28><tab45>A<br><tab45>B<br>". The closing break is added
  // after the replacement, so no tab stop follows it.
  ReplaceAll(view, "<br>", "<br><tab45>");
  return view + "<br>";
}

std::string CountdownLineText(int seconds) {
  std::string amount;
  if (seconds == 1) {
    amount = foundation::ConstructTranslatedString(kTextOneSecond);
  } else {
    foundation::FormatTranslatedString(amount, kTextSeconds, seconds);
  }
  // A missing table text gives an empty line to work on instead of a null access.
  const std::string* german = foundation::FindStringTableText(kTextCountdown);
  std::string line = german ? *german : std::string();
  foundation::TranslateAndReplace(line, "[SEKUNDEN]", amount);
  return foundation::MakeLinkMarkup(line);
}

}  // namespace ui
