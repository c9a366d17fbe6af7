/*
 * Keeps a list of choices and shows it through CPopupMenuBuilder, passing the item ids as menu
 * values and turning the chosen value back into an id.
 */
#include "ui/framework/popup_choice.h"

#include "foundation/index_sort.h"
#include "ui/framework/popup_menu.h"

namespace ui {
namespace {
// Image set from which the items' image numbers are drawn.
constexpr unsigned kPopupImageSet = 162;
}

int CPopupItemList::Add(const std::string& name, int id, int image, const std::string& text) {
  auto item = std::make_unique<CPopupItem>();
  item->name = name;
  item->text = text;
  item->image = image;
  item->id = id;
  items_.push_back(std::move(item));
  // The index holds until SortByName or RemoveAll changes the list.
  return static_cast<int>(items_.size()) - 1;
}

int CPopupItemList::FindById(int id) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->id == id) return static_cast<int>(i);
  }
  return -1;
}

void CPopupItemList::SortByName() {
  if (items_.size() < 2) return;
  std::vector<std::string> names;
  for (const auto& item : items_) names.push_back(item->name);
  const std::vector<int> order = foundation::SortTextIndexes(names);
  // The items are moved by these indexes, so an order of another length would lose some; the list
  // then stays as it was.
  if (order.size() != items_.size()) return;
  std::vector<std::unique_ptr<CPopupItem>> sorted;
  sorted.reserve(items_.size());
  for (int index : order) sorted.push_back(std::move(items_[size_t(index)]));
  items_ = std::move(sorted);
}

void CPopupItemList::RemoveAll() { items_.clear(); }

const CPopupItem& CPopupItemList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return default_;
  return *items_[size_t(index)];
}

bool CPopupItemList::ShowPopupMenu(int& id, QWidget* window, unsigned headingId, int x,
                                   int y) const {
  if (items_.empty()) return false;
  CPopupMenuBuilder builder;
  // The heading is an ordinary entry with value 0: choosing it returns id 0, and an incoming id of
  // 0 makes it the default.
  if (headingId != 0) builder.AddItem(headingId, -1, 0);
  for (const auto& item : items_) {
    builder.AddTextItem(item->name, item->image, static_cast<unsigned>(item->id));
  }
  unsigned value = static_cast<unsigned>(id);
  // Right alignment is asked for, so x is the menu's right edge. On dismissal `id` keeps its old
  // value.
  if (!builder.TrackForChoice(value, window, true, kPopupImageSet, x, y)) return false;
  id = static_cast<int>(value);
  return true;
}

}  // namespace ui
