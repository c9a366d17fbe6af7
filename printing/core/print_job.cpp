/*
 * Walks the items once, counting breaks to know the page, and starts a device page only when the
 * first item passes the filters. Every DrawItem therefore falls between a successful StartPage and
 * its EndPage.
 */
#include "printing/core/print_job.h"

namespace printing {

bool RunPrintJob(const CPrintDocument& doc, IPrintDevice& device, int firstPage, int lastPage) {
  int page = 0;
  bool open = false;
  for (const auto& item : doc.Items()) {
    if (item->m_nKind == kItemPageBreak) {
      if (open && !device.EndPage()) return false;
      open = false;
      ++page;
      continue;
    }
    if (item->m_crColor == kScreenOnlyColor) continue;
    const int v = item->m_nVisibility;
    if (v != kVisibleEverywhere && v != kVisiblePrinterOnly && v != kVisibleScreenAndPrinter) {
      continue;
    }
    if (firstPage >= 0 && (page < firstPage || page > lastPage)) continue;
    if (!open) {
      if (!device.StartPage()) return false;
      open = true;
    }
    device.DrawItem(*item);
  }
  // No break follows the last page, so it is ended here if it was started.
  return !open || device.EndPage();
}

}  // namespace printing
