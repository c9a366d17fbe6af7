#pragma once
// The entries of the page bases' popups and the keys that step a page's
// period, decided without Qt.

#include <string>
#include <vector>

namespace ui {

// Commands of the page bases.
inline constexpr unsigned kCmdNewBook = 32815;
inline constexpr unsigned kCmdOpenBook = 32804;
inline constexpr unsigned kCmdSaveBookAs = 32818;
inline constexpr unsigned kCmdSaveBookCopy = 32819;
inline constexpr unsigned kCmdSendBook = 32908;
inline constexpr unsigned kCmdMailBook = 33086;
inline constexpr unsigned kCmdExit = 53256;
inline constexpr unsigned kCmdRecentFiles[5] = {32806, 32808, 32810, 32812, 32813};
inline constexpr unsigned kCmdSpinPeriod = 33093;
inline constexpr unsigned kCmdPrintOutput = 32853;
inline constexpr unsigned kCmdBack = 53262;
inline constexpr unsigned kCmdHome = 33020;
inline constexpr unsigned kCmdView = 33010;
inline constexpr unsigned kCmdBook = 32953;
inline constexpr unsigned kCmdFullScreen = 33016;

// The ten years of the year popup, ascending, ending with `lastYear`; a
// negative `lastYear` stands for `currentYear` + 1.
std::vector<int> YearMenuYears(int lastYear, int currentYear);

// One entry of the file popup: a separator, a command with its own menu
// text (empty `text`), or a recent book with the file name as its text.
struct FilePopupEntry {
  bool separator = false;
  unsigned command = 0;
  std::string text;
};

// The file popup for the recent books `recent` (most recent first): new,
// open, save as, save a copy, send, the first five non-empty recent books,
// exit, with separators between the groups.
std::vector<FilePopupEntry> FilePopupEntries(const std::vector<std::string>& recent);

// Virtual-key codes of the keys that step the period.
inline constexpr int kVkPrior = 0x21;
inline constexpr int kVkNext = 0x22;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkRight = 0x27;

// The step direction a key asks for: 0 back (Page Up, Left), 1 forward
// (Page Down, Right), -1 for any other key.
int PeriodKeyDirection(int virtualKey);

}  // namespace ui
