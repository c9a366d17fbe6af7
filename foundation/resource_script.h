#pragma once
// Reader of the program's resource script. It takes the STRINGTABLE blocks
// (ids as numbers, texts as quoted strings) and skips every other resource
// cleanly, so the readers of dialogs, menus and accelerators can be added
// beside it. Faults are collected with their file and line; reading goes on
// after each fault, so one broken entry never hides the rest.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/resource_script_tokenizer.h"

namespace foundation {

struct ResourceScriptError {
  std::string file;
  int line = 0;
  std::string message;
};

// One entry of a STRINGTABLE block.
struct StringTableEntry {
  unsigned id = 0;
  std::string text;  // UTF-8, escapes resolved
  std::string file;
  int line = 0;
};

// Everything read from a script, in the order of the script.
struct ResourceScript {
  std::vector<StringTableEntry> strings;
  std::vector<ResourceScriptError> errors;
};

// Reads `script`. Never fails as a whole: faults land in `errors`.
ResourceScript ParseResourceScript(std::string_view script);

// Skips the rest of a block whose opening token has just been taken,
// including nested blocks. For readers of block resources.
void SkipRcBlock(RcTokenizer& tokenizer);

}  // namespace foundation
