/*
 * Runs the print page with two previews, one for the portrait and one for the landscape document,
 * of which one is visible at a time. The landscape switch in the program-wide PrintPageState
 * decides which document and preview an action works on, through ShownDocument and ShownPreview.
 * The dialog keeps the current page and copies it into the shown preview before that redraws.
 * OnCommand starts printing, PDF output, mailing, zoom and turning, and OnUpdateCommand derives
 * the state of the buttons from the same PrintPageState.
 */
#include "printing/print_page.h"
#include "foundation/mail_handoff.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/book_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "printing/core/print_documents.h"
#include "printing/preview_ctrl.h"
#include "printing/print_output.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/message_box.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace printing {
namespace {

// Empty until SetPrintPagePrinter stores a function; OnPrint tests for that and then falls back to
// printing::Print.
PrintPagePrinter& Printer() {
  static PrintPagePrinter printer;
  return printer;
}

// "dokument.pdf": the translated document name with ".pdf" unless it ends
// in it already.
std::string PdfFileName() {
  std::string name = foundation::ConstructTranslatedString(kIdsPdfDocumentName);
  const std::string ext = ".pdf";
  // The length is tested first because the subtraction would wrap around for a name shorter than
  // the extension. The comparison respects case, so "a.PDF" becomes "a.PDF.pdf".
  if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) {
    name += ext;
  }
  return name;
}

}  // namespace

PrintPageState& GetPrintPageState() {
  static PrintPageState state;
  return state;
}

void SetPrintPagePrinter(PrintPagePrinter printer) { Printer() = std::move(printer); }

CUniDruckenDlg::CUniDruckenDlg() : ui::CMainChildDlg(kDlgPrintPage) {
  m_nPageMenuId = ui::kNoPageMenu;
  AddBarButton(ui::kCmdBack, 0, 1);
  AddBarButton(ui::kCmdPrintNow, ui::kBarButtonNoImage, 0);
  AddBarButton(kCmdPdf, ui::kBarButtonNoImage, 0);
  AddBarButton(kCmdPdfMail, ui::kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdZoom, 0, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(kCmdLandscape, ui::kBarButtonNoImage, 0);
  AddBarButton(ui::kCmdAbout, 2, 1);
}

CUniDruckenDlg::~CUniDruckenDlg() = default;

bool CUniDruckenDlg::OnInitDialog() {
  const bool result = ui::CMainChildDlg::OnInitDialog();
  for (CPrintDocument* doc : {&GetPortraitPrintDocument(), &GetLandscapePrintDocument()}) {
    doc->m_crBorder = 0xA0A0A0;
    // Print reads this to offer a page range, which makes sense only with more than one page.
    doc->m_bPageRange = doc->GetPageCount() > 1 ? 1 : 0;
  }
  PrintPageState& state = GetPrintPageState();
  struct Setup {
    int id;
    // A reference to the member pointer, so that the loop below sets m_pPortrait and m_pLandscape
    // themselves.
    CNewDCPreview*& preview;
    CPrintDocument& doc;
    bool zoom;
  } setups[] = {{kIdPortraitPreview, m_pPortrait, GetPortraitPrintDocument(), state.zoom != 0},
                {kIdLandscapePreview, m_pLandscape, GetLandscapePrintDocument(), false}};
  for (Setup& s : setups) {
    s.preview = new CNewDCPreview(this);
    if (!s.preview->Subclass(s.id, this)) {
      // Without a template control to replace, the preview covers the whole page and takes the id
      // itself.
      s.preview->setGeometry(rect());
      ui::SetDlgCtrlID(s.preview, s.id);
    }
    s.preview->m_pDocument = &s.doc;
    s.preview->m_crBack = m_crOuterBack;
    s.preview->m_bZoom = s.zoom;
  }
  // Only the portrait preview can be zoomed, so only it needs to scroll.
  m_pPortrait->SetVerticalScrollStyle(true);

  m_pHeading = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdPageHeading));
  if (m_pHeading) {
    m_pHeading->m_nH1Size = ui::ScaleFontSizeForDpi(140, 120);
    m_pHeading->m_bArrows = true;
    m_pHeading->update();
  }
  ShowCurrentPreview();
  UpdateHeading();
  if (state.printAtOnce) {
    // Cleared before the command goes out, so opening the page again does not print a second time.
    state.printAtOnce = 0;
    ui::PostCommand(this, ui::kCmdPrintNow);
  }
  return result;
}

CPrintDocument& CUniDruckenDlg::ShownDocument() const {
  return GetPrintPageState().landscape ? GetLandscapePrintDocument() : GetPortraitPrintDocument();
}

CNewDCPreview* CUniDruckenDlg::ShownPreview() const {
  return GetPrintPageState().landscape ? m_pLandscape : m_pPortrait;
}

void CUniDruckenDlg::ShowCurrentPreview() {
  const bool landscape = GetPrintPageState().landscape != 0;
  if (m_pPortrait) m_pPortrait->setVisible(!landscape);
  if (m_pLandscape) m_pLandscape->setVisible(landscape);
  if (m_pHeading) {
    const bool active = ShownDocument().GetPageCount() > 1;
    // Repaints the heading only when the state of the arrows really changes.
    if (m_pHeading->m_bArrowsActive != active) {
      m_pHeading->m_bArrowsActive = active;
      m_pHeading->update();
    }
  }
}

void CUniDruckenDlg::UpdateHeading() {
  if (!m_pHeading) return;
  // An empty document is still shown as page 1 of 1.
  const int count = std::max(1, ShownDocument().GetPageCount());
  std::string text;
  foundation::FormatTranslatedString(text, kIdsPageOfPages, m_nCurPage + 1, count);
  m_pHeading->SetWindowText("<h1>" + text);
  m_pHeading->update();
}

