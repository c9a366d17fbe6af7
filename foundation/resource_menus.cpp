// Readers of MENU resources (POPUP and MENUITEM, nested) and of
// ACCELERATORS tables.
#include <cctype>

#include "foundation/resource_statement_reader.h"

namespace foundation {
namespace {

// Reads one resource from the token stream of the caller's RcStatementReader and reports errors
// through it. It holds only references to both, so it must not outlive the reader; the results
// wait in `menus` and `tables` until the free functions below move them out.
class MenuReader {
 public:
  explicit MenuReader(RcStatementReader& reader) : r_(reader), t_(reader.tokens()) {}

  void ParseMenu(const RcToken& start, unsigned id);
  void ParseAccelerators(const RcToken& start, unsigned id);

  std::vector<MenuTemplate> menus;
  std::vector<AcceleratorTable> tables;

 private:
  // Items up to the END of the current block.
  void ParseMenuItems(const RcToken& start, std::vector<MenuItem>& items);
  bool ReadMenuFlag(const RcToken& token, uint32_t& flags);
  bool ReadAccelKey(const RcToken& key, Accelerator& entry);
  bool ReadAccelOption(const RcToken& token, uint32_t& flags);

  RcStatementReader& r_;
  RcTokenizer& t_;
};

// Nothing is added when the block is not reached. A menu whose END is missing is still added with
// the items read so far.
void MenuReader::ParseMenu(const RcToken& start, unsigned id) {
  if (!r_.ReachBlock(start, "MENU")) return;
  MenuTemplate menu;
  menu.id = id;
  menu.file = start.file;
  menu.line = start.line;
  ParseMenuItems(start, menu.items);
  menus.push_back(std::move(menu));
}

// Starts after a BEGIN and returns once the matching END is taken; a popup calls it again for its
// own block. `start` is passed down unchanged, so a missing END is reported at the menu's first
// token at any depth.
void MenuReader::ParseMenuItems(const RcToken& start, std::vector<MenuItem>& items) {
  while (true) {
    const RcToken token = t_.Next();
    if (token.kind == RcTokenKind::kBlockClose) return;
    if (token.kind == RcTokenKind::kEnd) return r_.Error(start, "MENU without END");
    const bool item = token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "MENUITEM");
    const bool popup = token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "POPUP");
    if (!item && !popup) {
      r_.Error(token, "MENUITEM or POPUP expected, found \"" + token.text + "\"");
      // The whole block has to go, or its END would close the current menu too early.
      if (token.kind == RcTokenKind::kBlockOpen) {
        SkipRcBlock(t_);
      } else {
        r_.SkipRestOfLine(token);
      }
      continue;
    }
    MenuItem entry;
    RcToken last = r_.Arg(token);
    // A separator has no text or command, so its id stays 0.
    if (item && last.kind == RcTokenKind::kWord && IsRcKeyword(last.text, "SEPARATOR")) {
      entry.separator = true;
      items.push_back(std::move(entry));
      continue;
    }
    if (last.kind != RcTokenKind::kString) {
      r_.Error(last, "menu text expected");
      r_.SkipRestOfLine(last);
      continue;
    }
    entry.text = last.text;
    entry.popup = popup;
    bool ok = true;
    // Only MENUITEM has a command id; a POPUP goes from its text straight to the options.
    if (item) {
      int64_t command = 0;
      ok = r_.ReadComma(last) && r_.ReadInt(last, command);
      if (ok && (command < 0 || command > 0xFFFF)) {
        r_.Error(last, "command id out of range");
        ok = false;
      }
      entry.id = static_cast<unsigned>(command);
    }
    // Options may follow with commas or, in the second loop, with blanks alone. GRAYED and CHECKED
    // together give 0x1 + 0x8 = 0x9.
    while (ok && IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = r_.Arg(t_.Next());
      ok = ReadMenuFlag(last, entry.flags);
    }
    while (ok && t_.Peek().kind == RcTokenKind::kWord && !t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      ok = ReadMenuFlag(last, entry.flags);
    }
    // One bad option drops the whole entry. For a popup whose BEGIN stands on a later line, the
    // block left behind is then reported and skipped by the check at the top of the loop.
    if (!ok) {
      r_.SkipRestOfLine(last);
      continue;
    }
    if (popup) {
      if (t_.Peek().kind != RcTokenKind::kBlockOpen) {
        r_.Error(last, "POPUP without BEGIN");
        continue;
      }
      // Takes the BEGIN, because ParseMenuItems expects to start inside the block.
      t_.Next();
      ParseMenuItems(start, entry.children);
    }
    items.push_back(std::move(entry));
  }
}

// Adds the bit of the option to `flags` and leaves the others set, so options can come in any
// order. An unknown word is reported and leaves `flags` as it was.
bool MenuReader::ReadMenuFlag(const RcToken& token, uint32_t& flags) {
  struct Flag {
    std::string_view name;
    uint32_t value;
  } static constexpr kFlags[] = {{"GRAYED", kMenuGrayed},   {"INACTIVE", kMenuInactive},
                                 {"CHECKED", kMenuChecked}, {"MENUBREAK", kMenuBreak},
                                 {"MENUBARBREAK", 0x20},    {"HELP", 0x4000}};
  for (const Flag& flag : kFlags) {
    if (token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, flag.name)) {
      flags |= flag.value;
      return true;
    }
  }
  r_.Error(token, "unknown menu option \"" + token.text + "\"");
  return false;
}

