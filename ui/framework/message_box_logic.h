#pragma once
// What the program's message box decides before it shows anything: the
// buttons and their results for a set of message-box flags, the icon, the
// default button, the captions of the caller's choice, the prepared text and
// the countdown line. No Qt here; the box itself is message_box.h.

#include <array>
#include <string>
#include <string_view>

#include "ui/framework/dialog_results.h"

namespace ui {

// String-table texts of the box.
inline constexpr unsigned kTextYes = 29027;
inline constexpr unsigned kTextNo = 29028;
inline constexpr unsigned kTextCountdown = 29240;
inline constexpr unsigned kTextOneSecond = 29241;
inline constexpr unsigned kTextSeconds = 29242;

// The buttons of one box: results of buttons 1..3 (0 = hidden; button 1 is
// always shown), the string-table text of each button's caption (0 = keep
// the template's caption), the default button (0..2) and the icon image.
struct MessageBoxLayout {
  std::array<int, 3> results{kIdOk, 0, 0};
  std::array<unsigned, 3> captionIds{0, 0, 0};
  int defaultButton = 0;
  int image = 30;
};

// The layout for the MessageBox-style `flags` (only the low 12 bits count):
// OK, OK/Cancel, Yes/No/Cancel and Yes/No; any other type is OK alone. A
// default button that is hidden falls back to button 1.
MessageBoxLayout LayoutForStyle(unsigned flags);

// The icon image of the flags' icon bits (0x10 29, 0x20 28, 0x30 30, 0x40 2,
// 0x80 27, any other 30).
int IconImageForStyle(unsigned flags);

// A bold first line of a multi-line text becomes a heading: when the text
// holds "<br>" and its first line "<strong>", that line's "<strong>" becomes
// "<h1>" and "</strong>" "</h1><br>". Other texts come back unchanged.
std::string PrepareMessageText(std::string_view text);

// The first three parts of `captions` split at "|"; parts beyond the list
// stay empty (the button keeps its caption). An empty text gives none.
std::array<std::string, 3> SplitButtonCaptions(std::string_view captions);

// The text of the rich-text view: the icon, a tab stop, the text with every
// line indented to the same tab stop, and a closing line break.
std::string BuildMessageViewText(int image, std::string_view text);

// The countdown line for `seconds` left: text 29240 with "[SEKUNDEN]"
// replaced by text 29241 (1) or text 29242 with the number, as a link.
std::string CountdownLineText(int seconds);

}  // namespace ui
