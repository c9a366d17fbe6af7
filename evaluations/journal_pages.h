#pragma once
// The page builders of the journal: page 7 (journal of the shared period),
// page 8 (search results) and page 13 (booking selection).

#include <functional>

namespace ui {
class CMainChildDlg;
}

namespace evaluations {

// Sets JournalPageMode for `page` and builds the journal page; null for a
// page number that is not a journal page.
ui::CMainChildDlg* BuildJournalPage(int page);

// Hands the builders of pages 7 and 8 to `registerBuilder` (the
// application's page registry: app::RegisterPageBuilder).
void RegisterJournalPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder);

}  // namespace evaluations
