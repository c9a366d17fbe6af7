#include "foundation/resource_dialogs.h"

#include <cctype>
#include <map>
#include <optional>

#include "resources/embedded_resources.h"

namespace foundation {
namespace {

constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
constexpr uint32_t kWsBorder = 0x00800000;

// The control statements and what they stand for.
struct ControlKind {
  std::string_view keyword;
  bool hasText;
  std::string_view className;  // empty for CONTROL: the class is given
  uint32_t style;
};

constexpr ControlKind kControlKinds[] = {
    {"CONTROL", true, "", 0},
    {"LTEXT", true, "Static", 0x0 | kWsGroup},
    {"CTEXT", true, "Static", 0x1 | kWsGroup},
    {"RTEXT", true, "Static", 0x2 | kWsGroup},
    {"PUSHBUTTON", true, "Button", 0x0 | kWsTabStop},
    {"DEFPUSHBUTTON", true, "Button", 0x1 | kWsTabStop},
    {"CHECKBOX", true, "Button", 0x2 | kWsTabStop},
    {"AUTOCHECKBOX", true, "Button", 0x3 | kWsTabStop},
    {"RADIOBUTTON", true, "Button", 0x4},
    {"AUTORADIOBUTTON", true, "Button", 0x9},
    {"GROUPBOX", true, "Button", 0x7},
    {"EDITTEXT", false, "Edit", kWsBorder | kWsTabStop},
    {"COMBOBOX", false, "ComboBox", 0x1 | kWsTabStop},
    {"LISTBOX", false, "ListBox", 0x1 | kWsBorder},
};

// Block resources that are skipped whole.
constexpr std::string_view kOtherBlockTypes[] = {
    "MENUEX",      "VERSIONINFO", "TOOLBAR", "DESIGNINFO",
    "TEXTINCLUDE", "RCDATA",      "DLGINIT", "AFX_DIALOG_LAYOUT",
};

bool IsPunct(const RcToken& token, char c) {
  return token.kind == RcTokenKind::kPunct && token.text.size() == 1 && token.text[0] == c;
}

class DialogParser {
 public:
  explicit DialogParser(std::string_view script) : t_(script) {}

  ResourceDialogs Run() {
    while (t_.Peek().kind != RcTokenKind::kEnd) Statement();
    return std::move(out_);
  }

 private:
  void Error(const RcToken& at, std::string message) {
    out_.errors.push_back({at.file, at.line, std::move(message)});
  }

  // Drops the tokens left on `token`'s line, but never a block mark.
  void SkipRestOfLine(const RcToken& token) {
    while (!t_.NextIsOnLaterLine(token)) {
      const RcTokenKind kind = t_.Peek().kind;
      if (kind == RcTokenKind::kBlockClose || kind == RcTokenKind::kBlockOpen ||
          kind == RcTokenKind::kEnd) {
        return;
      }
      t_.Next();
    }
  }

