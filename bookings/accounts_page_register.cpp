#include "app/page_registry.h"
#include "bookings/accounts_page.h"

namespace bookings {

void RegisterAccountsPage() { app::RegisterPageBuilder(kAccountsPage, &BuildAccountsPage); }

}  // namespace bookings
