/*
 * Connects a PDF view to the booking dialogs and runs the document commands on a path the caller
 * owns. HandleDocumentCommand only changes that path; it does not reload the view, so a caller
 * that sees `changed` set has to call LoadDocumentPreview itself.
 */
#include "bookings/document_preview.h"

#include <utility>

#include "data/booking_dialogs.h"
#include "printing/pdf_document.h"
#include "printing/pdf_view_ctrl.h"
#include "printing/scan_dlg.h"
#include "ui/framework/new_dialog.h"

namespace bookings {

printing::CPdfViewCtrl* AttachDocumentPreview(ui::CNewDialog& dialog,
                                              std::function<void()> onActivate,
                                              std::function<void()> onClick) {
  auto* preview = new printing::CPdfViewCtrl(&dialog);
  if (!preview->Subclass(kIdDocumentPreview, &dialog)) {
    delete preview;
    return nullptr;
  }
  preview->SetVerticalScrollStyle(true);
  // The dialog is the context object of both connections, so the callbacks end with it and may use
  // its members. An empty callback is not connected.
  if (onActivate) {
    QObject::connect(preview, &printing::CPdfViewCtrl::doubleClicked, &dialog,
                     std::move(onActivate));
  }
  if (onClick) {
    QObject::connect(preview, &printing::CPdfViewCtrl::clicked, &dialog, std::move(onClick));
  }
  return preview;
}

void LoadDocumentPreview(printing::CPdfViewCtrl* preview, const std::string& path) {
  if (!preview) return;
  if (path.empty()) {
    preview->Clear();
    return;
  }
  preview->LoadFile(path);
  preview->update();
}

// The result tells whether the command was handled, not whether it had an effect: a scan without a
// result returns true with `changed` false and `path` untouched.
bool HandleDocumentCommand(QWidget* dialog, unsigned id, std::string& path, bool& changed) {
  changed = false;
  switch (id) {
    case kCmdScanDocument: {
      const std::string scanned = printing::ScanDocumentToPdf(dialog);
      if (!scanned.empty()) {
        path = scanned;
        changed = true;
      }
      return true;
    }
    case kCmdShowDocument:
      if (!path.empty()) data::BookingDialogs().ShowDocumentPreview(dialog, path);
      return true;
    case ui::kCmdPrint:
      if (!path.empty()) printing::PrintPdfFile(path, dialog);
      return true;
    default:
      return false;
  }
}

}  // namespace bookings
