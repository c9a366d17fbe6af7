#pragma once
// Colours as the program speaks them: COLORREF values 0x00BBGGRR (red in the
// low byte), with the brightness and contrast rules every control shares.
// Plain C++, no toolkit.

#include <cstdint>

namespace platform {

using COLORREF = uint32_t;

// 0x010101 passed as a background colour means "do not fill the background".
inline constexpr COLORREF kTransparentBack = 0x010101;
// Every pixel of this colour in a bitmap resource is transparent.
inline constexpr COLORREF kKeyColor = 0x800080;

constexpr COLORREF MakeRgb(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// BT.709 luminance 0..255: trunc((R*0.2126 + G*0.7152 + B*0.0722)/255*255),
// computed in double precision channel by channel.
int Luminance(COLORREF c);

// Grey level of a pixel: (R + G + B) / 3 in integers.
int GreyLevel(COLORREF c);

// Adds `delta` to red, green and blue, each clamped to 0..255.
COLORREF ShiftColorBrightness(COLORREF c, int delta);

// Dark colours (luminance <= 160) get lighter by `delta`, light ones darker.
COLORREF ShiftColorForContrast(COLORREF c, int delta);

// White on dark backgrounds (luminance <= 150), else the dark grey 0x141414.
COLORREF GetContrastTextColor(COLORREF background);

// Colour of row `row` (0-based) of a vertical gradient of `height` rows from
// `top` to `bottom`: each channel is top + trunc(row * delta) modulo 256 with
// delta = (bottom - top) / height; the last row is exactly `bottom`.
COLORREF GradientRowColor(COLORREF top, COLORREF bottom, int row, int height);

// Linear grey mapping used to recolour glyphs: black -> `dark`, white ->
// `light`, grey level g in between -> trunc(dark*(1-g/255) + light*g/255)
// per channel.
COLORREF ColorizeGrey(int grey, COLORREF dark, COLORREF light);

}  // namespace platform
