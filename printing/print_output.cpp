/*
 * Sends a print document to a printer. Print makes sure that a printer exists, chooses it by the
 * document's printer name or through the dialog, and turns a chosen page range into 0-based pages.
 * PrintOnPrinter then lets RunPrintJob walk the pages through a small device class around
 * QPainter. The mapping from layout to paper is set when the first page starts, before its items
 * are drawn.
 */
#include "printing/print_output.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "printing/core/print_job.h"
#include "printing/print_renderer.h"

namespace printing {
namespace {

// The printer as the page walk drives it: the painter begins with the first
// page, so a job without a drawn item outputs nothing.
class PrinterDevice : public IPrintDevice {
 public:
  PrinterDevice(CPrintDocument& doc, QPrinter& printer) : doc_(doc), printer_(printer) {}

  bool StartPage() override {
    if (!painter_.isActive()) {
      // Beginning the painter already opens the first sheet; newPage is only for later ones, or an
      // empty sheet would come out first.
      if (!painter_.begin(&printer_)) return false;
      const QRect paper = printer_.paperRect(QPrinter::DevicePixel).toRect();
      doc_.FitToRect(kFitCenterH | kFitCenterV, 0, 0, paper.width(), paper.height());
      return true;
    }
    return printer_.newPage();
  }
  bool EndPage() override { return true; }
  // The qualified name is needed, as the member would otherwise hide the free function.
  void DrawItem(const CPrintItem& item) override { printing::DrawItem(doc_, painter_, item); }

  // A painter that never began counts as finished without error.
  bool Finish() { return !painter_.isActive() || painter_.end(); }

 private:
  CPrintDocument& doc_;
  QPrinter& printer_;
  QPainter painter_;
};

}  // namespace

bool PrintOnPrinter(CPrintDocument& doc, QPrinter& printer, int firstPage, int lastPage) {
  // Puts the origin at the paper's corner, which the fit to paperRect in StartPage relies on.
  printer.setFullPage(true);
  printer.setDocName(QCoreApplication::applicationName());
  // While this is set, DrawItem uses the items' own pen widths; it is reset below so that previews
  // get one-pixel pens again.
  doc.m_bPrinting = 1;
  PrinterDevice device(doc, printer);
  const bool walked = RunPrintJob(doc, device, firstPage, lastPage);
  const bool finished = device.Finish();
  doc.m_pdfDoc.reset();
  doc.m_bPrinting = 0;
  return walked && finished;
}

bool CheckPrinterAvailable() {
  constexpr unsigned kTextNoPrinter = 31356;
  if (!QPrinterInfo::availablePrinters().isEmpty()) return true;
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(kTextNoPrinter),
                                          foundation::kMbIconInformation);
  return false;
}

bool Print(CPrintDocument& doc, bool landscape, QWidget* parent) {
  if (!CheckPrinterAvailable()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  bool named = false;
  if (!doc.m_strPrinter.empty()) {
    const QString name = QString::fromStdString(doc.m_strPrinter);
    // A name the system does not know leaves `named` false and leads to the dialog.
    if (!QPrinterInfo::printerInfo(name).isNull()) {
      printer.setPrinterName(name);
      named = printer.isValid();
    }
  }
  int first = -1;
  int last = -1;
  if (!named) {
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options;
    if (doc.m_bPageRange) {
      options |= QAbstractPrintDialog::PrintPageRange;
      dialog.setMinMax(1, doc.GetPageCount());
      dialog.setFromTo(1, doc.GetPageCount());
    }
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (doc.m_bPageRange && dialog.printRange() == QAbstractPrintDialog::PageRange) {
      // The dialog counts from 1: pages 2 to 4 become 1 to 3.
      first = dialog.fromPage() - 1;
      last = dialog.toPage() - 1;
    }
  }
  return PrintOnPrinter(doc, printer, first, last);
}

}  // namespace printing
