#pragma once
// What a list page draws at the left of one cell of its owner-data list,
// where the list puts a row's picture (the receipt marker of a booking in
// the document column): the pixels there that differ from the cell's
// background, counted on the list as rendered now.

#include <QImage>

#include "ui/controls/owner_data_list.h"

namespace taldor::test {

// The pixels of the picture's place in cell (`row`, `column`) that are not
// the cell's background (read at the cell's middle, left of a right-aligned
// text). `row` must be on screen.
inline int CellImageInk(ui::CNewListCtrl6& list, int row, int column) {
  QImage image(list.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  list.viewport()->render(&image);
  int left = 0;
  for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
  const int top = (row - list.GetTopIndex()) * list.RowHeight();
  const QRgb back = image.pixel(left + list.GetColumnWidth(column) / 2, top + 1);
  int ink = 0;
  for (int y = top + 1; y < top + list.RowHeight() - 1; ++y) {
    for (int x = left + 1; x <= left + list.IconSize() + 2; ++x) {
      if (image.pixel(x, y) != back) ++ink;
    }
  }
  return ink;
}

}  // namespace taldor::test
