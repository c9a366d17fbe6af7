#pragma once
// Connects the Qt-free print document to the screen, the image decoders and
// the PDF reader: text measured as the screen renders it, pictures loaded
// with QImage, page count and size of external PDF files (PdfMemDocument).

#include "printing/core/print_item.h"

class QImage;

namespace printing {

// Installs the screen text measurer, the image loader and the PDF reader.
// Call once after the QApplication exists.
void InstallPrintServices();

// The screen measurement of a one-line text in 0.1 mm; the device-free
// estimate while no QGuiApplication exists.
PrintSize MeasureTextOnScreen(const std::string& face, int size, bool bold,
                              const std::string& text);

// Decodes a picture file; false when Qt cannot read it.
bool LoadImageWithQt(const std::string& path, PrintImage& image);

// A QImage of a decoded picture (null image when nothing is loaded).
QImage ToQImage(const PrintImage& image);

}  // namespace printing
