/*
 * Keeps a fixed set of option entries, places them in one or two columns and computes scroll
 * positions. A slot is in use exactly when its title is not empty, and adding, hit testing and
 * placement all go by that. The entry heights must be set before the placement, and the link
 * rectangles before a hit test can find anything.
 */
#include "ui/controls/core/option_ctrl_layout.h"

#include <algorithm>

#include "foundation/text_token_list.h"

namespace controls {

int OptionEntries::Add(const std::string& title, const std::string& description,
                       const std::string& link, int picture, int command) {
  if (title.empty()) return -1;
  for (int i = 0; i < kOptionEntryCount; ++i) {
    OptionEntry& e = slots_[size_t(i)];
    if (!e.title.empty()) continue;
    // Clears the height and the link rectangle that an earlier entry may have left in the slot.
    e = OptionEntry{};
    e.title = title;
    e.description = description;
    e.link = link;
    e.picture = picture;
    e.command = command;
    return i;
  }
  return -1;
}

int OptionEntries::AddFromText(const std::string& text, int picture, int command) {
  const foundation::CTokenList parts(text, "|");
  if (parts.GetCount() < 3) return -1;
  return Add(parts.GetAt(0), parts.GetAt(1), parts.GetAt(2), picture, command);
}

int OptionEntries::HitLink(int x, int y) const {
  for (int i = 0; i < kOptionEntryCount; ++i) {
    const OptionEntry& e = slots_[size_t(i)];
    if (e.title.empty() || e.command == 0) continue;
    // The right and bottom edges are outside, so an empty rectangle is never hit.
    if (x >= e.left && x < e.right && y >= e.top && y < e.bottom) return i;
  }
  return -1;
}

OptionPlacement PlaceOptionEntries(std::array<OptionEntry, kOptionEntryCount>& entrySlots,
                                   bool equalPairs, bool oneColumn, int clientHeight) {
  for (OptionEntry& e : entrySlots) {
    if (e.title.empty()) e.height = 0;
  }
  if (equalPairs && !oneColumn) {
    for (size_t i = 0; i + 1 < entrySlots.size(); i += 2) {
      // Heights 30 and 50 both become 50, but an empty slot keeps height 0 and takes no space.
      const int h = std::max(entrySlots[i].height, entrySlots[i + 1].height);
      if (!entrySlots[i].title.empty()) entrySlots[i].height = h;
      if (!entrySlots[i + 1].title.empty()) entrySlots[i + 1].height = h;
    }
  }
  OptionPlacement p;
  int columnTop[2] = {0, 0};
  for (size_t i = 0; i < entrySlots.size(); ++i) {
    const int column = (!oneColumn && i % 2 == 1) ? 1 : 0;
    p.rightColumn[i] = column == 1;
    p.top[i] = columnTop[column];
    if (entrySlots[i].height >= 1) columnTop[column] += entrySlots[i].height;
  }
  p.contentHeight = std::max({columnTop[0], columnTop[1], clientHeight});
  return p;
}

int ScrollOptionList(int code, int position, int largest, int thumb) {
  int next = position;
  switch (code) {
    case kScrollLineUp:
      next = position - 1;
      break;
    case kScrollLineDown:
      next = position + 1;
      break;
    case kScrollPageUp:
      next = position - 12;
      break;
    case kScrollPageDown:
      next = position + 12;
      break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
      next = thumb;
      break;
    default:
      return position;
  }
  // std::clamp needs an upper bound that is not below the lower one; a negative `largest`
  // therefore counts as 0.
  return std::clamp(next, 0, std::max(0, largest));
}

}  // namespace controls
