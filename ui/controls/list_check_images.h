#pragma once
// The pictures of list check boxes: an empty box, a ticked box and a box of
// the third state (a filled square), drawn at any size.

#include <QImage>

namespace controls {

// Check box of `state` (0 empty, 1 ticked, 2 third state) as a size x size
// image with a transparent surround.
QImage CheckBoxImage(int state, int size);

}  // namespace controls
