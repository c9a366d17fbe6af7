#pragma once
// Printing a print document on a printer through QPrinter.

#include "printing/core/print_document.h"

class QPrinter;
class QWidget;

namespace printing {

// Prints the document: on m_strPrinter when it names an available printer,
// else after the print dialog (page range offered when m_bPageRange is set).
// False when the dialog is cancelled or the printer fails.
bool Print(CPrintDocument& doc, bool landscape, QWidget* parent);

// True when a printer is set up; otherwise says so, points to "Pdf
// erstellen" and gives false, so no print dialog without printers opens.
bool CheckPrinterAvailable();

// Prints the 0-based pages `firstPage`..`lastPage` (all when `firstPage` <
// 0) on a prepared printer; the page is fitted to the paper, not the
// printable area. False when the printer cannot start or take a page.
bool PrintOnPrinter(CPrintDocument& doc, QPrinter& printer, int firstPage, int lastPage);

}  // namespace printing
