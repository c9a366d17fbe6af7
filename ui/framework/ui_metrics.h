#pragma once
// Small user-interface metrics shared by every dialog and control: the dialog
// font's face, the screen scale rules for font and control sizes, a vertical
// gradient and the program-wide extra header line of printouts.
//
// Qt measures in device-independent pixels, so the screen scale these helpers
// apply is computed at 96 dots per inch (1.0): sizes are scaled once, by Qt.
// The *At variants take the dots per inch and hold the scaling rules.

#include <QRect>
#include <QSize>
#include <QString>
#include <string>

#include "platform/colorref.h"

class QPainter;

namespace ui {

using platform::COLORREF;

// Face name of the dialog font: the system's user-interface font.
QString GetDialogFontName();

// The Windows generation code the look keys on (4, 5, 6, 7, 8 or 10) for a
// system version major.minor. Linux desktops count as the newest, 10.
int WindowsVersionCodeFor(int major, int minor);
int GetWindowsVersionCode();

// Screen scale for `dpi` dots per inch clamped to lo..hi.
double ScreenScaleAt(int dpi, double lo, double hi);

// Font size divided by the screen scale (1.0 .. 1.5) rounded half up, at
// least 8 - only when UI style entry 10 is set; otherwise `size` unchanged.
int ScaleFontSizeForDpiOptionAt(int size, int dpi);
int ScaleFontSizeForDpiOption(int size);

// Font size divided by the screen scale (1.0 .. 1.5) rounded half up, at
// least `minimum`.
int ScaleFontSizeForDpiAt(int size, int minimum, int dpi);
int ScaleFontSizeForDpi(int size, int minimum);

// Above a scale of 1.25 (clamped to 2.0) each side is multiplied by the scale
// and truncated, never made smaller; at 1.25 or below unchanged.
QSize ScaleSizeForHighDpiAt(int width, int height, int dpi);
QSize ScaleSizeForHighDpi(int width, int height);
int ScaleForHighDpi(int value);  // width of ScaleSizeForHighDpi(value, value)

// Paints `rect` row by row from `top` to `bottom` (platform::GradientRowColor).
void DrawVerticalGradient(QPainter& painter, COLORREF top, COLORREF bottom, const QRect& rect);

// The extra header line of printouts (empty at start); assigned by the print
// settings, read by the printouts.
std::string& GetPrintHeaderLine();

}  // namespace ui
