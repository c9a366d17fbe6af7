#pragma once
// The program-wide size of list text in tenths of a point (80 to 110), kept
// by the start-up from the "FontSize" setting and by the list font size
// dialog, read by the lists on the UI thread.

namespace controls {

// The list font size; a negative stored value is replaced by 90 (and kept).
int GetListFontSize();
void SetListFontSize(int tenths);

// The side of list icons for a list font size: 16 up to 90, 20 up to 100,
// 24 above, and at least `textHeight`.
int ListIconSizeFor(int fontSize, int textHeight);

}  // namespace controls
