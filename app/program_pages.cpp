/*
 * Ties page numbers 11 and 15, the options page and the print page to small lambdas, so the
 * registry receives ways to create a page, not finished widgets.
 */
#include "app/program_pages.h"

#include "app/manual_page.h"
#include "app/page_registry.h"
#include "app/start_page.h"
#include "app/uni_option_page.h"
#include "printing/print_page.h"
#include "ui/framework/page_history.h"

namespace app {

void RegisterProgramPages() {
  RegisterPageBuilder(11, [] { return CreateManualPage(); });
  RegisterPageBuilder(15, [] { return CreateStartPage(); });
  RegisterPageBuilder(ui::kOptionsPage, [] { return CreateUniOptionPage(); });
  RegisterPageBuilder(ui::kPrintPage, [] { return printing::CreatePrintPage(); });
}

}  // namespace app
