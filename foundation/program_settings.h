#pragma once
// The settings that several parts of the program read and write, with their
// keys, defaults and ranges in one place, and a few small helpers that
// several pages share.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/containers_dword.h"
#include "foundation/ini_settings.h"

namespace foundation {

// The application's settings object on "data.ini".
class CStammdaten : public CUniStammdaten {
 public:
  CStammdaten() = default;
  explicit CStammdaten(std::string iniFilePath) : CUniStammdaten(std::move(iniFilePath)) {}

  // The list font size in percent (local "FontSize"): 100 when missing or
  // empty, else the stored number held within 80..110.
  int GetFontSize() const;

  // `widths` = `defaults`, then overwritten entry by entry by the stored
  // local "ListWidth<list>" (numbers joined by ","); numbers beyond the
  // defaults are appended.
  void GetListColumnWidths(int list, std::vector<int>& widths,
                           const std::vector<int>& defaults) const;
  bool PutListColumnWidths(int list, const std::vector<int>& widths);

  // The sort column of a list (local "ListSortcol<list>"), 0 when missing.
  int GetListSortColumn(int list) const;
  bool PutListSortColumn(int list, int column);

  // Writes "LastFile1".."LastFile5" (local): entry k of `files`, or "" when
  // the list is shorter.
  void PutRecentFiles(const std::vector<std::string>& files);

  // The local "backup" folder when it names an existing folder, else the
  // default backup folder.
  std::string GetBackupFolder() const;

  // The CSV separator setting (global "Trennzeichen") as a number, 0 when
  // missing or empty: 1 means the CSV exports separate fields by ";", any
  // other value by a tab. Every reader of the setting goes through here.
  int GetCsvSeparatorMode() const;
  // The separator that setting stands for: ";" for 1, else a tab.
  std::string GetCsvSeparator() const;

  // The receipt program's folder chosen by hand (local "RendavoPath").
  std::string GetReceiptProgramPathSetting() const;
  // 1 when that folder was chosen by hand (local "RendavoManuell"), else 0.
  int GetReceiptProgramManual() const;
};

// The maker's company key and this program's product key (name and
// generation) in the registry.
inline constexpr char kCompanyKey[] = "Morvane";
inline constexpr char kProductKey[] = "Taldor9";

// The registry key of a product of the maker:
// "HKEY_CURRENT_USER/Software/Morvane/<product>/<product>".
std::string GetProductRegistryPath(const std::string& productKey);

// The receipt program's folder ending in "/", or "" when it is neither
// chosen by hand nor installed. A found folder is cached; "" is not.
std::string GetReceiptProgramPath();

// Forgets the cached receipt program folder.
void ResetReceiptProgramPath();

// The values dialog 240 edits.
struct ReceiptProgramOptions {
  int manual = 0;
  std::string path;
  int autoPdf = 1;
};

// The dialog that edits ReceiptProgramOptions; installed by the user
// interface. It returns true on OK with the edited values.
using ReceiptProgramDialog = std::function<bool(ReceiptProgramOptions&)>;
void SetReceiptProgramDialog(ReceiptProgramDialog dialog);

// Shows the receipt-program options; on OK stores them ("RendavoAutoPdf" in
// GLOBAL, "RendavoManuell" and "RendavoPath" local) and forgets the cached
// folder. True on OK; false when cancelled or no dialog is installed.
bool EditReceiptProgramOptions();

// A save dialog for a CSV or text export proposing `fileName` in
// `startFolder` (the data folder when empty); the chosen path or "".
std::string AskCsvExportFileName(const std::string& fileName, const std::string& startFolder);

// The booking ids the copy command of the bookings page put aside for its
// paste command (created on first use; user-interface thread only).
CMyDWordArray& CopiedBookingIds();

// The first copied booking id, 0 when none is put aside.
uint32_t GetFirstCopiedBookingId();

// The colour (0x00BBGGRR) of booking marker 0..4; 0 for any other index.
uint32_t GetMarkerColor(int marker);

// A text of more than 20 characters becomes its first 23 characters and
// "..."; shorter texts come back unchanged.
std::string AbbreviateText(const std::string& text);

}  // namespace foundation
