#pragma once
// Auto-repeat timing and placement of the spin arrows.

namespace controls {

inline constexpr int kSpinFirstTimer = 97;
inline constexpr int kSpinRepeatTimer = 96;

// First repeat after k * 250 + 250 ms (keyboard delay k, 0..3).
int SpinFirstDelayMs(int keyboardDelay);
// Then every 400 - 12 * s ms (keyboard speed s, 0..31).
int SpinRepeatIntervalMs(int keyboardSpeed);

// Left and top of the 64 x 32 arrow pair in a client area of `width` x
// `height`: bit 1 right, else bit 0 centred, else left; bit 3 bottom, else
// bit 0 centred, else top; never left of or above 0.
void PlaceSpinArrows(int alignment, int width, int height, int& x, int& y);

}  // namespace controls
