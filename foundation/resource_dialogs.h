#pragma once
// Reader of the dialog, menu and accelerator resources of the program's
// resource script (DIALOG/DIALOGEX with their control lines, MENU with POPUP
// and MENUITEM, ACCELERATORS). Positions are in dialog units; style flags are
// resolved from their names. Like the string-table reader it never fails as
// a whole: every fault lands in `errors` with its file and line, and reading
// goes on with the next statement.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/resource_script.h"

namespace foundation {

struct DialogControl {
  std::string caption;    // UTF-8 (the framework's caption tags included)
  int id = -1;            // -1 for IDC_STATIC
  std::string className;  // "Button", "Static", "Edit", "ComboBox", "ListBox", ...
  uint32_t style = 0;     // WS_* and class styles
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int line = 0;
};

struct DialogTemplate {
  unsigned id = 0;
  bool extended = false;  // DIALOGEX
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string caption;
  std::string fontFace;  // empty = no FONT line
  int fontPoints = 0;
  int fontWeight = 400;
  bool fontItalic = false;
  std::vector<DialogControl> controls;
  std::string file;
  int line = 0;
};

// Flags of menu items.
inline constexpr uint32_t kMenuGrayed = 0x1;
inline constexpr uint32_t kMenuInactive = 0x2;
inline constexpr uint32_t kMenuChecked = 0x8;
inline constexpr uint32_t kMenuBreak = 0x40;

struct MenuItem {
  std::string text;  // "" for a separator
  unsigned id = 0;   // command id; 0 for separators and popups
  bool separator = false;
  bool popup = false;
  uint32_t flags = 0;
  std::vector<MenuItem> children;  // of a popup
};

struct MenuTemplate {
  unsigned id = 0;
  std::vector<MenuItem> items;
  std::string file;
  int line = 0;
};

// Flags of accelerators.
inline constexpr uint32_t kAccelVirtKey = 0x01;
inline constexpr uint32_t kAccelNoInvert = 0x02;
inline constexpr uint32_t kAccelShift = 0x04;
inline constexpr uint32_t kAccelControl = 0x08;
inline constexpr uint32_t kAccelAlt = 0x10;

struct Accelerator {
  uint32_t key = 0;  // a character, or a virtual-key code with kAccelVirtKey
  unsigned command = 0;
  uint32_t flags = 0;
};

struct AcceleratorTable {
  unsigned id = 0;
  std::vector<Accelerator> entries;
  std::string file;
  int line = 0;
};

struct ResourceDialogs {
  std::vector<DialogTemplate> dialogs;
  std::vector<MenuTemplate> menus;
  std::vector<AcceleratorTable> accelerators;
  std::vector<ResourceScriptError> errors;
};

// Reads the dialogs, menus and accelerator tables of `script`; everything
// else is skipped.
ResourceDialogs ParseResourceDialogs(std::string_view script);

// The value of a style or key name ("WS_CHILD", "BS_OWNERDRAW", "VK_F1");
// false when the name is unknown.
bool LookUpRcConstant(std::string_view name, uint32_t& value);

// One message per id used twice within strings, dialogs, menus or
// accelerator tables (each kind has its own ids); empty when all are unique.
std::vector<std::string> FindDuplicateResourceIds(const ResourceScript& strings,
                                                  const ResourceDialogs& dialogs);

// The resources of the embedded script, read on first use (UI thread).
const ResourceDialogs& GetResourceDialogs();
// Makes the dialog resources those of `script` (for tests); "" goes back to
// the embedded script.
void UseResourceDialogsScript(std::string_view script);

// The dialog, menu or accelerator table `id`; null when there is none.
const DialogTemplate* FindDialogTemplate(unsigned id);
const MenuTemplate* FindMenuTemplate(unsigned id);
const AcceleratorTable* FindAcceleratorTable(unsigned id);

}  // namespace foundation
