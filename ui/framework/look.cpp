/*
 * Keeps the program-wide look in one LookTables object, which the getters and setters reach
 * through Tables(). Indexes outside a table read as a fixed fallback and are ignored on writing,
 * so callers need no range check. There is no locking, so writes must not overlap with reads from
 * other threads. The remaining functions hold no state: they derive highlight and gradient
 * colours, find a language from a file name and format text.
 */
#include "ui/framework/look.h"

#include <QLinearGradient>
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "foundation/text_lookup.h"
#include "platform/unicase.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

// The order is the palette index used by GetSchemeColor. A list with too few values would still
// compile and leave the last entries 0, which is black, so insertions and removals must keep all
// 80 in place.
constexpr std::array<COLORREF, kSchemeColorCount> kDefaultPalette = {
    0xFFFFFF, 0x000000, 0x808080, 0xF8D6BF, 0xFFFFFF, 0x282828, 0xE0E0E0, 0xFFFFFF,  // 0-7
    0x000000, 0xE0E0E0, 0xD1C5BE, 0xE6E6E6, 0xFAFAFA, 0xD2D2D2, 0x000000, 0xFF0000,  // 8-15
    0xF5F5F5, 0x000000, 0xF8D6BF, 0x282828, 0xAE7024, 0xFFFFFF, 0xC8C8C8, 0xF0F0F0,  // 16-23
    0xA0A0A0, 0xA96004, 0xD6AE7E, 0xFFFFFF, 0xF0F0F0, 0xC8C8C8, 0x000000, 0xC8C8C8,  // 24-31
    0x6B2408, 0xD6BEB5, 0x808080, 0xE6E6E6, 0xFFFFFF, 0x646464, 0x282828, 0xE0A256,  // 32-39
    0xFFFFFF, 0x808080, 0x824D28, 0xFFFFFF, 0x993300, 0x0000FF, 0x000000, 0xFFFFFF,  // 40-47
    0x8CAAFF, 0x000000, 0xDBBEA3, 0xAE7024, 0xFFFFFF, 0xF8D6BF, 0xA0A0A0, 0xA0A0A0,  // 48-55
    0xD9E9ED, 0x282828, 0xAE7024, 0x000000, 0x282828, 0xD0AE97, 0xF5F5F5, 0xFFF0E1,  // 56-63
    0xFFFFFF, 0xFFFFFF, 0xF5F5F5, 0x993300, 0x282828, 0xFFFFFF, 0x1E1E1E, 0xE4C2AB,  // 64-71
    0x000000, 0x000000, 0x000ACD, 0xFFFFFF, 0xDCB48C, 0x993300, 0x993300, 0x323232,  // 72-79
};

constexpr std::array<int, kUiStyleCount> kDefaultUiStyle = {1, 0, 108, 0, 0, 0, 0,
                                                            0, 1, 1,   0, 1, 0};

constexpr std::array<int, kUiResourceIdCount> kDefaultResourceIds = {
    0x6015, 0x6002, 0,      0x603A, 0x6001, 0x6026, 0x601D, 0x6000, 0x6039, 0,      0x6027,
    0,      0x6030, 0x601F, 0xD00A, 0x6039, 0x6058, 0x6079, 0x607B, 0x6078, 0x607A, 0x6073};

// Highlight colours: light, medium and strong shade per highlight index.
constexpr COLORREF kHighlight[8][3] = {
    {0xFFFFFF, 0xF5F5F5, 0xFFFFFF}, {0xFFF4EA, 0xFFE0D6, 0xFFCCAA}, {0xF4FFEA, 0xE0FFD6, 0xCCFFC2},
    {0xEAFFFF, 0xC2FFFF, 0xAAF5F5}, {0xEAEAFF, 0xD6D6FF, 0xC8C8FF}, {0xFFDCF0, 0xFFD2E1, 0xF0B4D2},
    {0xF5F5F5, 0xEBEBEB, 0xD2D2D2}, {0xB0DBFF, 0x6496F5, 0x78AAF5},
};

// Command 0 marks a free slot; the table starts with every slot in that state.
struct CommandImage {
  uint16_t command = 0;
  uint16_t image = 0;
};

// The member initialisers are the program-start values. ResetLookToDefaults relies on them, so a
// new member with an initialiser is reset without further code.
struct LookTables {
  std::array<COLORREF, kSchemeColorCount> palette = kDefaultPalette;
  std::array<int, kUiStyleCount> uiStyle = kDefaultUiStyle;
  std::array<int, kUiResourceIdCount> resourceIds = kDefaultResourceIds;
  std::array<CommandImage, kCommandImageSlots> commandImages{};
  int showHelpPanel = 1;
};

// The tables are built on the first call, so code that runs during static initialisation elsewhere
// already finds the defaults.
LookTables& Tables() {
  static LookTables tables;
  return tables;
}

}  // namespace

