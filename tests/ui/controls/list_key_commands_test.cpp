/*
 * Checks how a key press with its Ctrl and Shift state becomes a command number, with 0 for none.
 * Fixed commands such as delete, copy and enter come first, and plain keys fall back to a table
 * filled by SetKeyCommand.
 */
#include "ui/controls/core/list_key_commands.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ListKeyCommands, KeysBecomeCommands) {
  ListKeyCommands keys;
  keys.deleteCommand = 100;
  keys.copyCommand = 300;
  keys.SetKeyCommand(kVkReturn, 501);
  keys.SetKeyCommand('N', 502);
  keys.SetKeyCommand(kVkInsert, 503);
  struct Case {
    const char* name;
    int key;
    bool ctrl, shift;
    unsigned command;
  };
  // Ctrl+N gives 0 although 'N' is in the table, and Shift+Insert does not fall back to the 503 of
  // plain Insert: the table serves keys without these modifiers.
  const Case cases[] = {
      {"delete", kVkDelete, false, false, 100},
      {"enter without command uses table", kVkReturn, false, false, 501},
      {"ctrl+c", 'C', true, false, 300},
      {"ctrl+insert", kVkInsert, true, false, 300},
      {"ctrl+v without paste command", 'V', true, false, 0},
      {"ctrl+n is the list's", 'N', true, false, 0},
      {"shift+insert without paste command", kVkInsert, false, true, 0},
      {"plain insert from table", kVkInsert, false, false, 503},
      {"table key", 'N', false, false, 502},
      {"table key again (cached)", 'N', false, false, 502},
      {"unknown key", 'Q', false, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys.CommandForKey(c.key, c.ctrl, c.shift), c.command) << c.name;
  }
  keys.pasteCommand = 400;
  EXPECT_EQ(keys.CommandForKey('V', true, false), 400u);
  EXPECT_EQ(keys.CommandForKey(kVkInsert, false, true), 400u);
  // Once set, the enter command wins over the table's 501.
  keys.enterCommand = 200;
  EXPECT_EQ(keys.CommandForKey(kVkReturn, false, false), 200u);
  // Delete without its command falls back to the key table.
  ListKeyCommands table;
  table.SetKeyCommand(kVkDelete, 77);
  EXPECT_EQ(table.CommandForKey(kVkDelete, false, false), 77u);
}

}  // namespace
}  // namespace controls
