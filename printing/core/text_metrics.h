#pragma once
// Measuring text for print layouts: a device-free estimate from the
// Helvetica-Bold advance widths, and the screen measurement that the user
// interface installs.

#include <functional>
#include <string>
#include <string_view>

#include "printing/core/print_item.h"

namespace printing {

// Advance width in 1/1000 em of a Windows-1252 character code: the
// Helvetica-Bold width for 32..122, 500 for every other code.
int CharWidth1000(int code);

// Advance width in 1/1000 em of a Windows-1252 code in the fonts the PDF
// output names (Helvetica, or Helvetica-Bold when `bold`; Arial and
// Liberation Sans have the same widths); 500 for a code without a glyph.
int FontCharWidth1000(int code, bool bold);
// Sum of FontCharWidth1000 over a UTF-8 text.
int FontTextWidth1000(std::string_view utf8, bool bold);
// The extent of a one-line text in 0.1 mm from those real font metrics:
// what print layouts measure when there is no screen.
PrintSize MeasureWithFontMetrics(int size, bool bold, const std::string& text);

// Sum of CharWidth1000 over the characters of a UTF-8 text; a character
// without a Windows-1252 code counts 500.
int TextWidth1000(std::string_view utf8);

// Height of a line at `size` points in 0.1 mm: trunc((size + size*200/1000)
// * 3.5278).
int LineHeightTenths(int size);

// Measures one line of text in 0.1 mm on the screen; installed by the user
// interface. Arguments: face, size in points, bold, text.
using ScreenTextMeasurer =
    std::function<PrintSize(const std::string& face, int size, bool bold, const std::string& text)>;

// Installs the screen measurer; an empty function makes MeasureTextExtent
// estimate from the width table.
void SetScreenTextMeasurer(ScreenTextMeasurer measurer);

// The device-free extent of a one-line text in 0.1 mm: trunc(table width *
// size * 35.4 / 10000) wide, trunc((size + size*200/1000) * 35.4 / 10) high.
PrintSize EstimateTextExtent(int size, const std::string& text);

// Width and height of a one-line text in 0.1 mm as the screen renders it;
// without a screen MeasureWithFontMetrics.
PrintSize MeasureTextExtent(const std::string& face, int size, bool bold, const std::string& text);

// Estimates a multi-line text without a device: sets `rect.right` from the
// widest line (lines split at "\n", carriage returns ignored) and returns the
// line count times LineHeightTenths(size).
int EstimateTextBlock(const std::string& text, PrintRectT& rect, int size);

}  // namespace printing
