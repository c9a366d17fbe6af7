#pragma once
// The booking dialogs behind the data layer's seam: the entry dialog, the
// booking card and the multi-edit dialog. The application installs them at
// start-up.

namespace bookings {

// Installs the booking dialogs as the data layer's IBookingDialogs (the
// search dialog, the document preview and the bank-account choice stay
// cancelled until their own dialogs exist).
void InstallBookingDialogs();
// Restores the data layer's default (every dialog cancelled).
void UninstallBookingDialogs();

}  // namespace bookings
