#pragma once
// `CUniDruckenDlg`: the print page (page 101). It shows the portrait or the
// landscape program-wide print document in a page preview and offers
// printing, saving as PDF, zoom and the choice of orientation. Whoever
// prints fills both documents, sets the PrintPageState and asks the frame
// for the print page (CNewFrame::ShowPrintPage).

#include <functional>

#include "printing/core/print_document.h"
#include "ui/framework/main_child_dlg.h"

class QWidget;

namespace ui {
class CHtmlTextCtrl;
}

namespace printing {

class CNewDCPreview;

// The print page's program-wide state; all 0 at program start.
struct PrintPageState {
  int landscape = 0;    // 1: the landscape document is shown, printed and saved
  int zoom = 0;         // the portrait preview is as wide as the control
  int printAtOnce = 0;  // open the print dialog when the page opens (reset then)
};
PrintPageState& GetPrintPageState();

// Template, controls, commands and texts of the print page.
inline constexpr unsigned kDlgPrintPage = 24658;
inline constexpr int kIdPortraitPreview = 49318;  // -16218 as a 16-bit id
inline constexpr int kIdLandscapePreview = 49319;
inline constexpr int kIdPageHeading = 49170;
inline constexpr unsigned kCmdPdf = 53290;
inline constexpr unsigned kCmdPdfMail = 53292;
inline constexpr unsigned kCmdZoom = 53294;
inline constexpr unsigned kCmdLandscape = 53296;
inline constexpr unsigned kIdsPageOfPages = 29000;
inline constexpr unsigned kIdsPdfDocumentName = 29125;
inline constexpr unsigned kIdsPdfCreateFailed = 29126;
inline constexpr unsigned kIdsPdfCreated = 29178;

// How the print page prints a document (the printer dialog by default);
// tests put their own in.
using PrintPagePrinter = std::function<bool(CPrintDocument& doc, bool landscape, QWidget* parent)>;
void SetPrintPagePrinter(PrintPagePrinter printer);

class CUniDruckenDlg : public ui::CMainChildDlg {
  Q_OBJECT
 public:
  CUniDruckenDlg();
  ~CUniDruckenDlg() override;

  bool OnInitDialog() override;
  // The preview shows the printout as it was made.
  bool RefreshFromBook() override { return true; }
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  // Prints the shown document; false on cancel or failure.
  bool OnPrint();
  // Saves the shown document as PDF after the save dialog with the name
  // "dokument.pdf" proposed; false on cancel or failure (not reported).
  bool OnPdf();
  // Saves the shown document as a PDF in the tmp folder and hands it to the
  // mail program; false (after a message) when the PDF cannot be written.
  bool OnPdfMail();
  void OnZoom();
  void OnLandscape();
  // Steps the page after a click on the heading's arrows: `link` 0 back,
  // above 0 forward, negative nothing.
  void OnHeadingLink(int link);
  // Shows the preview of the current orientation; the heading's arrows are
  // active when its document has more than one page.
  void ShowCurrentPreview();
  // "Seite n von m" of the shown document.
  void UpdateHeading();

  // The document of the current orientation.
  CPrintDocument& ShownDocument() const;
  CNewDCPreview* ShownPreview() const;
  CNewDCPreview* PortraitPreview() const { return m_pPortrait; }
  CNewDCPreview* LandscapePreview() const { return m_pLandscape; }
  ui::CHtmlTextCtrl* Heading() const { return m_pHeading; }
  int CurrentPage() const { return m_nCurPage; }

 private:
  CNewDCPreview* m_pPortrait = nullptr;
  CNewDCPreview* m_pLandscape = nullptr;
  ui::CHtmlTextCtrl* m_pHeading = nullptr;
  int m_nCurPage = 0;
};

// A new print page for the frame's page registry.
ui::CMainChildDlg* CreatePrintPage();

}  // namespace printing
