/*
 * Sets the shared bookings mode for a page number and then constructs the page, and hands one such
 * builder per page number to a registry.
 */
#include "bookings/bookings_page_builders.h"

#include "bookings/bookings_page.h"
#include "bookings/core/bookings_page_state.h"

namespace bookings {

ui::CMainChildDlg* BuildBookingsPage(int page) {
  switch (page) {
    case 3:
      BookingsPageMode() = kModeCashBook;
      break;
    case 2:
      BookingsPageMode() = kModeBankBook;
      break;
    case 4:
      BookingsPageMode() = kModeOtherBookings;
      break;
    default:
      // Returns before any assignment, so an unknown number leaves the current mode untouched.
      return nullptr;
  }
  return new CBuchenDlg();
}

void RegisterBookingsPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder) {
  if (!registerBuilder) return;
  for (int page : {2, 3, 4}) registerBuilder(page, [page] { return BuildBookingsPage(page); });
}

}  // namespace bookings
