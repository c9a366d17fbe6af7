#pragma once
// The page walk of a print job: which items reach the printer and where its
// pages start and end, independent of the printer device.

#include "printing/core/print_document.h"

namespace printing {

// A printer as the page walk drives it.
class IPrintDevice {
 public:
  virtual ~IPrintDevice() = default;
  // False when the printer refuses the page; the job then ends.
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual void DrawItem(const CPrintItem& item) = 0;
};

// Sends the items of the 0-based pages `firstPage`..`lastPage` (all pages
// when `firstPage` < 0) to `device`. Guides (kScreenOnlyColor) and items not
// meant for the printer are skipped; a page without a drawn item is not
// started. False as soon as StartPage or EndPage fails.
bool RunPrintJob(const CPrintDocument& doc, IPrintDevice& device, int firstPage, int lastPage);

}  // namespace printing
