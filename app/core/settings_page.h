#pragma once
// The settings page's tiles and the settings of its two small dialogs: the
// numeric-keypad entry (program-wide) and the automatic backup (per
// computer).

#include <string>
#include <vector>

namespace app {

// One tile: the text holding title, description and link text separated by
// "|", its picture and its command.
struct SettingsTile {
  unsigned textId;
  int picture;
  unsigned command;
};
// The eleven tiles in display order.
const std::vector<SettingsTile>& SettingsTiles();
// The tiles of the program-wide options page: language, list font size,
// internet update and the program information.
const std::vector<SettingsTile>& ProgramOptionTiles();
// The three parts of a tile text; missing parts are "".
void SplitTileText(const std::string& text, std::string& title, std::string& description,
                   std::string& link);

// "Ziffernblock" in section "GLOBAL" (0 when missing).
int ReadKeypadMode();
void WriteKeypadMode(int mode);

struct BackupSettings {
  int enabled = 0;     // local "AutoBackup"
  std::string folder;  // local "Backup" when that folder exists, else the default
};
BackupSettings ReadBackupSettings();
// Writes the flag and the folder (also when the flag is off).
void WriteBackupSettings(const BackupSettings& settings);

}  // namespace app
