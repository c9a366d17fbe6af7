#include "foundation/file_dialogs.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace foundation {
namespace {

struct ExportType {
  const char* extension;
  unsigned textId;
};

// The export types offered by the export save dialog, in this order.
const std::vector<ExportType>& ExportTypes() {
  static const std::vector<ExportType> types = {{"csv", 29137}, {"txt", 29136}};
  return types;
}

// The extension a save dialog proposes for `fileName`: its last "."-token
// when there are at least two.
std::string LastDotToken(const std::string& fileName) {
  const CTokenList tokens(fileName, ".");
  return tokens.GetCount() >= 2 ? tokens.GetAt(tokens.GetCount() - 1) : std::string();
}

bool RunDialog(FileDialogRequest& request, std::string& path, std::string& fileName) {
  request.path = path;
  // Without a folder of its own the dialog starts in the data folder, not in
  // whatever folder the process happens to run in.
  if (request.initialFolder.empty() && GetFolderFromPath(path).empty()) {
    request.initialFolder = GetDataFilePath("");
  }
  if (!UserInterface().ShowFileDialog(request)) return false;
  path = request.path;
  fileName = GetFileNameFromPath(path);
  return true;
}

constexpr unsigned kTextNotAPdf = 31350;

// True for a file named "*.pdf" or one that starts as a PDF file does (its
// header "%PDF-" within the first 1024 bytes).
bool IsPdfFile(const std::string& path) {
  const std::string name = GetFileNameFromPath(path);
  if (name.size() > 4 &&
      platform::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".pdf"))
    return true;
  std::ifstream file(path, std::ios::binary);
  char head[1024] = {};
  file.read(head, sizeof head);
  return std::string_view(head, static_cast<size_t>(file.gcount())).find("%PDF-") !=
         std::string_view::npos;
}

std::string AllFilesEntry() {
  return FormatText("%s (*.*)|*.*||", ConstructTranslatedString(29081));
}

}  // namespace

bool ShowOpenFileDialog(const std::string& filter, const std::string& initialFolder,
                        std::string& path, std::string& fileName) {
  FileDialogRequest request;
  request.fileMustExist = true;
  request.filter = filter;
  request.initialFolder = initialFolder;
  return RunDialog(request, path, fileName);
}

bool ShowOpenPdfDialog(const std::string& initialFolder, std::string& path, std::string& fileName) {
  // Only PDF files are offered: the program shows, prints, packs and backs
  // up PDF receipts, so any other file would be attached and then never
  // shown. A name typed past the filter is refused with the reason.
  const std::string filter = FormatText("%s (*.pdf)|*.pdf||", ConstructTranslatedString(29080));
  std::string chosen = path;
  std::string chosenName;
  if (!ShowOpenFileDialog(filter, initialFolder, chosen, chosenName)) return false;
  if (!IsPdfFile(chosen)) {
    std::string text;
    FormatTranslatedString(text, kTextNotAPdf, chosenName);
    UserInterface().ShowMessage(text, kMbIconWarning);
    return false;
  }
  path = chosen;
  fileName = chosenName;
  return true;
}

bool ShowOpenPictureDialog(std::string& path, std::string& fileName) {
  // Every picture format the program reads; the dialog starts in the data
  // folder.
  constexpr const char* kPictures = "*.png;*.jpg;*.jpeg;*.gif;*.bmp";
  const std::string filter =
      FormatText("%s (%s)|%s|%s (*.*)|*.*||", ConstructTranslatedString(29155), kPictures,
                 kPictures, ConstructTranslatedString(29081));
  return ShowOpenFileDialog(filter, GetDataFilePath(""), path, fileName);
}

bool ShowSaveFileDialog(const std::string& filter, const std::string& initialFolder,
                        const std::string& defaultExtension, std::string& path,
                        std::string& fileName) {
  FileDialogRequest request;
  request.save = true;
  request.overwritePrompt = true;
  request.filter = filter;
  request.initialFolder = initialFolder;
  for (const char c : defaultExtension) {
    if (c != '.') request.defaultExtension += c;
  }
  return RunDialog(request, path, fileName);
}

std::string ShowSaveAsDialogForFile(const std::string& fileName) {
  FileDialogRequest request;
  request.save = true;
  request.filter = AllFilesEntry();
  request.defaultExtension = LastDotToken(fileName);
  std::string path = GetFileNameFromPath(fileName);
  std::string name;
  return RunDialog(request, path, name) ? path : std::string();
}

std::string BuildExportFilter(const std::string& fileName) {
  const std::string extension = platform::ToLowerUtf8(LastDotToken(fileName));
  std::string filter;
  for (const ExportType& type : ExportTypes()) {
    if (platform::EqualsNoCase(type.extension, extension)) {
      filter += FormatText("%s (*.%s)|*.%s", ConstructTranslatedString(type.textId), type.extension,
                           type.extension);
      filter += "|";
    }
  }
  return filter + AllFilesEntry();
}

std::string ShowSaveExportDialog(const std::string& fileName) {
  const std::string extension = platform::ToLowerUtf8(LastDotToken(fileName));
  std::string path = fileName;
  std::string name;
  return ShowSaveFileDialog(BuildExportFilter(fileName), "", extension, path, name) ? path
                                                                                    : std::string();
}

bool CopyTextToClipboard(const std::string& text) {
  return UserInterface().CopyTextToClipboard(text);
}

bool CopyStringToClipboard(const std::string& text) {
  return UserInterface().CopyTextToClipboard(text);
}

bool OpenFileWithShell(const std::string& path) {
  UserInterface().OpenWithDesktop(path);
  return true;
}

}  // namespace foundation
