/*
 * Builds the year list and the file popup as plain data and maps keys to step directions.
 */
#include "ui/framework/page_menus.h"

#include "foundation/file_helpers.h"

namespace ui {

std::vector<int> YearMenuYears(int lastYear, int currentYear) {
  // With -1 and a current year of 2024 the last year is 2025, and the list runs from 2016 to 2025.
  if (lastYear < 0) lastYear = currentYear + 1;
  std::vector<int> years;
  for (int year = lastYear - 9; year <= lastYear; ++year) years.push_back(year);
  return years;
}

std::vector<FilePopupEntry> FilePopupEntries(const std::vector<std::string>& recent) {
  std::vector<FilePopupEntry> out;
  auto command = [&out](unsigned id) { out.push_back({false, id, {}}); };
  auto separator = [&out] { out.push_back({true, 0, {}}); };
  command(ui::kCmdNewBook);
  command(ui::kCmdOpenBook);
  separator();
  command(ui::kCmdSaveBookAs);
  command(ui::kCmdSaveBookCopy);
  separator();
  command(ui::kCmdSendBook);
  separator();
  for (size_t i = 0; i < recent.size() && i < 5; ++i) {
    // The command follows the position in `recent`, so a skipped empty entry leaves its id unused
    // and later books keep theirs.
    if (recent[i].empty()) continue;
    out.push_back({false, ui::kCmdRecentFiles[i], foundation::GetFileNameFromPath(recent[i])});
  }
  separator();
  command(ui::kCmdExit);
  return out;
}

int PeriodKeyDirection(int virtualKey) {
  switch (virtualKey) {
    case kVkPrior:
    case kVkLeft:
      return 0;
    case kVkNext:
    case kVkRight:
      return 1;
    // 0 is a real direction, so callers have to compare with -1 and not test for zero.
    default:
      return -1;
  }
}

}  // namespace ui
