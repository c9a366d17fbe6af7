/*
 * Puts the account dialogs in front of the record dialogs the data layer already uses. A single
 * object answers the requests for editing and selecting an account itself and forwards the rest to
 * `previous`. Installing remembers the current dialogs and uninstalling puts them back.
 */
#include "bookings/account_dlg_install.h"

#include <QApplication>

#include "bookings/account_choice.h"
#include "bookings/account_dlg.h"
#include "data/book_dialogs.h"
#include "ui/framework/dialog_results.h"

namespace bookings {
namespace {

class QtAccountDialogs final : public data::IRecordDialogs {
 public:
  bool RunAccountDialog(data::AccountDialogValues& values) override {
    CKontoEditDlg dialog(QApplication::activeWindow());
    // The dialog edits its own copy; the caller's values change only after OK.
    dialog.m_values = values;
    if (dialog.DoModal() != ui::kIdOk) return false;
    values = dialog.m_values;
    return true;
  }
  bool RunExportOptionsDialog(data::ExportOptionValues& values) override {
    // With nothing installed before, the request is answered as if the user had cancelled.
    return previous ? previous->RunExportOptionsDialog(values) : false;
  }
  bool RunSelectAccountDialog(bool includeCash, bool includeOthers, int32_t& number) override {
    CSelectKontoDlg dialog(QApplication::activeWindow());
    dialog.m_bIncludeCash = includeCash ? 1 : 0;
    dialog.m_bIncludeOthers = includeOthers ? 1 : 0;
    dialog.m_nAccount = number;
    if (dialog.DoModal() != ui::kIdOk) return false;
    number = dialog.m_nAccount;
    return true;
  }
  bool RunCountryDialog(int32_t countryIndex, int32_t& normalRate, int32_t& reducedRate,
                        const std::function<bool(int32_t, int32_t)>& store) override {
    return previous ? previous->RunCountryDialog(countryIndex, normalRate, reducedRate, store)
                    : false;
  }
  int TrackPopupMenu(const std::vector<data::PopupMenuItem>& items, int x, int y) override {
    return previous ? previous->TrackPopupMenu(items, x, y) : 0;
  }

  data::IRecordDialogs* previous = nullptr;
  bool installed = false;
};

QtAccountDialogs& Instance() {
  // A function-level static outlives the installation, so the pointer held by the data layer stays
  // valid while it is in use.
  static QtAccountDialogs dialogs;
  return dialogs;
}

}  // namespace

void InstallAccountDialogs() {
  QtAccountDialogs& dialogs = Instance();
  // Installed again after the record dialogs below were replaced (the
  // program's parts installed anew): lay the account dialogs over the new
  // ones, or the account commands would reach the cancelling defaults.
  if (&data::RecordDialogs() == &dialogs) return;
  // Must not run while this object is already current: `previous` would then point to itself and
  // each forwarded request would call itself without end.
  dialogs.previous = &data::RecordDialogs();
  dialogs.installed = true;
  data::SetRecordDialogs(&dialogs);
}

void UninstallAccountDialogs() {
  QtAccountDialogs& dialogs = Instance();
  // A second uninstall does nothing, which keeps the cleared `previous` from being installed.
  if (!dialogs.installed) return;
  data::SetRecordDialogs(dialogs.previous);
  dialogs.previous = nullptr;
  dialogs.installed = false;
}

}  // namespace bookings
