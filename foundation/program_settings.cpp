/*
 * Turns the text values of the settings store into numbers, lists and paths and back, applying
 * defaults and limits on the way. The CStammdaten methods keep no state of their own here; they
 * work through the inherited local and global getters and setters. The free functions share state
 * at file level: GetReceiptProgramPath fills a cached folder from the settings or the registry,
 * and EditReceiptProgramOptions stores new values and then drops that cache.
 * SetReceiptProgramDialog has to install a dialog before the options can be edited. The copied
 * booking ids live in one list that lasts for the whole run.
 */
#include "foundation/program_settings.h"

#include <array>
#include <mutex>

#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace foundation {
namespace {

constexpr int kRecentFileCount = 5;
constexpr int kMinFontSize = 80;
constexpr int kMaxFontSize = 110;

// Guards g_receiptPath. It is not recursive, so code that holds it must not call
// GetReceiptProgramPath or ResetReceiptProgramPath.
std::mutex g_receiptMutex;
std::string g_receiptPath;
ReceiptProgramDialog g_receiptDialog;

std::string Numbered(const char* key, int number) { return key + std::to_string(number); }

}  // namespace

int CStammdaten::GetFontSize() const {
  const std::string text = GetLocal("FontSize", "");
  // Missing text is caught before parsing, so it gives 100 and not one of the bounds. A stored
  // "75" gives 80, and "120" gives 110.
  if (text.empty()) return 100;
  const int size = ParseLeadingInt(text);
  if (size < kMinFontSize) return kMinFontSize;
  if (size > kMaxFontSize) return kMaxFontSize;
  return size;
}

void CStammdaten::GetListColumnWidths(int list, std::vector<int>& widths,
                                      const std::vector<int>& defaults) const {
  // The defaults go in first, so columns the stored text does not reach keep theirs: defaults 50,
  // 60, 70 with a stored "40,80" give 40, 80, 70.
  widths = defaults;
  const std::string stored = GetLocal(Numbered("ListWidth", list), "");
  if (stored.empty()) return;
  size_t index = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = stored.find(',', start);
    // For the last number `comma` is npos; the count is then far too large and substr cuts it at
    // the end of the text. An empty field still takes up its index.
    const int width = ParseLeadingInt(stored.substr(start, comma - start));
    if (index < widths.size()) {
      widths[index] = width;
    } else {
      widths.push_back(width);
    }
    ++index;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// An empty vector stores "", which GetListColumnWidths reads back as the defaults.
bool CStammdaten::PutListColumnWidths(int list, const std::vector<int>& widths) {
  std::string value;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i) value += ',';
    value += std::to_string(widths[i]);
  }
  return PutLocal(Numbered("ListWidth", list), value);
}

int CStammdaten::GetListSortColumn(int list) const {
  return GetLocalInt(Numbered("ListSortcol", list), 0);
}

bool CStammdaten::PutListSortColumn(int list, int column) {
  return PutLocalInt(Numbered("ListSortcol", list), column);
}

void CStammdaten::PutRecentFiles(const std::vector<std::string>& files) {
  for (int k = 0; k < kRecentFileCount; ++k) {
    const size_t index = static_cast<size_t>(k);
    // All five keys are written on each call, so a shorter list blanks the old entries: with two
    // files, LastFile3 to LastFile5 become "". Files after the fifth are dropped.
    PutLocal(Numbered("LastFile", k + 1), index < files.size() ? files[index] : std::string());
  }
}

std::string CStammdaten::GetBackupFolder() const {
  const std::string folder = GetLocal("backup", "");
  // The slashes are converted only for the existence check; the caller gets the folder as it was
  // stored.
  if (!folder.empty() && platform::FolderExists(platform::ToSlashes(folder))) return folder;
  return GetDefaultBackupFolder();
}

std::string CStammdaten::GetReceiptProgramPathSetting() const {
  return GetLocal("RendavoPath", "");
}

int CStammdaten::GetReceiptProgramManual() const { return GetLocalInt("RendavoManuell", 0); }

int CStammdaten::GetCsvSeparatorMode() const {
  return ParseLeadingInt(GetGlobal("Trennzeichen", ""));
}

