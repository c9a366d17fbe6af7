/*
 * Parses a resource script in one pass into dialogs, menus and accelerator tables, and keeps the
 * result for lookup by id. DialogParser takes one statement at a time: it reads dialogs itself,
 * hands menus and accelerators to ReadMenuResource and ReadAcceleratorResource with the same token
 * stream, and skips the rest. A fault is recorded and costs a line, a control or a resource, after
 * which parsing goes on. The Find functions search one shared cache, which GetResourceDialogs
 * fills on first use and UseResourceDialogsScript replaces, so pointers and references into it
 * last only until the next fill.
 */
#include "foundation/resource_dialogs.h"

#include <map>
#include <optional>

#include "foundation/resource_statement_reader.h"
#include "resources/embedded_resources.h"

namespace foundation {
namespace {

// Window style bits with their Windows values, needed because the short control keywords imply
// styles the script does not spell out.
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

// The low bits are the style within the window class, and ParseControl adds kWsChild and
// kWsVisible. A DEFPUSHBUTTON thus starts as 0x40000000 + 0x10000000 + 0x00010000 + 0x1 =
// 0x50010001.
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

class DialogParser {
 public:
  explicit DialogParser(std::string_view script) : t_(script), r_(t_, out_.errors) {}

  // Statement takes at least one token on each call, so the loop moves forward. The result is
  // moved out, so an object serves for one run.
  ResourceDialogs Run() {
    while (t_.Peek().kind != RcTokenKind::kEnd) Statement();
    return std::move(out_);
  }

 private:
  void Statement();
  void SkipLineOrBlock(const RcToken& first);
  void ParseDialog(const RcToken& start, unsigned id, bool extended);
  // FONT points, "face" [, weight, italic [, charset]]
  bool ReadFont(RcToken& last, DialogTemplate& dialog);
  // `last` returns the last token that was read, and the caller skips the rest of the line from
  // there, whether the control was good or not.
  bool ParseControl(const ControlKind& kind, const RcToken& keyword, DialogControl& control,
                    RcToken& last);