void CUniDruckenDlg::OnHeadingLink(int link) {
  if (link < 0) return;
  // With a count of 0 the forward test compares with -1 and fails, so the page stays at 0.
  const int count = ShownDocument().GetPageCount();
  int page = m_nCurPage;
  if (link == 0) {
    if (page > 0) --page;
  } else if (page < count - 1) {
    ++page;
  }
  if (page == m_nCurPage) return;
  m_nCurPage = page;
  if (CNewDCPreview* preview = ShownPreview()) {
    preview->m_nCurPage = page;
    preview->Redraw();
  }
  UpdateHeading();
}

void CUniDruckenDlg::OnZoom() {
  PrintPageState& state = GetPrintPageState();
  // Zoom belongs to the portrait preview; in landscape the command is ignored, matching the
  // disabled button in OnUpdateCommand.
  if (state.landscape || !m_pPortrait) return;
  state.zoom = state.zoom ? 0 : 1;
  m_pPortrait->m_bZoom = state.zoom != 0;
  m_pPortrait->m_nCurPage = m_nCurPage;
  m_pPortrait->Redraw();
}

void CUniDruckenDlg::OnLandscape() {
  PrintPageState& state = GetPrintPageState();
  state.landscape = state.landscape ? 0 : 1;
  if (state.landscape) {
    // Turning to landscape ends the zoom for good: going back to portrait shows the whole page
    // until zoom is chosen again.
    state.zoom = 0;
    if (m_pPortrait) m_pPortrait->m_bZoom = false;
  }
  // The two documents can differ in length, so a page number of one may not exist in the other.
  // Only the preview about to be shown is reset; the hidden one gets its reset here when it is
  // turned to again.
  m_nCurPage = 0;
  if (CNewDCPreview* preview = ShownPreview()) {
    preview->m_nCurPage = 0;
    preview->Redraw();
  }
  ShowCurrentPreview();
  UpdateHeading();
}

bool CUniDruckenDlg::OnPrint() {
  const bool landscape = GetPrintPageState().landscape != 0;
  // A function set from outside replaces the whole printing step, including the check for
  // available printers.
  if (Printer()) return Printer()(ShownDocument(), landscape, this);
  return printing::Print(ShownDocument(), landscape, this);
}

bool CUniDruckenDlg::OnPdf() {
  std::string written;
  // `written` receives the path for the message below, since the user may have chosen another name
  // than the proposed one.
  if (!ShownDocument().SavePdf(GetPrintPageState().landscape != 0, PdfFileName(), true, &written)) {
    return false;
  }
  // Tell where the file went, so the user finds it.
  std::string text;
  foundation::FormatTranslatedString(text, kIdsPdfCreated, written);
  ui::ShowMessageText(text, data::kMbIconInformation);
  return true;
}

bool CUniDruckenDlg::OnPdfMail() {
  const std::string name = PdfFileName();
  // The mail program may read the attachment after the hand-off returns, so
  // each mail's PDF gets a folder of its own (the attachment keeps its
  // name); folders of mails handed off a day ago and more are removed.
  constexpr long kOneDay = 24L * 60L * 60L;
  foundation::RemoveOldTmpFolders("mail-", kOneDay);
  // The file name is appended to this folder without a separator, so the folder has to end in one.
  const std::string folder = foundation::MakeTmpWorkFolder("mail-");
  // Without a tmp folder the data folder is the fallback.
  std::string target = folder.empty()
                           ? foundation::MakeUniquePath(foundation::GetDataFilePath(name))
                           : folder + name;
  if (!ShownDocument().SavePdf(GetPrintPageState().landscape != 0, target, false)) {
    ui::ShowMessageById(kIdsPdfCreateFailed, data::kMbIconInformation);
    return false;
  }
  return foundation::HandOffMail(std::string(), name, std::string(), target);
}

// True means that the command was handled, not that it succeeded; the results of printing and of
// both PDF actions are dropped here.
bool CUniDruckenDlg::OnCommand(unsigned id) {
  switch (id) {
    case ui::kCmdPrintNow:
      OnPrint();
      return true;
    case kCmdPdf:
      OnPdf();
      return true;
    case kCmdPdfMail:
      OnPdfMail();
      return true;
    case kCmdZoom:
      OnZoom();
      return true;
    case kCmdLandscape:
      OnLandscape();
      return true;
    case static_cast<unsigned>(kIdPageHeading):
      // The heading sends one command for both arrows, and m_nArrowDown tells them apart. Without
      // a heading, -1 makes OnHeadingLink return at once.
      OnHeadingLink(m_pHeading ? m_pHeading->m_nArrowDown : -1);
      return true;
    default:
      return ui::CMainChildDlg::OnCommand(id);
  }
}

bool CUniDruckenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  const PrintPageState& state = GetPrintPageState();
  switch (cmd.m_nID) {
    case ui::kCmdPrintNow:
    case kCmdPdf:
    case kCmdPdfMail:
      // The program's own PDF writer is always at hand.
      cmd.Enable(true);
      return true;
    case kCmdZoom:
      cmd.Enable(state.landscape == 0);
      cmd.SetCheck(state.zoom ? 1 : 0);
      return true;
    case kCmdLandscape:
      // Landscape can be chosen only when the landscape document holds items; an empty one would
      // give a blank preview.
      cmd.Enable(!GetLandscapePrintDocument().Items().empty());
      cmd.SetCheck(state.landscape ? 1 : 0);
      return true;
    default:
      return ui::CMainChildDlg::OnUpdateCommand(cmd);
  }
}

ui::CMainChildDlg* CreatePrintPage() { return new CUniDruckenDlg(); }

}  // namespace printing
