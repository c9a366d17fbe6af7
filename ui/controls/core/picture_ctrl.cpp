/*
 * Sizes the picture first and aligns it second, because the centre, right and bottom offsets
 * depend on the final size.
 */
#include "ui/controls/core/picture_ctrl.h"

#include <algorithm>

namespace ui {

PictureRect FitPicture(int width, int height, int clientWidth, int clientHeight, int flags,
                       int maxZoom) {
  PictureRect r;
  if (width <= 0 || height <= 0) return r;
  const double fx = static_cast<double>(clientWidth) / width;
  const double fy = static_cast<double>(clientHeight) / height;
  r.width = width;
  r.height = height;
  // The smaller ratio decides, as a truncated percentage: 50 x 50 in 200 x 100 has fy = 2, so a
  // maxZoom of 150 leaves it at 50 x 50.
  if (fy >= fx && maxZoom >= static_cast<int>(fx * 100)) {
    r.width = static_cast<int>(width * fx);
    r.height = static_cast<int>(height * fx);
  } else if (fy < fx && maxZoom >= static_cast<int>(fy * 100)) {
    r.width = static_cast<int>(width * fy);
    r.height = static_cast<int>(height * fy);
  }
  if (flags & kPictureCentreX) {
    r.x = (clientWidth - r.width) / 2;
  } else if (flags & kPictureRight) {
    r.x = clientWidth - r.width - 3;
  }
  if (flags & kPictureCentreY) {
    r.y = (clientHeight - r.height) / 2;
  } else if (flags & kPictureBottom) {
    r.y = clientHeight - r.height - 3;
  }
  // A picture kept larger than the client area gets negative offsets above; it starts at 0
  // instead.
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  return r;
}

}  // namespace ui