  RcTokenizer t_;
  ResourceDialogs out_;
  // Built from t_ and out_.errors, so it has to stay declared after both: members are initialised
  // in the order of their declaration.
  RcStatementReader r_;
};

// Expects the form "id TYPE ...". The type is only peeked at until it proves to be one that is
// read here, so the skipping paths start directly after the first token.
void DialogParser::Statement() {
  const RcToken first = t_.Next();
  if (first.kind == RcTokenKind::kError) return r_.Error(first, first.text);
  // A block that belongs to no statement is passed over whole; a stray END on the next line of
  // checks is ignored.
  if (first.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
  if (first.kind == RcTokenKind::kBlockClose) return;
  // STRINGTABLE has no id in front, so it is tested before the id and type pattern.
  if (first.kind == RcTokenKind::kWord && IsRcKeyword(first.text, "STRINGTABLE")) {
    return r_.SkipResource(first);
  }
  // With the type on a later line, or no word there, this is not the start of a resource.
  if (t_.NextIsOnLaterLine(first) || t_.Peek().kind != RcTokenKind::kWord) {
    return SkipLineOrBlock(first);
  }
  const std::string type = t_.Peek().text;
  const bool dialog = IsRcKeyword(type, "DIALOG") || IsRcKeyword(type, "DIALOGEX");
  const bool menu = IsRcKeyword(type, "MENU");
  const bool accelerators = IsRcKeyword(type, "ACCELERATORS");
  if (!dialog && !menu && !accelerators) {
    for (std::string_view other : kOtherBlockTypes) {
      if (IsRcKeyword(type, other)) return r_.SkipResource(first);
    }
    return SkipLineOrBlock(first);
  }
  // Takes the type word, so the readers below continue with what follows it.
  t_.Next();
  std::optional<unsigned> id;
  // Ids have 16 bits: 65535 is accepted, while 70000 or a name that is not a number is reported
  // and the whole resource skipped.
  if (first.kind == RcTokenKind::kNumber && first.number >= 0 && first.number <= 0xFFFF) {
    id = static_cast<unsigned>(first.number);
  } else {
    r_.Error(first, "resource id 0..65535 expected, found \"" + first.text + "\"");
    return r_.SkipResource(first);
  }
  if (dialog) return ParseDialog(first, *id, IsRcKeyword(type, "DIALOGEX"));
  if (menu) return ReadMenuResource(r_, first, *id, out_.menus);
  return ReadAcceleratorResource(r_, first, *id, out_.accelerators);
}

// Passes over the rest of the line of `first`. A block that opens on this line is skipped to its
// end, and the kEnd test stops the loop when the script ends here.
void DialogParser::SkipLineOrBlock(const RcToken& first) {
  RcToken last = first;
  while (!t_.NextIsOnLaterLine(last)) {
    last = t_.Next();
    if (last.kind == RcTokenKind::kBlockOpen) return SkipRcBlock(t_);
    if (last.kind == RcTokenKind::kEnd) return;
  }
}

// Without a readable position the whole resource is skipped, and without BEGIN nothing is stored.
// Faults after that cost only their own line or block, and the dialog is still added.
void DialogParser::ParseDialog(const RcToken& start, unsigned id, bool extended) {
  DialogTemplate dialog;
  dialog.id = id;
  dialog.extended = extended;
  dialog.file = start.file;
  dialog.line = start.line;
  RcToken last = start;
  if (!r_.ReadInts(last, {&dialog.x, &dialog.y, &dialog.cx, &dialog.cy})) {
    return r_.SkipResource(start);
  }
  // Read only to step past it; the number is not kept.
  if (IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {  // help id of DIALOGEX
    int help = 0;
    last = t_.Next();
    if (!r_.ReadInts(last, {&help})) return r_.SkipResource(start);
  }
  // Header lines up to BEGIN.
  while (t_.Peek().kind != RcTokenKind::kBlockOpen) {
    const RcToken word = t_.Next();
    if (word.kind == RcTokenKind::kEnd) return r_.Error(start, "dialog without BEGIN");
    bool ok = true;
    last = word;
    if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "STYLE")) {
      // Starts from 0, so a second STYLE line does not build on the first.
      dialog.style = 0;
      ok = r_.ReadStyle(last, dialog.style);
    } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "EXSTYLE")) {
      ok = r_.ReadStyle(last, dialog.exStyle);
    } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "CAPTION")) {
      last = r_.Arg(word);
      ok = last.kind == RcTokenKind::kString;
      if (ok) dialog.caption = last.text;
      if (!ok) r_.Error(last, "caption text expected");
    } else if (word.kind == RcTokenKind::kWord && IsRcKeyword(word.text, "FONT")) {
      ok = ReadFont(last, dialog);
    } else if (word.kind == RcTokenKind::kWord &&
               (IsRcKeyword(word.text, "MENU") || IsRcKeyword(word.text, "CLASS") ||
                IsRcKeyword(word.text, "LANGUAGE") || IsRcKeyword(word.text, "CHARACTERISTICS") ||
                IsRcKeyword(word.text, "VERSION"))) {
      // These statements are valid in a header but their values are not kept, so they pass without
      // an error.
      last = word;
    } else {
      r_.Error(word, "unknown dialog statement \"" + word.text + "\"");
      ok = false;
      last = word;
    }
    (void)ok;
    // Runs after good and bad lines alike, so a fault in one header line does not spoil the next.
    r_.SkipRestOfLine(last);
  }
  t_.Next();  // BEGIN
  while (true) {
    const RcToken token = t_.Next();
    if (token.kind == RcTokenKind::kBlockClose) break;
    if (token.kind == RcTokenKind::kEnd) {
      r_.Error(start, "dialog without END");
      break;
    }
    // Skipped whole, because otherwise the END of the inner block would be taken for the END of
    // the dialog.
    if (token.kind == RcTokenKind::kBlockOpen) {
      r_.Error(token, "unexpected block in a dialog");
      SkipRcBlock(t_);
      continue;
    }
    // Stays null when the token is no control keyword. The keywords in the table differ, so going
    // on after a match changes nothing.
    const ControlKind* kind = nullptr;
    if (token.kind == RcTokenKind::kWord) {
      for (const ControlKind& k : kControlKinds) {
        if (IsRcKeyword(token.text, k.keyword)) kind = &k;
      }
    }
    if (!kind) {
      r_.Error(token, "control statement expected, found \"" + token.text + "\"");
      r_.SkipRestOfLine(token);
      continue;
    }
    DialogControl control;
    RcToken end = token;
    // A control with a fault is left out, while the controls around it are kept.
    if (ParseControl(*kind, token, control, end)) {
      dialog.controls.push_back(std::move(control));
    }
    r_.SkipRestOfLine(end);
  }
  // Also reached when END is missing, so the controls read up to there are kept.
  out_.dialogs.push_back(std::move(dialog));
}

