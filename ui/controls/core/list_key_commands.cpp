/*
 * Turns a pressed key into a command id by fixed checks first and the key table last. A table
 * entry for C or V is therefore out of reach while Ctrl is held.
 */
#include "ui/controls/core/list_key_commands.h"

#include <cstddef>

namespace controls {

void ListKeyCommands::SetKeyCommand(int key, unsigned command) {
  for (auto& entry : keyTable) {
    if (entry.first == key) {
      entry.second = command;
      return;
    }
  }
  keyTable.emplace_back(key, command);
}

unsigned ListKeyCommands::CommandForKey(int key, bool ctrl, bool shift) {
  if (key == kVkDelete && deleteCommand) return deleteCommand;
  if (key == kVkReturn && enterCommand) return enterCommand;
  if (ctrl) {
    if (key == kVkInsert || key == 'C') return copyCommand;
    if (key == 'V') return pasteCommand;
    return 0;
  }
  if (shift && key == kVkInsert) return pasteCommand;
  // The remembered index is checked against the table again because keyTable is public and may
  // have changed since. A remembered miss is searched anew, so a key added later is found.
  const bool cached = key == lastKey_ && lastIndex_ >= 0 &&
                      lastIndex_ < static_cast<int>(keyTable.size()) &&
                      keyTable[static_cast<size_t>(lastIndex_)].first == key;
  if (!cached) {
    lastKey_ = key;
    lastIndex_ = -1;
    for (size_t i = 0; i < keyTable.size(); ++i) {
      if (keyTable[i].first == key) {
        lastIndex_ = static_cast<int>(i);
        break;
      }
    }
  }
  return lastIndex_ >= 0 ? keyTable[static_cast<size_t>(lastIndex_)].second : 0;
}

}  // namespace controls
