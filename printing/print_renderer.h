#pragma once
// Drawing a print document with QPainter: single items and whole pages, for
// the preview on screen and for printers alike.

#include <QColor>
#include <QRect>

#include "printing/core/print_document.h"

class QPainter;

namespace printing {

// Draws `item` with the document's current mapping (FitToRect). Guides are
// drawn light grey; while the document prints, items use their pen width.
void DrawItem(CPrintDocument& doc, QPainter& painter, const CPrintItem& item);

// Fits the page into `rect` with the kFit* `flags` and draws the 0-based
// `page` on its background and border; printer-only items are left out.
// Returns true.
bool DrawPage(CPrintDocument& doc, QPainter& painter, int page, int flags, const QRect& rect);

// The QColor of a COLORREF.
QColor ToQColor(COLORREF color);

}  // namespace printing
