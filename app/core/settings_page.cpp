/*
 * Supplies the tile tables of the settings pages, splits a tile's text into its parts, and reads
 * and writes the keypad and backup settings. Each table is built on its first call and shared by
 * reference from then on. The settings go through a fresh CStammdaten on each call, so no value is
 * kept here.
 */
#include "app/core/settings_page.h"

#include "foundation/program_settings.h"

namespace app {

const std::vector<SettingsTile>& SettingsTiles() {
  static const std::vector<SettingsTile> tiles = {
      {286, 4, 32902},  {289, 10, 32904},   {147, 20, 32825}, {434, 11, 33001},
      {290, 25, 32906}, {292, 5, 32908},    {342, 26, 32910}, {424, 42, 32999},
      {148, 15, 32828}, {29051, 17, 53252}, {492, 31, 33041}};
  return tiles;
}

const std::vector<SettingsTile>& ProgramOptionTiles() {
  static const std::vector<SettingsTile> tiles = {
      {29051, 17, 53252}, {30910, 18, 32912}, {148, 15, 32828}, {30911, 34, 57664}};
  return tiles;
}

void SplitTileText(const std::string& text, std::string& title, std::string& description,
                   std::string& link) {
  std::string* parts[] = {&title, &description, &link};
  // The outputs are emptied first, so text must not be one of them, and parts that are absent stay
  // empty.
  for (std::string* part : parts) part->clear();
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t bar = text.find('|', start);
    // The third part takes the whole rest, further bars included: "A|B|C|D" gives "A", "B" and
    // "C|D", while "A|B" leaves the link empty.
    if (bar == std::string::npos || i == 2) {
      *parts[i] = text.substr(start);
      break;
    }
    *parts[i] = text.substr(start, bar - start);
    start = bar + 1;
  }
}

int ReadKeypadMode() {
  return foundation::ParseLeadingInt(foundation::CStammdaten().GetGlobal("Ziffernblock", "0"));
}

void WriteKeypadMode(int mode) { foundation::CStammdaten().PutGlobalInt("Ziffernblock", mode); }

BackupSettings ReadBackupSettings() {
  foundation::CStammdaten settings;
  BackupSettings backup;
  backup.enabled = settings.GetLocalInt("AutoBackup", 0);
  backup.folder = settings.GetBackupFolder();
  return backup;
}

void WriteBackupSettings(const BackupSettings& backup) {
  foundation::CStammdaten settings;
  settings.PutLocalInt("AutoBackup", backup.enabled);
  settings.PutLocal("Backup", backup.folder);
}

}  // namespace app
