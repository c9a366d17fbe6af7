#pragma once
// Where the user stands in the lists of a page: the selected rows and the
// top row of each list, by the record ids the rows carry. A list filled
// anew (or the list of a page built again) shows the same rows selected at
// the same place, wherever they moved to.

#include <cstdint>
#include <vector>

class QWidget;

namespace app {

struct ListPlace {
  int controlId = 0;
  std::vector<uint64_t> selected;  // item data of the selected rows
  bool hasTop = false;
  uint64_t top = 0;    // item data of the top row in view
  int topRow = 0;      // its row, for a list that lost it
  int horizontal = 0;  // horizontal scroll position
};

// The places of the record lists of `page` (the owner-data lists and the
// tree-widget lists), by their control ids.
std::vector<ListPlace> SaveListPlaces(const QWidget* page);
// Selects the remembered rows again and scrolls each list of `page` back to
// its top row (to the same row number when that row is gone). Lists that
// were not remembered are left as they are.
void RestoreListPlaces(QWidget* page, const std::vector<ListPlace>& places);

}  // namespace app
