#pragma once
// The program's open and save dialogs with its file filters. The dialogs
// themselves are shown by the user interface (foundation/user_interface.h);
// cancelling gives false or "".

#include <string>

namespace foundation {

// Open dialog for existing files. On OK `path` becomes the chosen full path
// and `fileName` its name part; otherwise both stay unchanged.
bool ShowOpenFileDialog(const std::string& filter, const std::string& initialFolder,
                        std::string& path, std::string& fileName);
// ShowOpenFileDialog with the filter for PDF files only; a chosen file that
// is neither named "*.pdf" nor starts as a PDF is refused with a message
// (false, `path` and `fileName` unchanged).
bool ShowOpenPdfDialog(const std::string& initialFolder, std::string& path, std::string& fileName);
// ShowOpenFileDialog with the filter for pictures (*.jpg, *.gif) and all files.
bool ShowOpenPictureDialog(std::string& path, std::string& fileName);

// Save dialog that asks before an existing file is replaced; every "." is
// removed from `defaultExtension`. On OK `path` and `fileName` as above.
bool ShowSaveFileDialog(const std::string& filter, const std::string& initialFolder,
                        const std::string& defaultExtension, std::string& path,
                        std::string& fileName);

// Save dialog for `fileName` with the all-files filter and without the
// overwrite question; the chosen full path or "".
std::string ShowSaveAsDialogForFile(const std::string& fileName);

// The filter of ShowSaveExportDialog for `fileName`: the export type of its
// extension (csv or txt, ignoring case) when it has one, then all files.
std::string BuildExportFilter(const std::string& fileName);

// Save dialog for an export file named `fileName`; the chosen path or "".
std::string ShowSaveExportDialog(const std::string& fileName);

// Puts `text` on the clipboard; false when that fails.
bool CopyTextToClipboard(const std::string& text);
bool CopyStringToClipboard(const std::string& text);

// Opens the document or link with the desktop. Always true: a failing
// desktop call is not reported.
bool OpenFileWithShell(const std::string& path);

}  // namespace foundation
