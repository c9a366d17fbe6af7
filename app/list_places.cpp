/*
 * Records and restores selection and scrolling for two kinds of list, each with its own PlaceOf()
 * and Restore() overload. Rows are matched by their item data and not by row number, so the lists
 * may be refilled or sorted between the two calls. The page functions tie a place to its list by
 * control id, which must therefore be the same on a page that was built again.
 */
#include "app/list_places.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "ui/controls/list_ctrl.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"

namespace app {
namespace {

bool Contains(const std::vector<uint64_t>& ids, uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

ListPlace PlaceOf(const ui::CNewListCtrl6& list) {
  ListPlace place;
  for (const uint32_t id : controls::SelectedIds(&list)) place.selected.push_back(id);
  place.topRow = list.GetTopIndex();
  // An empty list has no top row to identify, so hasTop stays false and only the row number is
  // kept.
  place.hasTop = place.topRow < list.GetItemCount();
  if (place.hasTop) place.top = list.GetItemData(place.topRow);
  place.horizontal = list.horizontalScrollBar()->value();
  return place;
}

void Restore(ui::CNewListCtrl6& list, const ListPlace& place) {
  std::vector<uint32_t> ids;
  for (const uint64_t id : place.selected) ids.push_back(static_cast<uint32_t>(id));
  controls::SelectIds(&list, ids);
  // The old row number is the fallback. If the remembered record now sits at row 12 instead of 5,
  // the loop replaces 5 with 12.
  int top = place.topRow;
  for (int row = 0; place.hasTop && row < list.GetItemCount(); ++row) {
    if (list.GetItemData(row) == place.top) {
      top = row;
      break;
    }
  }
  list.verticalScrollBar()->setValue(top);
  list.horizontalScrollBar()->setValue(place.horizontal);
}

ListPlace PlaceOf(const controls::CNewListCtrl2& list) {
  ListPlace place;
  for (const int row : list.GetSelectedRows()) place.selected.push_back(list.GetItemData(row));
  // The item under a point just inside the viewport's corner is the top row; an empty list gives
  // an invalid index.
  const QModelIndex top = list.indexAt(QPoint(1, 1));
  place.hasTop = top.isValid();
  place.topRow = place.hasTop ? top.row() : 0;
  if (place.hasTop) place.top = list.GetItemData(place.topRow);
  place.horizontal = list.horizontalScrollBar()->value();
  return place;
}

void Restore(controls::CNewListCtrl2& list, const ListPlace& place) {
  QTreeWidgetItem* current = nullptr;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    QTreeWidgetItem* item = list.topLevelItem(row);
    const bool selected = Contains(place.selected, list.GetItemData(row));
    item->setSelected(selected);
    if (selected && !current) current = item;
  }
  if (current) {
    // NoUpdate moves only the current item; without it, this call could change the selection just
    // rebuilt by the loop.
    list.setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  }
  int top = place.hasTop ? list.FindItemByData(place.top) : -1;
  // When the record is gone, the old row number is cut to the last row: 10 in a list of 4 rows
  // gives 3. An empty list gives -1, and the scroll is skipped.
  if (top < 0) top = std::min(place.topRow, list.GetItemCount() - 1);
  if (top >= 0) list.scrollToItem(list.topLevelItem(top), QAbstractItemView::PositionAtTop);
  list.horizontalScrollBar()->setValue(place.horizontal);
}

}  // namespace

std::vector<ListPlace> SaveListPlaces(const QWidget* page) {
  std::vector<ListPlace> places;
  if (!page) return places;
  for (const ui::CNewListCtrl6* list : page->findChildren<ui::CNewListCtrl6*>()) {
    places.push_back(PlaceOf(*list));
    places.back().controlId = ui::GetDlgCtrlID(list);
  }
  for (const controls::CNewListCtrl2* list : page->findChildren<controls::CNewListCtrl2*>()) {
    places.push_back(PlaceOf(*list));
    places.back().controlId = ui::GetDlgCtrlID(list);
  }
  return places;
}

void RestoreListPlaces(QWidget* page, const std::vector<ListPlace>& places) {
  if (!page) return;
  const auto find = [&places](const QWidget* list) -> const ListPlace* {
    const int id = ui::GetDlgCtrlID(list);
    // The first place with the id wins, so control ids have to be unique among the lists of a
    // page.
    for (const ListPlace& place : places)
      if (place.controlId == id) return &place;
    return nullptr;
  };
  for (ui::CNewListCtrl6* list : page->findChildren<ui::CNewListCtrl6*>())
    if (const ListPlace* place = find(list)) Restore(*list, *place);
  for (controls::CNewListCtrl2* list : page->findChildren<controls::CNewListCtrl2*>())
    if (const ListPlace* place = find(list)) Restore(*list, *place);
}

}  // namespace app