// Size and face are stored once both are read, and a fault in the weight or italic part leaves
// them in place. For 8, "Arial", 700, 1, 0 the result is 8 points, weight 700 and italic; the
// caller's SkipRestOfLine drops the last number.
bool DialogParser::ReadFont(RcToken& last, DialogTemplate& dialog) {
  int points = 0;
  if (!r_.ReadInts(last, {&points}) || !r_.ReadComma(last)) return false;
  last = r_.Arg(last);
  if (last.kind != RcTokenKind::kString) {
    r_.Error(last, "font face expected");
    return false;
  }
  dialog.fontPoints = points;
  dialog.fontFace = last.text;
  if (IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
    last = t_.Next();
    int weight = 0, italic = 0;
    if (!r_.ReadInts(last, {&weight, &italic})) return false;
    dialog.fontWeight = weight;
    dialog.fontItalic = italic != 0;
  }
  return true;
}

// Reads the text if the kind has one, then the id, then one of two layouts: CONTROL gives class
// and style before the position, the other keywords give the position first and the styles as
// options. EDITTEXT 1001, 7, 20, 100, 14 gives id 1001 at 7, 20 with size 100 by 14 and style
// 0x50810000.
bool DialogParser::ParseControl(const ControlKind& kind, const RcToken& keyword,
                                DialogControl& control, RcToken& last) {
  last = keyword;
  control.line = keyword.line;
  if (kind.hasText) {
    last = r_.Arg(last);
    if (last.kind != RcTokenKind::kString) {
      r_.Error(last, "control text expected");
      return false;
    }
    control.caption = last.text;
    if (!r_.ReadComma(last)) return false;
  }
  int64_t id = 0;
  if (!r_.ReadInt(last, id)) return false;
  // -1 is allowed because static controls that need no id of their own use it.
  if (id < -1 || id > 0xFFFF) {
    r_.Error(last, "control id out of range");
    return false;
  }
  control.id = static_cast<int>(id);
  // Set before the ReadStyle calls below, which receive this value as their starting point.
  control.style = kWsChild | kWsVisible | kind.style;
  if (kind.className.empty()) {  // CONTROL: class, style, x, y, cx, cy [, exstyle]
    if (!r_.ReadComma(last)) return false;
    last = r_.Arg(last);
    // The class may be a quoted string or a bare word.
    if (last.kind != RcTokenKind::kString && last.kind != RcTokenKind::kWord) {
      r_.Error(last, "control class expected");
      return false;
    }
    control.className = last.text;
    if (!r_.ReadComma(last) || !r_.ReadStyle(last, control.style) || !r_.ReadComma(last) ||
        !r_.ReadInts(last, {&control.x, &control.y, &control.cx, &control.cy})) {
      return false;
    }
    if (IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      if (!r_.ReadStyle(last, control.exStyle)) return false;
    }
    return true;
  }
  control.className = std::string(kind.className);
  if (!r_.ReadComma(last) ||
      !r_.ReadInts(last, {&control.x, &control.y, &control.cx, &control.cy})) {
    return false;
  }
  // The extended style can only follow a style, so it is looked for inside this branch.
  if (IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
    last = t_.Next();
    if (!r_.ReadStyle(last, control.style)) return false;
    if (IsRcPunct(t_.Peek(), ',') && !t_.NextIsOnLaterLine(last)) {
      last = t_.Next();
      if (!r_.ReadStyle(last, control.exStyle)) return false;
    }
  }
  return true;
}

// A flag of its own marks the cache as filled, since a script without any dialogs is a valid
// result too.
struct DialogsCache {
  bool loaded = false;
  ResourceDialogs dialogs;
};

DialogsCache& Cache() {
  static DialogsCache cache;
  return cache;
}

// Adds its message when the count of an id reaches exactly 2, so an id used three times is still
// reported once, for example as "dialog 100".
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
  // For an empty script only the flag is cleared; the old content stays in place until
  // GetResourceDialogs reads the embedded script again.
  cache.loaded = false;
  if (script.empty()) return;
  cache.dialogs = ParseResourceDialogs(script);
  cache.loaded = true;
}

// Searches from the front, so with a repeated id the first dialog in the script is the one found.
// The pointer leads into the cache and must not be kept across UseResourceDialogsScript.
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
