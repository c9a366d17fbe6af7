#pragma once
// Which command a key pressed in a list becomes. Keys are virtual-key codes
// (Delete 0x2E, Enter 0x0D, Insert 0x2D, letters their capital ASCII code).

#include <cstddef>
#include <utility>
#include <vector>

namespace controls {

inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;

struct ListKeyCommands {
  unsigned deleteCommand = 0;
  unsigned enterCommand = 0;
  unsigned copyCommand = 0;
  unsigned pasteCommand = 0;
  // Further keys: key code to command id (the first entry of a key counts).
  std::vector<std::pair<int, unsigned>> keyTable;

  // Adds or replaces the command of `key` in the key table.
  void SetKeyCommand(int key, unsigned command);
  // The command of `key` with Ctrl or Shift held; 0 means the list's own
  // handling. Delete and Enter use their commands when set; with Ctrl,
  // Insert and C copy, V pastes, anything else is the list's; Shift+Insert
  // pastes; other keys (and Delete and Enter without a command) are looked
  // up in the key table. The last looked-up key is remembered.
  unsigned CommandForKey(int key, bool ctrl, bool shift);

 private:
  int lastKey_ = 0;
  int lastIndex_ = -1;
};

}  // namespace controls
