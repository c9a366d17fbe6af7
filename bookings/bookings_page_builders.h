#pragma once
// The bookings page for the main window's page numbers 2 (bank book), 3
// (cash book) and 4 (other bookings).

#include <functional>

namespace ui {
class CMainChildDlg;
}

namespace bookings {

// Sets BookingsPageMode for `page` (3 -> 0, 2 -> 1, 4 -> 2) and builds a
// new page object (not yet created); null for another number.
ui::CMainChildDlg* BuildBookingsPage(int page);

// Hands a builder for each of the pages 2, 3 and 4 to `registerBuilder`
// (the application's page registry, e.g. app::RegisterPageBuilder).
void RegisterBookingsPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder);

}  // namespace bookings
