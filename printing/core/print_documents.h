#pragma once
// The two program-wide print documents: a page that offers a printout lays
// it out into both, the landscape one on a 2970 x 2100 page, and the print
// page lets the user choose between them.

#include "printing/core/print_document.h"

namespace printing {

// Created at first use, destroyed at exit; used on the UI thread only.
CPrintDocument& GetPortraitPrintDocument();
CPrintDocument& GetLandscapePrintDocument();

}  // namespace printing
