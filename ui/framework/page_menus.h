#pragma once
// The entries of the page bases' popups and the keys that step a page's
// period, decided without Qt.

#include "ui/framework/command_ids.h"

#include <string>
#include <vector>

namespace ui {

// Commands of the page bases.

// The ten years of the year popup, ascending, ending with `lastYear`; a
// negative `lastYear` stands for `currentYear` + 1.
std::vector<int> YearMenuYears(int lastYear, int currentYear);

// One entry of the file popup: a separator, a command with its own menu
// text (empty `text`), or a recent book with the file name as its text.
struct FilePopupEntry {
  bool separator = false;
  unsigned command = 0;
  std::string text;
};

// The file popup for the recent books `recent` (most recent first): new,
// open, save as, save a copy, send, the first five non-empty recent books,
// exit, with separators between the groups.
std::vector<FilePopupEntry> FilePopupEntries(const std::vector<std::string>& recent);

// Virtual-key codes of the keys that step the period.
inline constexpr int kVkPrior = 0x21;
inline constexpr int kVkNext = 0x22;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkRight = 0x27;

// The step direction a key asks for: 0 back (Page Up, Left), 1 forward
// (Page Down, Right), -1 for any other key.
int PeriodKeyDirection(int virtualKey);

}  // namespace ui
