#pragma once
// The program's look: the 80-entry colour palette, the 13-entry UI style
// table, the 22-entry table of image-strip resource ids, the highlight
// colours, the command-image table and the show-help-panel flag. All tables
// are program-wide, written on the UI thread during start-up and read freely
// afterwards.

#include <QPainter>
#include <cstdint>
#include <string>

#include "foundation/text_lookup.h"
#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

inline constexpr unsigned kSchemeColorCount = 80;
inline constexpr unsigned kUiStyleCount = 13;
inline constexpr unsigned kUiResourceIdCount = 22;
inline constexpr unsigned kCommandImageSlots = 300;

// Palette entry `index`; white for an index above 79.
COLORREF GetSchemeColor(unsigned index);
// Sets palette entry `index` (ignored above 79).
void SetSchemeColor(unsigned index, COLORREF color);

// UI style entry `index`; 0 for an index above 12. Entry 6 is the Metro mode.
int GetUiStyle(unsigned index);
void SetUiStyle(unsigned index, int value);

// Image-strip resource id of entry `index`; 0 for an index above 21.
int GetUiResourceId(unsigned index);
void SetUiResourceId(unsigned index, int id);

// Restores the palette, the UI style and resource-id tables, the command
// images and the help-panel flag to their program-start values.
void ResetLookToDefaults();

// Show-help-panel flag (default 1).
int GetShowHelpPanel();
void SetShowHelpPanel(int show);

// Highlight colours: index 0..7 light, 8..15 medium, 16..23 strong shade of
// highlight index (index mod 8); white for any other index.
COLORREF GetHighlightColor(int index);
// Medium and strong shade of highlight index 0..7; white otherwise.
COLORREF GetHighlightColorMedium(int index);
COLORREF GetHighlightColorStrong(int index);

// Image number registered for `commandId`; -1 for command 0 or none.
int GetCommandImage(unsigned commandId);
// Registers or updates the image of `commandId`; ignored when all 300 slots
// are taken or the command id is 0.
void SetCommandImage(unsigned commandId, int image);

// First colour of FillGradientRect: with `to` = 1 each channel of `from`
// times 1.1, truncated and capped at 255; otherwise `from`.
COLORREF GradientStartColor(COLORREF from, COLORREF to);
// Fills (left, top)-(right, bottom) with a vertical gradient from
// GradientStartColor(from, to) at the top to (`to` == 1 ? from : to).
void FillGradientRect(QPainter& painter, COLORREF from, COLORREF to, int left, int top, int right,
                      int bottom);

// Language index 0..6 whose code equals (ignoring case) the text between the
// last "_" and the last "." of `fileName` (at least 2 characters); else -1.
int GetLanguageIndexOfFileName(const std::string& fileName);

// The string-table text `id` (translated when another language is chosen)
// formatted printf-style with `args`; "" when the string does not exist.
template <typename... Args>
std::string FormatResourceString(unsigned id, const Args&... args) {
  std::string out;
  return foundation::FormatTranslatedString(out, id, args...) ? out : std::string();
}

// printf-style formatting into a new string.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ui
