/*
 * Holds the fixed image and colour tables of the look and works out two derived colours. The
 * tables are handed out as spans over static constant arrays, so a caller owns nothing and may
 * keep a span for the whole run. No colour index occurs in more than one of the three colour
 * tables, so they do not overwrite one another. The two functions at the end take colours in the
 * tables' byte order, with red in the lowest byte.
 */
#include "app/core/look_values.h"

#include <algorithm>

namespace app {
namespace {

// One image may serve several commands, as 26 does for 32785 and 33047.
constexpr CommandImage kProgramImages[] = {
    {32782, 66}, {32783, 63},  {32785, 26}, {33047, 26},  {32893, 18}, {32772, 14}, {32895, 13},
    {32920, 36}, {32790, 81},  {32791, 61}, {32792, 46},  {32793, 57}, {32815, 16}, {32804, 76},
    {32800, 19}, {53256, 32},  {32853, 9},  {32855, 6},   {32857, 61}, {32829, 7},  {32831, 8},
    {33039, 13}, {32833, 29},  {32835, 10}, {32837, 12},  {32839, 14}, {32912, 78}, {32899, 31},
    {32862, 13}, {32849, 6},   {32777, 9},  {32851, 20},  {32860, 77}, {32878, 26}, {32879, 53},
    {32880, 13}, {32881, 8},   {32883, 7},  {32882, 55},  {32884, 59}, {32885, 29}, {32806, 14},
    {32808, 14}, {32810, 14},  {32812, 14}, {32813, 14},  {32819, 20}, {32818, 20}, {32802, 7},
    {32821, 8},  {32823, 29},  {32939, 53}, {32865, 19},  {32868, 80}, {32869, 46}, {33035, 81},
    {32825, 45}, {32902, 66},  {32904, 9},  {32908, 41},  {33086, 41}, {32910, 13}, {32828, 26},
    {53252, 43}, {32906, 19},  {32959, 19}, {32961, 21},  {32982, 14}, {32984, 73}, {32988, 18},
    {32986, 17}, {32991, 18},  {32992, 79}, {33016, 116}, {32941, 13}, {32947, 75}, {32945, 63},
    {32943, 29}, {33030, 103}, {32887, 56}, {32889, 26},  {32891, 46}, {33022, 14}, {33045, 13},
    {33050, 8},  {33052, 29},  {33061, 59},
    // Beyond the fixed table: the other finance accounts, the EU countries,
    // Stripe and the marker, so every entry of the group list and the menus
    // shows a picture.
    {32784, 82}, {33003, 103}, {33023, 26},  {33037, 83},
};

// The last five are the TAN picture's bar: larger, smaller, flicker code,
// QR code and the zoom menu.
constexpr CommandImage kFrameworkImages[] = {
    {53262, 0},  {57664, 19}, {53294, 23}, {53296, 14}, {53290, 1}, {53292, 25},
    {53288, 32}, {53301, 19}, {53329, 3},  {53325, 4},  {53327, 5}, {53342, 23},
    {53343, 22}, {53345, 33}, {53347, 34}, {53349, 4},
};

// Its commands all occur in kFrameworkImages too, but with other images: 53262 has 0 there and 25
// here.
constexpr CommandImage kMetroImages[] = {
    {53262, 25}, {57664, 2},  {53294, 13}, {53296, 51},
    {53290, 14}, {53292, 41}, {53288, 9},  {53301, 2},
};

// With blue in the high byte, 0x815F4C reads as red 0x4C, green 0x5F and blue 0x81, a dark slate
// blue.
constexpr SchemeColor kMetroColors[] = {
    {0, 0xFFFFFF},  {3, 0xFFFFFF},  {4, 0xFFFFFF},  {20, 0xFFFFFF}, {28, 0xFFFFFF}, {32, 0xFFFFFF},
    {52, 0xFFFFFF}, {53, 0xFFFFFF}, {73, 0xFFFFFF}, {1, 0x141414},  {5, 0x141414},  {21, 0x141414},
    {30, 0x141414}, {60, 0x141414}, {68, 0x141414}, {2, 0xA0A0A0},  {22, 0xA0A0A0}, {6, 0xC8C8C8},
    {23, 0xF5F5F5}, {24, 0x787878}, {25, 0xD2D2D2}, {33, 0x815F4C}, {51, 0x815F4C}, {35, 0x3C3C3C},
};

constexpr SchemeColor kBaseColors[] = {
    {29, 0xFFFFFF}, {55, 0xFFFFFF}, {56, 0xFFFFFF}, {39, 0xFFF4EA}, {40, 0x1E1E1E},
    {54, 0xC8C8C8}, {57, 0x000000}, {78, 0x008000}, {79, 0x505050},
};

// Entries 26 and 27 follow entry 35 in the Metro scheme, so these fixed values have to be set
// after it to last.
constexpr SchemeColor kOverrideColors[] = {{26, 0x1E140A}, {27, 0xFFFFFF}, {58, 0xEBDCD2}};

}  // namespace

std::span<const CommandImage> ProgramCommandImages() { return kProgramImages; }
std::span<const CommandImage> FrameworkCommandImages() { return kFrameworkImages; }
std::span<const CommandImage> MetroCommandImages() { return kMetroImages; }
std::span<const SchemeColor> MetroSchemeColors() { return kMetroColors; }
std::span<const SchemeColor> ProgramBaseColors() { return kBaseColors; }
std::span<const SchemeColor> ProgramOverrideColors() { return kOverrideColors; }

// A negative amount darkens. 0x815F4C raised by 20 gives 0x957360; 0xF5F5F5 raised by 20 stops at
// 0xFFFFFF.
uint32_t ShiftColorBrightness(uint32_t color, int amount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Clamping before the shift back keeps a channel that leaves 0..255 from spilling into its
    // neighbours. The top byte of the input is dropped.
    const int channel = std::clamp(static_cast<int>((color >> shift) & 0xFF) + amount, 0, 255);
    out |= static_cast<uint32_t>(channel) << shift;
  }
  return out;
}

uint32_t ContrastTextColor(uint32_t color) {
  const double r = (color & 0xFF) / 255.0;
  const double g = ((color >> 8) & 0xFF) / 255.0;
  const double b = ((color >> 16) & 0xFF) / 255.0;
  // The weights add up to 1, so the result stays within 0..255, and the cast cuts off the
  // fraction. 0x815F4C gives 93 and so white text; pure green 0x00FF00 gives 182 and so dark text.
  const int luminance = static_cast<int>((0.2126 * r + 0.7152 * g + 0.0722 * b) * 255);
  return luminance < 151 ? 0xFFFFFF : 0x141414;
}

}  // namespace app
