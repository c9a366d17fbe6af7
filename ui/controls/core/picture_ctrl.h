#pragma once
// Where the picture control draws its picture: the size that fits the
// client area (shrinking keeps the aspect ratio, growing only up to the
// maximum zoom) and the place the alignment flags give.

namespace ui {

// Alignment bits of the picture control.
inline constexpr int kPictureCentreX = 1;
inline constexpr int kPictureRight = 2;
inline constexpr int kPictureCentreY = 4;
inline constexpr int kPictureBottom = 8;

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The rectangle a `width` x `height` picture gets in a client area of
// `clientWidth` x `clientHeight`: scaled by the smaller of the two side
// ratios when the maximum zoom (percent) allows that ratio, else at its own
// size; placed by `flags` (right and bottom 3 pixels from the edge),
// never at a negative position. All zero for a picture without size.
PictureRect FitPicture(int width, int height, int clientWidth, int clientHeight, int flags,
                       int maxZoom);

}  // namespace ui
