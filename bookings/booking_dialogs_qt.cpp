#include "bookings/booking_dialogs_qt.h"

#include <memory>

#include "bookings/booking_card_dlg.h"
#include "bookings/booking_edit_dlg.h"
#include "bookings/multi_edit_dlg.h"
#include "data/booking_dialogs.h"
#include "printing/preview_dlg.h"
#include "ui/framework/dialog_results.h"

namespace bookings {
namespace {

class QtBookingDialogs final : public data::IBookingDialogs {
 public:
  bool RunBookingDialog(void* parent, data::BookingDialogValues& values) override {
    CBuchenEditDlg dialog(static_cast<QWidget*>(parent));
    dialog.m_values = values;
    const bool ok = dialog.DoModal() == ui::kIdOk;
    if (ok) {
      values = dialog.m_values;
    } else {
      values.splitAmount = dialog.m_values.splitAmount;
    }
    return ok;
  }

  bool RunBookingCard(void* parent, const data::CBuchungInfo& info, const std::string& documentPath,
                      int32_t& marking) override {
    BuchenShowDlg dialog(static_cast<QWidget*>(parent));
    dialog.m_info = info;
    dialog.m_strDocumentPath = documentPath;
    dialog.m_nMarker = marking;
    const bool edit = dialog.DoModal() == ui::kIdOk;
    marking = dialog.m_nMarker;
    return edit;
  }

  std::unique_ptr<data::IBookingMultiEditDialog> CreateMultiEditDialog(void* parent) override {
    return std::make_unique<MultiEditDialogRunner>(static_cast<QWidget*>(parent));
  }

  bool RunSearchDialog(void*, data::SearchDialogValues&) override { return false; }
  void ShowDocumentPreview(void* parent, const std::string& path) override {
    printing::ShowPdfPreview(path, static_cast<QWidget*>(parent));
  }
};

QtBookingDialogs& Instance() {
  static QtBookingDialogs dialogs;
  return dialogs;
}

}  // namespace

void InstallBookingDialogs() { data::SetBookingDialogs(&Instance()); }

void UninstallBookingDialogs() { data::SetBookingDialogs(nullptr); }

}  // namespace bookings
