/*
 * Turns the markup of a combo item into its drawing attributes, and finds items by their first
 * letter. Parsing works on a copy of the text and strips tags step by step. The letter search
 * removes the tags "<b>", "<tab>" and "<n>" from a copy of each item it tests.
 */
#include "ui/controls/core/bitmap_combo_items.h"

#include <cctype>

namespace controls {

namespace {

// The tag must not be empty, or the loop would find the same spot for ever.
void RemoveAll(std::string& text, std::string_view tag) {
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
    text.erase(at, tag.size());
  }
}

bool TakePrefix(std::string& text, std::string_view tag) {
  if (text.compare(0, tag.size(), tag) != 0) return false;
  text.erase(0, tag.size());
  return true;
}

}  // namespace

BitmapComboItemLook ParseBitmapComboItem(std::string_view input) {
  BitmapComboItemLook look;
  std::string text(input);
  RemoveAll(text, "<n>");
  if (text.find("<gray>") != std::string::npos) {
    look.gray = true;
    RemoveAll(text, "<gray>");
  }
  // The order counts: "<tab><b>x" is indented and bold, while "<b><tab>x" is bold only and keeps
  // "<tab>" in its text.
  look.indent = TakePrefix(text, "<tab>");
  look.bold = TakePrefix(text, "<b>");
  look.line = text.compare(0, 6, "<line>") == 0;
  if (look.line) text.clear();
  look.text = text;
  return look;
}

int FindBitmapComboLetter(const std::vector<std::string>& items, int current, char letter) {
  const int count = static_cast<int>(items.size());
  const int wanted = std::tolower(static_cast<unsigned char>(letter));
  auto matches = [&](int i) {
    std::string text = items[size_t(i)];
    RemoveAll(text, "<b>");
    RemoveAll(text, "<tab>");
    RemoveAll(text, "<n>");
    return !text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == wanted;
  };
  const int start = current < 0 ? 1 : current + 1;
  for (int i = start; i < count; ++i) {
    if (matches(i)) return i;
  }
  // The current item is not tested again: with current 2 of 5 items the order is 3, 4, 0, 1.
  const int stop = current < 0 ? std::min(1, count) : std::min(current, count);
  for (int i = 0; i < stop; ++i) {
    if (matches(i)) return i;
  }
  return -1;
}

}  // namespace controls