  // Skips header lines up to BEGIN and the block itself.
  void SkipResource(const RcToken& start) {
    while (true) {
      const RcToken token = t_.Next();
      if (token.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
      if (token.kind == RcTokenKind::kEnd) return Error(start, "resource without BEGIN");
    }
  }

  void Statement() {
    const RcToken first = t_.Next();
    if (first.kind == RcTokenKind::kError) return Error(first, first.text);
    if (first.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
    if (first.kind == RcTokenKind::kBlockClose) return;
    if (first.kind == RcTokenKind::kWord && IsRcKeyword(first.text, "STRINGTABLE")) {
      return SkipResource(first);
    }
    if (t_.NextIsOnLaterLine(first) || t_.Peek().kind != RcTokenKind::kWord) {
      return SkipLineOrBlock(first);
    }
    const std::string type = t_.Peek().text;
    const bool dialog = IsRcKeyword(type, "DIALOG") || IsRcKeyword(type, "DIALOGEX");
    const bool menu = IsRcKeyword(type, "MENU");
    const bool accelerators = IsRcKeyword(type, "ACCELERATORS");
    if (!dialog && !menu && !accelerators) {
      for (std::string_view other : kOtherBlockTypes) {
        if (IsRcKeyword(type, other)) return SkipResource(first);
      }
      return SkipLineOrBlock(first);
    }
    t_.Next();
    std::optional<unsigned> id;
    if (first.kind == RcTokenKind::kNumber && first.number >= 0 && first.number <= 0xFFFF) {
      id = static_cast<unsigned>(first.number);
    } else {
      Error(first, "resource id 0..65535 expected, found \"" + first.text + "\"");
      return SkipResource(first);
    }
    if (dialog) return ParseDialog(first, *id, IsRcKeyword(type, "DIALOGEX"));
    if (menu) return ParseMenu(first, *id);
    return ParseAccelerators(first, *id);
  }

  void SkipLineOrBlock(const RcToken& first) {
    RcToken last = first;
    while (!t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      if (last.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
      if (last.kind == RcTokenKind::kEnd) return;
    }
  }

  // The next argument of the statement that `last` belongs to. A statement
  // goes on to a later line only after "," or "|"; a block mark is never an
  // argument. Otherwise an end token on `last`'s line is returned and nothing
  // is taken.
  RcToken Arg(const RcToken& last) {
    const RcToken& next = t_.Peek();
    const bool continues = IsPunct(last, ',') || IsPunct(last, '|') || IsPunct(last, '-');
    if (next.kind == RcTokenKind::kBlockOpen || next.kind == RcTokenKind::kBlockClose ||
        next.kind == RcTokenKind::kEnd || (!continues && t_.NextIsOnLaterLine(last))) {
      RcToken end;
      end.text = "end of line";
      end.file = last.file;
      end.line = last.line;
      return end;
    }
    return t_.Next();
  }

  // An integer with an optional sign, or a known constant (IDOK, ...).
  bool ReadInt(RcToken& last, int64_t& value) {
    RcToken token = Arg(last);
    bool negative = false;
    if (IsPunct(token, '-')) {
      negative = true;
      token = Arg(token);
    }
    last = token;
    if (token.kind == RcTokenKind::kNumber) {
      value = negative ? -token.number : token.number;
      return true;
    }
    uint32_t constant = 0;
    if (!negative && token.kind == RcTokenKind::kWord && LookUpRcConstant(token.text, constant)) {
      value = constant == 0xFFFFFFFF ? -1 : static_cast<int64_t>(constant);
      return true;
    }
    Error(token, "number expected, found \"" + token.text + "\"");
    return false;
  }

  bool ReadComma(RcToken& last) {
    const RcToken token = Arg(last);
    last = token;
    if (IsPunct(token, ',')) return true;
    Error(token, "\",\" expected, found \"" + token.text + "\"");
    return false;
  }

  bool ReadInts(RcToken& last, std::initializer_list<int*> values) {
    bool first = true;
    for (int* value : values) {
      if (!first && !ReadComma(last)) return false;
      first = false;
      int64_t v = 0;
      if (!ReadInt(last, v)) return false;
      if (v < -32768 || v > 65535) {
        Error(last, "value " + std::to_string(v) + " out of range");
        return false;
      }
      *value = static_cast<int>(v);
    }
    return true;
  }

  // NAME | NOT NAME | number, joined by "|": sets and clears bits of `style`.
  bool ReadStyle(RcToken& last, uint32_t& style) {
    while (true) {
      RcToken token = Arg(last);
      bool clear = false;
      if (token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "NOT")) {
        clear = true;
        token = Arg(token);
      }
      last = token;
      uint32_t bits = 0;
      if (token.kind == RcTokenKind::kNumber) {
        bits = static_cast<uint32_t>(token.number);
      } else if (token.kind != RcTokenKind::kWord || !LookUpRcConstant(token.text, bits)) {
        Error(token, "unknown style \"" + token.text + "\"");
        return false;
      }
      style = clear ? (style & ~bits) : (style | bits);
      if (!IsPunct(t_.Peek(), '|') || t_.NextIsOnLaterLine(token)) return true;
      last = t_.Next();
    }
  }

  void ParseDialog(const RcToken& start, unsigned id, bool extended) {
    DialogTemplate dialog;
    dialog.id = id;
    dialog.extended = extended;
    dialog.file = start.file;
    dialog.line = start.line;
    RcToken last = start;
    if (!ReadInts(last, {&dialog.x, &dialog.y, &dialog.cx, &dialog.cy})) {
      return SkipResource(start);
    }
    if (IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {  // help id of DIALOGEX
      int help = 0;
      last = t_.Next();
      if (!ReadInts(last, {&help})) return SkipResource(start);
    }
    // Header lines up to BEGIN.
    while (t_.Peek().kind != RcTokenKind::kBlockOpen) {
      const RcToken word = t_.Next();
      if (word.kind == RcTokenKind::kEnd) return Error(start, "dialog without BEGIN");
      bool ok = true;
      last = word;
      if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "STYLE")) {
        dialog.style = 0;
        ok = ReadStyle(last, dialog.style);
      } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "EXSTYLE")) {
        ok = ReadStyle(last, dialog.exStyle);
      } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "CAPTION")) {
        last = Arg(word);
        ok = last.kind == RcTokenKind::kString;
        if (ok) dialog.caption = last.text;
        if (!ok) Error(last, "caption text expected");
      } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "FONT")) {
        ok = ReadFont(last, dialog);
      } else if (word.kind == RcTokenKind::kWord &&
                 (IsRcKeyword(word.text, "MENU") || IsRcKeyword(word.text, "CLASS") ||
                  IsRcKeyword(word.text, "LANGUAGE") || IsRcKeyword(word.text, "CHARACTERISTICS") ||
                  IsRcKeyword(word.text, "VERSION"))) {
        last = word;
      } else {
        Error(word, "unknown dialog statement \"" + word.text + "\"");
        ok = false;
        last = word;
      }
      (void)ok;
      SkipRestOfLine(last);
    }
    t_.Next();  // BEGIN
    while (true) {
      const RcToken token = t_.Next();
      if (token.kind == RcTokenKind::kBlockClose) break;
      if (token.kind == RcTokenKind::kEnd) {
        Error(start, "dialog without END");
        break;
      }
      if (token.kind == RcTokenKind::kBlockOpen) {
        Error(token, "unexpected block in a dialog");
        SkipRcBlock(t_);
        continue;
      }
      const ControlKind* kind = nullptr;
      if (token.kind == RcTokenKind::kWord) {
        for (const ControlKind& k : kControlKinds) {
          if (IsRcKeyword(token.text, k.keyword)) kind = &k;
        }
      }
      if (!kind) {
        Error(token, "control statement expected, found \"" + token.text + "\"");
        SkipRestOfLine(token);
        continue;
      }
      DialogControl control;
      RcToken end = token;
      if (ParseControl(*kind, token, control, end)) {
        dialog.controls.push_back(std::move(control));
      }
      SkipRestOfLine(end);
    }
    out_.dialogs.push_back(std::move(dialog));
  }

  // FONT points, "face" [, weight, italic [, charset]]
  bool ReadFont(RcToken& last, DialogTemplate& dialog) {
    int points = 0;
    if (!ReadInts(last, {&points}) || !ReadComma(last)) return false;
    last = Arg(last);
    if (last.kind != RcTokenKind::kString) {
      Error(last, "font face expected");
      return false;
    }
    dialog.fontPoints = points;
    dialog.fontFace = last.text;
    if (IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      int weight = 0, italic = 0;
      if (!ReadInts(last, {&weight, &italic})) return false;
      dialog.fontWeight = weight;
      dialog.fontItalic = italic != 0;
    }
    return true;
  }

  bool ParseControl(const ControlKind& kind, const RcToken& keyword, DialogControl& control,
                    RcToken& last) {
    last = keyword;
    control.line = keyword.line;
    if (kind.hasText) {
      last = Arg(last);
      if (last.kind != RcTokenKind::kString) {
        Error(last, "control text expected");
        return false;
      }
      control.caption = last.text;
      if (!ReadComma(last)) return false;
    }
    int64_t id = 0;
    if (!ReadInt(last, id)) return false;
    if (id < -1 || id > 0xFFFF) {
      Error(last, "control id out of range");
      return false;
    }
    control.id = static_cast<int>(id);
    control.style = kWsChild | kWsVisible | kind.style;
    if (kind.className.empty()) {  // CONTROL: class, style, x, y, cx, cy [, exstyle]
      if (!ReadComma(last)) return false;
      last = Arg(last);
      if (last.kind != RcTokenKind::kString && last.kind != RcTokenKind::kWord) {
        Error(last, "control class expected");
        return false;
      }
      control.className = last.text;
      if (!ReadComma(last) || !ReadStyle(last, control.style) || !ReadComma(last) ||
          !ReadInts(last, {&control.x, &control.y, &control.cx, &control.cy})) {
        return false;
      }
      if (IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
        last = t_.Next();
        if (!ReadStyle(last, control.exStyle)) return false;
      }
      return true;
    }
    control.className = std::string(kind.className);
    if (!ReadComma(last) || !ReadInts(last, {&control.x, &control.y, &control.cx, &control.cy})) {
      return false;
    }
    if (IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      if (!ReadStyle(last, control.style)) return false;
      if (IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
        last = t_.Next();
        if (!ReadStyle(last, control.exStyle)) return false;
      }
    }
    return true;
  }

  // Option lines up to BEGIN; false at the end of the script.
  bool ReachBlock(const RcToken& start, const char* what) {
    while (true) {
      const RcToken token = t_.Next();
      if (token.kind == RcTokenKind::kBlockOpen) return true;
      if (token.kind == RcTokenKind::kEnd) {
        Error(start, std::string(what) + " without BEGIN");
        return false;
      }
    }
  }

  void ParseMenu(const RcToken& start, unsigned id) {
    if (!ReachBlock(start, "MENU")) return;
    MenuTemplate menu;
    menu.id = id;
    menu.file = start.file;
    menu.line = start.line;
    ParseMenuItems(start, menu.items);
    out_.menus.push_back(std::move(menu));
  }

  // Items up to the END of the current block.
  void ParseMenuItems(const RcToken& start, std::vector<MenuItem>& items) {
    while (true) {
      const RcToken token = t_.Next();
      if (token.kind == RcTokenKind::kBlockClose) return;
      if (token.kind == RcTokenKind::kEnd) return Error(start, "MENU without END");
      const bool item = token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "MENUITEM");
      const bool popup = token.kind == RcTokenKind::kWord && IsRcKeyword(token.text, "POPUP");
      if (!item && !popup) {
        Error(token, "MENUITEM or POPUP expected, found \"" + token.text + "\"");
        if (token.kind == RcTokenKind::kBlockOpen) {
          SkipRcBlock(t_);
        } else {
          SkipRestOfLine(token);
        }
        continue;
      }
      MenuItem entry;
      RcToken last = Arg(token);
      if (item && last.kind == RcTokenKind::kWord && IsRcKeyword(last.text, "SEPARATOR")) {
        entry.separator = true;
        items.push_back(std::move(entry));
        continue;
      }
      if (last.kind != RcTokenKind::kString) {
        Error(last, "menu text expected");
        SkipRestOfLine(last);
        continue;
      }
      entry.text = last.text;
      entry.popup = popup;
      bool ok = true;
      if (item) {
        int64_t command = 0;
        ok = ReadComma(last) && ReadInt(last, command);
        if (ok && (command < 0 || command > 0xFFFF)) {
          Error(last, "command id out of range");
          ok = false;
        }
        entry.id = static_cast<unsigned>(command);
      }
      while (ok && IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
        last = Arg(t_.Next());
        ok = ReadMenuFlag(last, entry.flags);
      }
      while (ok && t_.Peek().kind == RcTokenKind::kWord && !t_.NextIsOnLaterLine(last)) {
        last = t_.Next();
        ok = ReadMenuFlag(last, entry.flags);
      }
      if (!ok) {
        SkipRestOfLine(last);
        continue;
      }
      if (popup) {
        if (t_.Peek().kind != RcTokenKind::kBlockOpen) {
          Error(last, "POPUP without BEGIN");
          continue;
        }
        t_.Next();
        ParseMenuItems(start, entry.children);
      }
      items.push_back(std::move(entry));
    }
  }

  bool ReadMenuFlag(const RcToken& token, uint32_t& flags) {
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
    Error(token, "unknown menu option \"" + token.text + "\"");
    return false;
  }

  void ParseAccelerators(const RcToken& start, unsigned id) {
    if (!ReachBlock(start, "ACCELERATORS")) return;
    AcceleratorTable table;
    table.id = id;
    table.file = start.file;
    table.line = start.line;
    while (true) {
      const RcToken key = t_.Next();
      if (key.kind == RcTokenKind::kBlockClose) break;
      if (key.kind == RcTokenKind::kEnd) {
        Error(start, "ACCELERATORS without END");
        break;
      }
      Accelerator entry;
      RcToken last = key;
      bool ok = ReadAccelKey(key, entry);
      int64_t command = 0;
      ok = ok && ReadComma(last) && ReadInt(last, command);
      if (ok && (command < 0 || command > 0xFFFF)) {
        Error(last, "command id out of range");
        ok = false;
      }
      entry.command = static_cast<unsigned>(command);
      while (ok && IsPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
        last = Arg(t_.Next());
        ok = ReadAccelOption(last, entry.flags);
      }
      if (ok && !(entry.flags & kAccelVirtKey) && key.kind == RcTokenKind::kWord) {
        Error(key, "a virtual-key name needs VIRTKEY");
        ok = false;
      }
      if (ok) {
        table.entries.push_back(entry);
      } else {
        SkipRestOfLine(last);
      }
    }
    out_.accelerators.push_back(std::move(table));
  }

  bool ReadAccelKey(const RcToken& key, Accelerator& entry) {
    if (key.kind == RcTokenKind::kNumber && key.number >= 0 && key.number <= 0xFFFF) {
      entry.key = static_cast<uint32_t>(key.number);
      return true;
    }
    if (key.kind == RcTokenKind::kWord && LookUpRcConstant(key.text, entry.key)) return true;
    if (key.kind == RcTokenKind::kString && key.text.size() == 1) {
      entry.key = static_cast<unsigned char>(key.text[0]);
      return true;
    }
    if (key.kind == RcTokenKind::kString && key.text.size() == 2 && key.text[0] == '^') {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key.text[1])));
      if (c >= 'A' && c <= 'Z') {
        entry.key = static_cast<uint32_t>(c - 'A' + 1);
        return true;
      }
    }
    Error(key, "accelerator key expected, found \"" + key.text + "\"");
    return false;
  }

  bool ReadAccelOption(const RcToken& token, uint32_t& flags) {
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
    Error(token, "unknown accelerator option \"" + token.text + "\"");
    return false;
  }

  RcTokenizer t_;
  ResourceDialogs out_;
};

