#pragma once
// The markup of list cells: tags at the start of a cell text that choose a
// colour, bold or struck-through text, an indent, an icon repetition or a
// percentage bar, and row tags at the start of a row's first cell that make
// the row a group heading, a subgroup heading or a separator. Each renderer
// understands its own subset; the parsers here say what each one sees.
// Tags are matched at the start of the text ignoring case.

#include <string>
#include <string_view>

namespace controls {

// True when `text` begins with `tag`, ignoring case.
bool StartsWithTag(std::string_view text, std::string_view tag);
// Removes `tag` from the front of `text` when it stands there; returns
// whether it did.
bool TakeLeadingTag(std::string& text, std::string_view tag);

enum class ListRowKind { kNormal, kGroup, kSubgroup, kLine };
// The kind of a row by the stored text of its first cell.
ListRowKind GetListRowKind(std::string_view firstCell);
// The first cell without its leading row tag ("<group>" / "<subgroup>").
std::string RowHeadingText(std::string_view firstCell);

// Display text of a cell of the tagged list: a leading "<b>", "<strike>",
// "<tab>" and "<icon>" (each when present, in this order), then at most one
// of "<green>", "<red>", "<gray>", "<blue>", then "<group>" or "<subgroup>"
// are removed; a rest beginning with "<line>" or "<proz>" gives "".
std::string StripListCellTags(std::string_view stored);

enum class CellColor { kDefault, kGreen, kRed, kBlue, kGray };

// A cell as the tagged list paints it. `text` is padded with one blank on
// each side.
struct ScreenCell {
  bool bold = false;
  bool indent = false;
  CellColor color = CellColor::kDefault;
  bool iconMode = false;
  int iconCount = 0;
  bool percent = false;
  int percentValue = 0;
  std::string text;
};
// Reads "<b>", "<tab>", then the first of "<green>", "<red>", "<blue>" and
// (only when the cell has an image) "<icon>"; "<proz>" after them makes a
// percentage bar.
ScreenCell ParseScreenCell(std::string_view stored, bool hasImage);

// A cell as the check-box list paints it ("<tab>", then "<strike>" or
// "<b>", then one of "<gray>", "<red>", "<green>", "<blue>"; "<proz>" bar).
struct CheckListCell {
  bool indent = false;
  bool strike = false;
  bool bold = false;
  CellColor color = CellColor::kDefault;
  bool percent = false;
  int percentValue = 0;
  std::string text;  // padded with one blank on each side
};
CheckListCell ParseCheckListCell(std::string_view stored);

// A cell as the list printing lays it out ("<b>", "<strike>", "<tab>", then
// one of "<green>", "<red>", "<gray>", "<blue>"; "<proz>" bar). `text` is not
// padded.
struct PrintCell {
  bool bold = false;
  bool strike = false;
  bool indent = false;
  CellColor color = CellColor::kDefault;
  bool percent = false;
  int percentValue = 0;
  std::string text;
};
PrintCell ParsePrintCell(std::string_view stored);

// A cell of the column panel: a leading "<big>" (large size); "<h1>"
// anywhere (every one removed, heading size), else a leading "<b>" (bold);
// then a leading "<red>" and then a leading "<green>" (the last one wins).
struct PanelCell {
  bool big = false;
  bool heading = false;
  bool bold = false;
  CellColor color = CellColor::kDefault;  // kRed or kGreen when tagged
  std::string text;
};
PanelCell ParsePanelCell(std::string_view stored);

// Length of the percentage bar of the tagged list and of printouts:
// |value| x width / 100, at least 5, at most width - 2.
int PercentBarLength(int value, int width);
// Length of the check-box list's bar: |value| clamped to 1..100, then
// |value| x width / 100, at least 5.
int CheckListPercentBarLength(int value, int width);

}  // namespace controls
