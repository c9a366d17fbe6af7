#pragma once
// The account dialogs behind the data layer's record-dialog seam: the
// account dialog and the finance-account choice. The application installs
// them at start-up.

namespace bookings {

// Installs the account dialog (`CKontoEditDlg`) and the finance-account
// choice (`CSelectKontoDlg`) as the data layer's IRecordDialogs. The other
// record dialogs (export options, EU country, popup menus) stay with what
// was installed before, so install this after them.
void InstallAccountDialogs();
// Puts back what was installed before InstallAccountDialogs.
void UninstallAccountDialogs();

}  // namespace bookings