struct DialogsCache {
  bool loaded = false;
  ResourceDialogs dialogs;
};

DialogsCache& Cache() {
  static DialogsCache cache;
  return cache;
}

template <typename T>
void CountIds(const std::vector<T>& items, const char* kind, std::vector<std::string>& out) {
  std::map<unsigned, int> seen;
  for (const T& item : items) {
    if (++seen[item.id] == 2) out.push_back(std::string(kind) + " " + std::to_string(item.id));
  }
}

}  // namespace

ResourceDialogs ParseResourceDialogs(std::string_view script) { return DialogParser(script).Run(); }

std::vector<std::string> FindDuplicateResourceIds(const ResourceScript& strings,
                                                  const ResourceDialogs& dialogs) {
  std::vector<std::string> out;
  CountIds(strings.strings, "string", out);
  CountIds(dialogs.dialogs, "dialog", out);
  CountIds(dialogs.menus, "menu", out);
  CountIds(dialogs.accelerators, "accelerator table", out);
  return out;
}

const ResourceDialogs& GetResourceDialogs() {
  DialogsCache& cache = Cache();
  if (!cache.loaded) {
    cache.dialogs = ParseResourceDialogs(resources::EmbeddedResourceScript());
    cache.loaded = true;
  }
  return cache.dialogs;
}

void UseResourceDialogsScript(std::string_view script) {
  DialogsCache& cache = Cache();
  cache.loaded = false;
  if (script.empty()) return;
  cache.dialogs = ParseResourceDialogs(script);
  cache.loaded = true;
}

const DialogTemplate* FindDialogTemplate(unsigned id) {
  for (const DialogTemplate& dialog : GetResourceDialogs().dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

const MenuTemplate* FindMenuTemplate(unsigned id) {
  for (const MenuTemplate& menu : GetResourceDialogs().menus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

const AcceleratorTable* FindAcceleratorTable(unsigned id) {
  for (const AcceleratorTable& table : GetResourceDialogs().accelerators) {
    if (table.id == id) return &table;
  }
  return nullptr;
}

}  // namespace foundation
