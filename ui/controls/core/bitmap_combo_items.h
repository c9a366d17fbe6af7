#pragma once
// The markup of bitmap-combo items and the letter search of the combo.
//
// Tags: "<n>" and "<gray>" anywhere (removed; "<gray>" draws the text grey
// unless selected); at the start "<tab>" (indent by half the image size),
// then "<b>" (bold), then "<line>" (a separator line without text).

#include <string>
#include <string_view>
#include <vector>

namespace controls {

struct BitmapComboItemLook {
  std::string text;  // what is drawn
  bool gray = false;
  bool indent = false;
  bool bold = false;
  bool line = false;
};

BitmapComboItemLook ParseBitmapComboItem(std::string_view text);

// The item a letter key selects: starting after `current` (after item 0
// when `current` is below 0), the first item whose text without "<b>",
// "<tab>" and "<n>" begins with `letter` ignoring case; then from the first
// item up to the one before `current`. -1 when none.
int FindBitmapComboLetter(const std::vector<std::string>& items, int current, char letter);

}  // namespace controls
