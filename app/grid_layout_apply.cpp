/*
 * Places a dialog's controls by looking up each id the grid reports and setting its geometry, with
 * negative widths or heights raised to 0.
 */
#include "app/grid_layout_apply.h"

#include <QWidget>

#include "ui/framework/new_dialog.h"

namespace app {

void ApplyGridLayout(const GridLayout& grid, ui::CNewDialog* dialog) {
  if (!dialog) return;
  grid.Apply([dialog](int id, const GridRect& rect) {
    if (QWidget* control = dialog->GetDlgItem(id)) {
      control->setGeometry(rect.left, rect.top, std::max(0, rect.Width()),
                           std::max(0, rect.Height()));
    }
  });
}

}  // namespace app
