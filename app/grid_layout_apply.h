#pragma once
// Moves the controls of a dialog to the rectangles of a laid-out grid.

#include "app/core/grid_layout.h"

namespace ui {
class CNewDialog;
}

namespace app {

// Moves and sizes every visible control of `grid` (nested grids included)
// on `dialog`; ids without a control are skipped.
void ApplyGridLayout(const GridLayout& grid, ui::CNewDialog* dialog);

}  // namespace app
