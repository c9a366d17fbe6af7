#pragma once
// The document preview 1224 of the booking dialogs (entry, card and
// multi-edit) and the commands of their document menu that act on the
// attached file: scan a new one (32982), show it in the preview dialog
// (32988) and print it (32777).

#include "ui/framework/command_ids.h"

#include <functional>
#include <string>

class QWidget;

namespace printing {
class CPdfViewCtrl;
}

namespace ui {
class CNewDialog;
}

namespace bookings {

inline constexpr int kIdDocumentPreview = 1224;
inline constexpr unsigned kCmdScanDocument = 32982;
inline constexpr unsigned kCmdShowDocument = 32988;

// Puts a PDF view with a vertical scroll bar in place of control 1224 of
// `dialog`; `onActivate` runs on a double click (`onClick` on a single
// click, when given). Null when the dialog has no such control.
printing::CPdfViewCtrl* AttachDocumentPreview(ui::CNewDialog& dialog,
                                              std::function<void()> onActivate,
                                              std::function<void()> onClick = {});

// Shows `path` in `preview` (a blank page when it is empty or unreadable).
void LoadDocumentPreview(printing::CPdfViewCtrl* preview, const std::string& path);

// Runs document command `id` for the document at `path`: scanning replaces
// `path` with the scanned PDF (and sets `changed`); showing and printing
// act on `path` when it is set. False for any other command.
bool HandleDocumentCommand(QWidget* dialog, unsigned id, std::string& path, bool& changed);

}  // namespace bookings
