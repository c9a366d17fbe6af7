#pragma once
// The values the program gives the framework's look at every start: the
// images of its commands, the framework's own command images (classic and
// Metro), the colours of the Metro scheme and of the program's own look.

#include <cstdint>
#include <span>

namespace app {

struct CommandImage {
  unsigned command;
  int image;
};
struct SchemeColor {
  unsigned index;
  uint32_t color;  // COLORREF 0x00BBGGRR
};

// The images of the program's commands, in the order they are registered.
std::span<const CommandImage> ProgramCommandImages();
// The images of the framework's own commands.
std::span<const CommandImage> FrameworkCommandImages();
// The framework's command images in the Metro look.
std::span<const CommandImage> MetroCommandImages();

// Colours of the Metro scheme (without entries 26 and 27, which follow
// entry 35).
std::span<const SchemeColor> MetroSchemeColors();
// Colours the program sets before the Metro scheme.
std::span<const SchemeColor> ProgramBaseColors();
// Colours the program sets after the Metro scheme.
std::span<const SchemeColor> ProgramOverrideColors();

// Each channel of `color` raised by `amount`, held within 0..255.
uint32_t ShiftColorBrightness(uint32_t color, int amount);
// White (0xFFFFFF) for a dark colour (luminance below 151), else 0x141414.
uint32_t ContrastTextColor(uint32_t color);

}  // namespace app
