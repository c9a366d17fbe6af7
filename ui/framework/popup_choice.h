#pragma once
// `CPopupItemList`: a small list of choices (name, text, image, id) that a
// caller fills and shows as a popup menu at a screen point to let the user
// pick one id. A bad index never fails; the list owns its items.

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {

struct CPopupItem {
  std::string name;
  std::string text;
  int image = -1;  // -1 = none
  int id = 0;
};

class CPopupItemList {
 public:
  // Appends an item; returns its index.
  int Add(const std::string& name, int id, int image, const std::string& text);
  // Index of the first item with `id`; -1 when there is none.
  int FindById(int id) const;
  // Orders the items by name with the text index sort.
  void SortByName();
  void RemoveAll();
  int GetCount() const { return static_cast<int>(items_.size()); }
  // Item `index`, or the built-in default item for a bad index.
  const CPopupItem& GetAt(int index) const;

  // Shows the items as a popup menu at (x, y) for `window`, with the
  // translated heading `headingId` as first entry when it is not 0; the
  // item whose id equals `id` is the default. True with the chosen id in
  // `id`; false when the list is empty or the menu was dismissed.
  bool ShowPopupMenu(int& id, QWidget* window, unsigned headingId, int x, int y) const;

 private:
  std::vector<std::unique_ptr<CPopupItem>> items_;
  CPopupItem default_;
};

}  // namespace ui