COLORREF GetSchemeColor(unsigned index) {
  return index < kSchemeColorCount ? Tables().palette[index] : 0xFFFFFF;
}
void SetSchemeColor(unsigned index, COLORREF color) {
  if (index < kSchemeColorCount) Tables().palette[index] = color;
}

int GetUiStyle(unsigned index) { return index < kUiStyleCount ? Tables().uiStyle[index] : 0; }
void SetUiStyle(unsigned index, int value) {
  if (index < kUiStyleCount) Tables().uiStyle[index] = value;
}

int GetUiResourceId(unsigned index) {
  return index < kUiResourceIdCount ? Tables().resourceIds[index] : 0;
}
void SetUiResourceId(unsigned index, int id) {
  if (index < kUiResourceIdCount) Tables().resourceIds[index] = id;
}

void ResetLookToDefaults() { Tables() = LookTables{}; }

int GetShowHelpPanel() { return Tables().showHelpPanel; }
void SetShowHelpPanel(int show) { Tables().showHelpPanel = show; }

// The remainder picks the highlight and the quotient the shade: index 10 gives row 2, column 1,
// which is 0xE0FFD6. The range test comes first because a negative index would give a negative
// remainder.
COLORREF GetHighlightColor(int index) {
  if (index < 0 || index >= 24) return 0xFFFFFF;
  return kHighlight[index % 8][index / 8];
}
// Takes the plain highlight index, so GetHighlightColorMedium(2) equals GetHighlightColor(10).
COLORREF GetHighlightColorMedium(int index) {
  return index >= 0 && index < 8 ? kHighlight[index][1] : 0xFFFFFF;
}
COLORREF GetHighlightColorStrong(int index) {
  return index >= 0 && index < 8 ? kHighlight[index][2] : 0xFFFFFF;
}

int GetCommandImage(unsigned commandId) {
  // Without this test command 0 would match the first free slot and return its image 0 instead of
  // -1.
  if (commandId == 0) return -1;
  for (const CommandImage& slot : Tables().commandImages) {
    if (slot.command == static_cast<uint16_t>(commandId)) return slot.image;
  }
  return -1;
}

void SetCommandImage(unsigned commandId, int image) {
  const auto command = static_cast<uint16_t>(commandId);
  if (command == 0) return;
  auto& table = Tables().commandImages;
  // An existing entry is looked for in the whole table before a free slot is taken, which keeps
  // one slot per command. Slots are not released one by one, so the used ones stay together at the
  // front.
  for (CommandImage& slot : table) {
    if (slot.command == command) {
      slot.image = static_cast<uint16_t>(image);
      return;
    }
  }
  for (CommandImage& slot : table) {
    if (slot.command == 0) {
      slot = {command, static_cast<uint16_t>(image)};
      return;
    }
  }
}

// The value 1 in `to` is a marker, not a colour. For channels 200, 240 and 99 the result is 220,
// 255 (264 capped) and 108 (108.9 truncated).
COLORREF GradientStartColor(COLORREF from, COLORREF to) {
  if (to != 1) return from;
  auto bright = [](int v) { return std::min(255, static_cast<int>(v * 1.1)); };
  return platform::MakeRgb(bright(platform::RedOf(from)), bright(platform::GreenOf(from)),
                           bright(platform::BlueOf(from)));
}

void FillGradientRect(QPainter& painter, COLORREF from, COLORREF to, int left, int top, int right,
                      int bottom) {
  // Right and bottom are exclusive, so equal edges mean an empty area and nothing is painted.
  if (right <= left || bottom <= top) return;
  const COLORREF first = GradientStartColor(from, to);
  const COLORREF last = to == 1 ? from : to;
  // The gradient runs between the rectangle's own top and bottom, so the full colour range shows
  // at any height; x is 0 at both ends because the colour changes only vertically.
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, ToQColor(first));
  gradient.setColorAt(1, ToQColor(last));
  painter.fillRect(QRect(left, top, right - left, bottom - top), gradient);
}

int GetLanguageIndexOfFileName(const std::string& fileName) {
  const size_t underscore = fileName.rfind('_');
  const size_t dot = fileName.rfind('.');
  // The last dot must follow the last underscore: "guide_en.html" yields "en", while "a.b_c" has
  // its dot too early and gives -1.
  if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore) return -1;
  const std::string code = fileName.substr(underscore + 1, dot - underscore - 1);
  if (code.size() < 2) return -1;
  for (int i = 0; i < foundation::kLanguageCount; ++i) {
    if (platform::EqualsNoCase(code, foundation::GetLanguageCode(i))) return i;
  }
  return -1;
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It works on a copy because vsnprintf uses up its argument list
  // and the second pass needs an unread one.
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // An empty result and a formatting error (negative size) both end as an empty string.
  if (size > 0) {
    // vsnprintf also writes a terminating zero, so "%04d" with 2024 needs 5 bytes; the second
    // resize cuts the string back to 4.
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return out;
}

}  // namespace ui