// Reads entries of the form key, command, options up to END. VK_F5, 120, VIRTKEY, CONTROL becomes
// key 0x74, command 120 and flags 0x01 + 0x08 = 0x09. A bad entry is dropped and the table goes
// on.
void MenuReader::ParseAccelerators(const RcToken& start, unsigned id) {
  if (!r_.ReachBlock(start, "ACCELERATORS")) return;
  AcceleratorTable table;
  table.id = id;
  table.file = start.file;
  table.line = start.line;
  while (true) {
    const RcToken key = t_.Next();
    if (key.kind == RcTokenKind::kBlockClose) break;
    if (key.kind == RcTokenKind::kEnd) {
      r_.Error(start, "ACCELERATORS without END");
      break;
    }
    Accelerator entry;
    // Starts at the key, so that when the key itself is bad the rest of its line is skipped from
    // there.
    RcToken last = key;
    bool ok = ReadAccelKey(key, entry);
    int64_t command = 0;
    ok = ok && r_.ReadComma(last) && r_.ReadInt(last, command);
    if (ok && (command < 0 || command > 0xFFFF)) {
      r_.Error(last, "command id out of range");
      ok = false;
    }
    entry.command = static_cast<unsigned>(command);
    while (ok && IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = r_.Arg(t_.Next());
      ok = ReadAccelOption(last, entry.flags);
    }
    // Can only be tested here, since VIRTKEY comes after the key. Without it the code of a name
    // such as VK_F1 would be taken for a character; numbers and quoted characters need no such
    // option.
    if (ok && !(entry.flags & kAccelVirtKey) && key.kind == RcTokenKind::kWord) {
      r_.Error(key, "a virtual-key name needs VIRTKEY");
      ok = false;
    }
    if (ok) {
      table.entries.push_back(entry);
    } else {
      r_.SkipRestOfLine(last);
    }
  }
  // Also reached when END is missing, with the entries read so far.
  tables.push_back(std::move(table));
}

// Accepts a number of up to 16 bits, a known key name, a single quoted character, or "^" with a
// letter. Anything else is reported.
bool MenuReader::ReadAccelKey(const RcToken& key, Accelerator& entry) {
  if (key.kind == RcTokenKind::kNumber && key.number >= 0 && key.number <= 0xFFFF) {
    entry.key = static_cast<uint32_t>(key.number);
    return true;
  }
  if (key.kind == RcTokenKind::kWord && LookUpRcConstant(key.text, entry.key)) return true;
  // The size counts bytes, so a character that takes several bytes is not accepted. The cast keeps
  // a byte above 127 from turning into a huge key through sign extension.
  if (key.kind == RcTokenKind::kString && key.text.size() == 1) {
    entry.key = static_cast<unsigned char>(key.text[0]);
    return true;
  }
  if (key.kind == RcTokenKind::kString && key.text.size() == 2 && key.text[0] == '^') {
    // Control characters are numbered from 1 for A, so "^C" and "^c" both give 'C' - 'A' + 1 = 3.
    // The inner cast is needed because toupper is undefined for negative values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key.text[1])));
    if (c >= 'A' && c <= 'Z') {
      entry.key = static_cast<uint32_t>(c - 'A' + 1);
      return true;
    }
  }
  r_.Error(key, "accelerator key expected, found \"" + key.text + "\"");
  return false;
}

bool MenuReader::ReadAccelOption(const RcToken& token, uint32_t& flags) {
  struct Option {
    std::string_view name;
    uint32_t value;
  } static constexpr kOptions[] = {{"VIRTKEY", kAccelVirtKey},   {"ASCII", 0},
                                   {"NOINVERT", kAccelNoInvert}, {"SHIFT", kAccelShift},
                                   {"CONTROL", kAccelControl},   {"ALT", kAccelAlt}};
  for (const Option& option : kOptions) {
    if (token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, option.name)) {
      flags |= option.value;
      return true;
    }
  }
  r_.Error(token, "unknown accelerator option \"" + token.text + "\"");
  return false;
}

}  // namespace

// Called with the type word already taken, so the reader stands behind it. Appends to `out` and
// keeps what is there; nothing is added when the menu has no block.
void ReadMenuResource(RcStatementReader& reader, const RcToken& start, unsigned id,
                      std::vector<MenuTemplate>& out) {
  MenuReader parser(reader);
  parser.ParseMenu(start, id);
  for (MenuTemplate& menu : parser.menus) out.push_back(std::move(menu));
}

void ReadAcceleratorResource(RcStatementReader& reader, const RcToken& start, unsigned id,
                             std::vector<AcceleratorTable>& out) {
  MenuReader parser(reader);
  parser.ParseAccelerators(start, id);
  for (AcceleratorTable& table : parser.tables) out.push_back(std::move(table));
}

}  // namespace foundation
