/*
 * Turns the tags of a stored cell text into flags, a colour and the remaining text, with a
 * separate parser for each way of showing a cell, and computes the lengths of percentage bars.
 * Each parser takes tags off the front of its own copy in a fixed order, so a tag out of that
 * order stays in the text as plain characters; the panel's "<h1>" is the exception and is found
 * anywhere. Where bars are supported, "<proz>" is looked for after the other tags are gone, and it
 * stays in the text.
 */
#include "ui/controls/core/list_cell_markup.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace controls {

bool StartsWithTag(std::string_view text, std::string_view tag) {
  return text.size() >= tag.size() && platform::EqualsNoCase(text.substr(0, tag.size()), tag);
}

bool TakeLeadingTag(std::string& text, std::string_view tag) {
  if (!StartsWithTag(text, tag)) return false;
  text.erase(0, tag.size());
  return true;
}

ListRowKind GetListRowKind(std::string_view firstCell) {
  if (StartsWithTag(firstCell, "<group>")) return ListRowKind::kGroup;
  if (StartsWithTag(firstCell, "<subgroup>")) return ListRowKind::kSubgroup;
  if (StartsWithTag(firstCell, "<line>")) return ListRowKind::kLine;
  return ListRowKind::kNormal;
}

std::string RowHeadingText(std::string_view firstCell) {
  std::string text(firstCell);
  // At most one row tag goes, as the second is tried only when the first is missing:
  // "<group><subgroup>A" gives "<subgroup>A".
  if (!TakeLeadingTag(text, "<group>")) TakeLeadingTag(text, "<subgroup>");
  return text;
}

std::string StripListCellTags(std::string_view stored) {
  std::string text(stored);
  // Each tag gets one turn, so "<tab><b>A" loses only "<tab>" and gives "<b>A".
  for (std::string_view tag : {"<b>", "<strike>", "<tab>", "<icon>"}) TakeLeadingTag(text, tag);
  for (std::string_view tag : {"<green>", "<red>", "<gray>", "<blue>"}) {
    if (TakeLeadingTag(text, tag)) break;
  }
  if (!TakeLeadingTag(text, "<group>")) TakeLeadingTag(text, "<subgroup>");
  if (StartsWithTag(text, "<line>") || StartsWithTag(text, "<proz>")) return {};
  return text;
}

namespace {

struct ColorTag {
  std::string_view tag;
  CellColor color;
};

// Removes the first tag of `tags` found at the front of `text`.
CellColor TakeColorTag(std::string& text, std::initializer_list<ColorTag> tags) {
  for (const ColorTag& t : tags) {
    // Stops after one colour, so "<red><green>A" leaves "<green>A" in the text.
    if (TakeLeadingTag(text, t.tag)) return t.color;
  }
  return CellColor::kDefault;
}

// Reads the percentage of a bar cell whose text (padded or not) begins with
// "<proz>" after `skip` characters.
bool ReadPercent(const std::string& text, size_t skip, int& value) {
  // The clamp keeps substr from throwing on a text shorter than `skip`. After a match, skip + 6
  // (the length of "<proz>") cannot pass the end.
  if (!StartsWithTag(std::string_view(text).substr(std::min(skip, text.size())), "<proz>"))
    return false;
  value = foundation::ReadLeadingInt(std::string_view(text).substr(skip + 6));
  return true;
}

constexpr ColorTag kGreen{"<green>", CellColor::kGreen};
constexpr ColorTag kRed{"<red>", CellColor::kRed};
constexpr ColorTag kBlue{"<blue>", CellColor::kBlue};
constexpr ColorTag kGray{"<gray>", CellColor::kGray};

}  // namespace

ScreenCell ParseScreenCell(std::string_view stored, bool hasImage) {
  ScreenCell cell;
  std::string text(stored);
  cell.bold = TakeLeadingTag(text, "<b>");
  cell.indent = TakeLeadingTag(text, "<tab>");
  cell.color = TakeColorTag(text, {kGreen, kRed, kBlue});
  // A colour rules out icon mode: an "<icon>" behind "<red>" stays in the text.
  if (cell.color == CellColor::kDefault && hasImage && TakeLeadingTag(text, "<icon>")) {
    cell.iconMode = true;
  }
  cell.text = " " + text + " ";
  if (cell.iconMode) cell.iconCount = foundation::ReadLeadingInt(cell.text);
  // Skips the blank padded on above, without which the tag would not be found.
  cell.percent = ReadPercent(cell.text, 1, cell.percentValue);
  return cell;
}

CheckListCell ParseCheckListCell(std::string_view stored) {
  CheckListCell cell;
  std::string text(stored);
  cell.indent = TakeLeadingTag(text, "<tab>");
  // A struck-through cell is never bold; a "<b>" behind "<strike>" stays in the text.
  if (TakeLeadingTag(text, "<strike>")) {
    cell.strike = true;
  } else {
    cell.bold = TakeLeadingTag(text, "<b>");
  }
  cell.color = TakeColorTag(text, {kGray, kRed, kGreen, kBlue});
  cell.text = " " + text + " ";
  cell.percent = ReadPercent(cell.text, 1, cell.percentValue);
  return cell;
}

PrintCell ParsePrintCell(std::string_view stored) {
  PrintCell cell;
  std::string text(stored);
  cell.bold = TakeLeadingTag(text, "<b>");
  cell.strike = TakeLeadingTag(text, "<strike>");
  cell.indent = TakeLeadingTag(text, "<tab>");
  cell.color = TakeColorTag(text, {kGreen, kRed, kGray, kBlue});
  // The text has no padding, hence no skip; this must run before `text` is moved away.
  cell.percent = ReadPercent(text, 0, cell.percentValue);
  cell.text = std::move(text);
  return cell;
}

PanelCell ParsePanelCell(std::string_view stored) {
  PanelCell cell;
  std::string text(stored);
  cell.big = TakeLeadingTag(text, "<big>");
  // With a heading, a leading "<b>" is not taken. It stays in the text and also hides a colour tag
  // behind it.
  if (foundation::FindNoCase(text, "<h1>", 0) >= 0) {
    cell.heading = true;
    // The search resumes at the gap left by the erased tag, so both tags of "<h1><h1>A" go.
    for (int at = foundation::FindNoCase(text, "<h1>", 0); at >= 0;
         at = foundation::FindNoCase(text, "<h1>", at)) {
      text.erase(static_cast<size_t>(at), 4);
    }
  } else {
    cell.bold = TakeLeadingTag(text, "<b>");
  }
  // Both colours get a turn, in this order: "<red><green>A" becomes a green "A", but
  // "<green><red>A" keeps "<red>A".
  if (TakeLeadingTag(text, "<red>")) cell.color = CellColor::kRed;
  if (TakeLeadingTag(text, "<green>")) cell.color = CellColor::kGreen;
  cell.text = std::move(text);
  return cell;
}

int PercentBarLength(int value, int width) {
  const long long magnitude = std::llabs(static_cast<long long>(value));
  long long length = std::max(magnitude * width / 100, 5LL);
  // The cap comes after the floor of 5 and wins in a narrow cell: width 6 gives 4.
  length = std::min<long long>(length, width - 2);
  return static_cast<int>(length);
}

int CheckListPercentBarLength(int value, int width) {
  // 250 counts as 100 and fills the whole width; 0 counts as 1 and, at width 80, gets the floor of
  // 5.
  const long long magnitude = std::clamp(std::llabs(static_cast<long long>(value)), 1LL, 100LL);
  return static_cast<int>(std::max(5LL, magnitude * width / 100));
}

}  // namespace controls