std::string CStammdaten::GetCsvSeparator() const {
  return GetCsvSeparatorMode() == 1 ? ";" : "\t";
}

std::string GetProductRegistryPath(const std::string& productKey) {
  return "HKEY_CURRENT_USER/Software/" + std::string(kCompanyKey) + "/" + productKey + "/" +
         productKey;
}

std::string GetReceiptProgramPath() {
  // The lock is held for the whole lookup, so a second thread waits and then finds the cached
  // folder.
  std::lock_guard lock(g_receiptMutex);
  if (g_receiptPath.empty()) {
    const CStammdaten settings;
    std::string path;
    if (settings.GetReceiptProgramManual() != 0) path = settings.GetReceiptProgramPathSetting();
    // Also reached when the manual choice is on but its path is empty; the registry then decides.
    if (path.empty()) {
      path = platform::ReadRegistryString(GetProductRegistryPath("Rendavo4"), "path");
    }
    // Returning before the assignment leaves the cache empty, so the next call looks again and can
    // find a program installed in the meantime.
    if (path.empty()) return {};
    g_receiptPath = GetPathWithBackslash(path);
  }
  return g_receiptPath;
}

void ResetReceiptProgramPath() {
  std::lock_guard lock(g_receiptMutex);
  g_receiptPath.clear();
}

void SetReceiptProgramDialog(ReceiptProgramDialog dialog) { g_receiptDialog = std::move(dialog); }

bool EditReceiptProgramOptions() {
  if (!g_receiptDialog) return false;
  CStammdaten settings;
  ReceiptProgramOptions options;
  options.manual = settings.GetReceiptProgramManual();
  // This is the folder in effect, which may come from the registry. On OK it is stored as the
  // local path, but it is used from there only while `manual` is not 0.
  options.path = GetReceiptProgramPath();
  const std::string autoPdf = settings.GetGlobal("RendavoAutoPdf", "1");
  options.autoPdf = autoPdf.empty() ? 1 : ParseLeadingInt(autoPdf);
  if (!g_receiptDialog(options)) return false;
  settings.PutGlobalInt("RendavoAutoPdf", options.autoPdf);
  settings.PutLocalInt("RendavoManuell", options.manual);
  settings.PutLocal("RendavoPath", options.path);
  // Comes after the writes: a lookup between an earlier reset and the writes could cache the old
  // folder again.
  ResetReceiptProgramPath();
  return true;
}

std::string AskCsvExportFileName(const std::string& fileName, const std::string& startFolder) {
  const std::string filter =
      FormatText("%s|*.csv;*.txt|%s (*.*)|*.*||", ConstructTranslatedString(152),
                 ConstructTranslatedString(29081));
  const std::string folder = startFolder.empty() ? GetDataFilePath("") : startFolder;
  // `path` carries the proposed name into the dialog and the chosen path out of it; `name` is
  // filled for the dialog's sake and dropped.
  std::string path = fileName;
  std::string name;
  return ShowSaveFileDialog(filter, folder, "csv", path, name) ? path : std::string();
}

CMyDWordArray& CopiedBookingIds() {
  static CMyDWordArray ids;
  return ids;
}

uint32_t GetFirstCopiedBookingId() {
  const CMyDWordArray& ids = CopiedBookingIds();
  return ids.empty() ? 0 : ids.front();
}

uint32_t GetMarkerColor(int marker) {
  // The lowest byte is red: 0xC8C8FF is red FF, green C8 and blue C8, a light red.
  static constexpr std::array<uint32_t, 5> kColors = {0xFFFFFF, 0xC8C8FF, 0xB4E6FF, 0xC8FFDC,
                                                      0xFFDCBE};
  if (marker < 0 || marker >= static_cast<int>(kColors.size())) return 0;
  return kColors[static_cast<size_t>(marker)];
}

std::string AbbreviateText(const std::string& text) {
  if (platform::CountCodePoints(text) <= 20) return text;
  return text.substr(0, platform::OffsetOfCodePoint(text, 23)) + "...";
}

}  // namespace foundation
