/*
 * Maps page numbers 7, 8 and 13 to modes of one dialog class, CJournalDlg; an unknown number
 * leaves the shared JournalPageMode as it was.
 */
#include "evaluations/journal_pages.h"

#include "evaluations/journal_page.h"

namespace evaluations {

ui::CMainChildDlg* BuildJournalPage(int page) {
  switch (page) {
    case 7:
      JournalPageMode() = kJournalModePeriod;
      break;
    case 8:
      JournalPageMode() = kJournalModeSearch;
      break;
    case 13:
      JournalPageMode() = kJournalModeSelection;
      break;
    default:
      return nullptr;
  }
  return new CJournalDlg();
}

void RegisterJournalPages(
    const std::function<void(int, std::function<ui::CMainChildDlg*()>)>& registerBuilder) {
  if (!registerBuilder) return;
  // Each lambda copies its page number, as the builder may run after this loop has ended.
  for (int page : {7, 8, 13}) registerBuilder(page, [page] { return BuildJournalPage(page); });
}

}  // namespace evaluations
