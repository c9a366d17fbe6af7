#pragma once
// The entries of the option list and how they stand in two columns, and the
// scrolling of the rendered content. Heights are measured by the control;
// the placement and the scroll arithmetic are decided here.

#include <array>
#include <string>
#include <vector>

namespace controls {

inline constexpr int kOptionEntryCount = 40;

struct OptionEntry {
  std::string title;  // a slot is free while its title is empty
  std::string description;
  std::string link;
  int picture = -1;
  int command = 0;
  int height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // link rectangle, content coordinates
};

class OptionEntries {
 public:
  // Stores the entry in the first free slot; the slot, or -1 when all 40
  // are used (or the title is empty).
  int Add(const std::string& title, const std::string& description, const std::string& link,
          int picture, int command);
  // Adds "title|description|link"; -1 when the text has fewer than three
  // parts.
  int AddFromText(const std::string& text, int picture, int command);

  std::array<OptionEntry, kOptionEntryCount>& Slots() { return slots_; }
  const std::array<OptionEntry, kOptionEntryCount>& Slots() const { return slots_; }

  // The slot whose link rectangle holds the content point and whose command
  // is not 0; -1 when none.
  int HitLink(int x, int y) const;

 private:
  std::array<OptionEntry, kOptionEntryCount> slots_;
};

// Top of each slot and the content height: with `equalPairs` (two columns
// only) entrySlots 2k and 2k+1 take the larger height; odd entrySlots form the right
// column unless `oneColumn`. The content is at least `clientHeight` high.
struct OptionPlacement {
  std::array<int, kOptionEntryCount> top{};
  std::array<bool, kOptionEntryCount> rightColumn{};
  int contentHeight = 0;
};
OptionPlacement PlaceOptionEntries(std::array<OptionEntry, kOptionEntryCount>& entrySlots,
                                   bool equalPairs, bool oneColumn, int clientHeight);

// Scroll codes of the vertical bar.
enum OptionScroll : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};
// The new scroll position: lines move 1 pixel, pages 12, the thumb jumps;
// always within 0..largest. Other codes keep the position.
int ScrollOptionList(int code, int position, int largest, int thumb);

}  // namespace controls
