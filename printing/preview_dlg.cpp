/*
 * Shows one PDF file in a modal dialog made of a caption, a viewer control and a button bar. Setup
 * creates the viewer, passes it the zoom flag and the file, sizes the dialog from the main window
 * or the screen and then places the children. Clicks on the caption arrows and the buttons arrive
 * in OnCommand, which changes the page or the zoom in the dialog and the viewer alike and then
 * repaints. The zoom flag outlives the dialog, so the next one starts with the zoom the last one
 * left.
 */
#include "printing/preview_dlg.h"
#include "foundation/mail_handoff.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "printing/pdf_view_ctrl.h"
#include "ui/framework/button_bar.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_frame.h"

namespace printing {
namespace {

// Entry i becomes the command of button i of the bar. The zoom command has to stay at index 2,
// because its check mark is set through that number.
constexpr unsigned kButtonCommands[] = {kCmdPreviewPrint, kCmdPreviewSend, kCmdPreviewZoom,
                                        ui::kIdCancel};

}  // namespace

bool& PreviewZoomFlag() {
  static bool zoom = false;
  return zoom;
}

CPreviewDlg::CPreviewDlg(const std::string& path, QWidget* parent)
    : ui::CNewDialog(kDlgPdfPreview, parent), m_strPdfPath(path) {}

CPreviewDlg::~CPreviewDlg() = default;

// Null when the template lacks the control or it has another class, so callers test the result.
ui::CHtmlTextCtrl* CPreviewDlg::Caption() const {
  return dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdPreviewCaption));
}

ui::CButtonBar* CPreviewDlg::ButtonBar() const {
  return dynamic_cast<ui::CButtonBar*>(GetDlgItem(kIdPreviewButtonBar));
}

bool CPreviewDlg::OnInitDialog() {
  const bool result = ui::CNewDialog::OnInitDialog();
  m_viewer = new CPdfViewCtrl(this);
  // Without a control to replace, the new viewer just takes over the id; LayoutControls places it
  // through m_viewer either way.
  if (!m_viewer->Subclass(kIdPreviewViewer, this)) ui::SetDlgCtrlID(m_viewer, kIdPreviewViewer);
  m_viewer->SetVerticalScrollStyle(true);
  m_viewer->m_crBack = m_crOuterBack;
  m_viewer->m_nAlign = 1;
  m_viewer->m_bFitWidth = PreviewZoomFlag();
  m_viewer->m_bRender = true;
  m_viewer->LoadFile(m_strPdfPath);
  if (ui::CHtmlTextCtrl* caption = Caption()) {
    caption->m_bArrows = true;
    caption->m_bArrowsActive = m_viewer->m_nPageCount > 1;
  }

  // As high as the main window's client area less 40 dialog units (at
  // least 200), as wide as an A4 page of that height plus 50 units.
  const int unitX = std::max(1, m_nBaseUnitX);
  const int unitY = std::max(1, m_nBaseUnitY);
  QRect area;
  if (ui::CNewFrame* frame = ui::GetMainFrame()) {
    area = QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.height() > 0) {
    // With base units 8 x 16 and an area 1000 high, the height is 1000 - 80 = 920 and the width
    // 100 + 650 = 750.
    const int height = std::max(area.height() - 40 * unitY / 8, 200 * unitY / 8);
    const int width = 50 * unitX / 4 + height * 210 / 297;
    resize(width, height);
    move(area.center() - QPoint(width / 2, height / 2));
  }
  // Qt holds back the resize event of a hidden widget until it is shown, and without an area there
  // was no resize, so the layout is done here explicitly.
  LayoutControls();
  UpdateCaption();

  if (ui::CButtonBar* bar = ButtonBar()) {
    bar->ParseButtons();
    bar->m_crBackground = m_crOuterBack;
    // A bar with fewer than four buttons takes only the first commands; buttons beyond the fourth
    // are left as they are.
    for (int i = 0; i < bar->m_nCount && i < 4; ++i) bar->m_aCommandId[i] = kButtonCommands[i];
    if (bar->m_nCount > 2) bar->m_aChecked[2] = PreviewZoomFlag() ? 1 : 0;
    bar->update();
  }
  return result;
}

void CPreviewDlg::LayoutControls() {
  const int unitX = std::max(1, m_nBaseUnitX);
  const int unitY = std::max(1, m_nBaseUnitY);
  // Multiplies before dividing to keep the precision: 10 units at a base of 8 are 20 pixels.
  auto px = [unitX](int x) { return x * unitX / 4; };
  auto py = [unitY](int y) { return y * unitY / 8; };
  auto box = [](int left, int top, int right, int bottom) {
    // A window smaller than the margins gives empty rectangles instead of negative sizes.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
  };
  const int right = width() - px(10);
  const int bottom = height();
  if (QWidget* caption = GetDlgItem(kIdPreviewCaption)) {
    caption->setGeometry(box(px(10), py(5), right, py(20)));
  }
  if (m_viewer) m_viewer->setGeometry(box(px(10), py(27), right, bottom - py(27)));
  if (QWidget* bar = GetDlgItem(kIdPreviewButtonBar)) {
    bar->setGeometry(box(px(10), bottom - py(21), right, bottom - py(7)));
  }
}

void CPreviewDlg::UpdateCaption() {
  ui::CHtmlTextCtrl* caption = Caption();
  if (!caption || !m_viewer) return;
  std::string pages;
  foundation::FormatTranslatedString(pages, kIdsPreviewPageOfPages, m_nShownPage + 1,
                                     m_viewer->m_nPageCount);
  caption->SetWindowText("<h1>" + pages + " </h1>     " +
                         foundation::GetFileNameFromPath(m_strPdfPath));
  caption->update();
}

void CPreviewDlg::OnNavigate(int arrow) {
  if (arrow < 0 || !m_viewer) return;
  int page = m_nShownPage;
  if (arrow == 0) {
    if (page > 0) --page;
  } else if (page < m_viewer->m_nPageCount - 1) {
    ++page;
  }
  // At the first or last page the step changes nothing, and the repaint is saved.
  if (page == m_nShownPage) return;
  m_nShownPage = page;
  UpdateCaption();
  if (page < m_viewer->m_nPageCount) m_viewer->m_nShownPage = page;
  m_viewer->m_bRender = true;
  m_viewer->repaint();
}

void CPreviewDlg::OnZoom() {
  bool& zoom = PreviewZoomFlag();
  // Writes through the reference, so the shared flag itself changes, even when there is no viewer.
  zoom = !zoom;
  if (ui::CButtonBar* bar = ButtonBar(); bar && bar->m_nCount > 2) {
    bar->m_aChecked[2] = zoom ? 1 : 0;
    bar->update();
  }
  if (!m_viewer) return;
  m_viewer->m_bFitWidth = zoom;
  m_viewer->m_bRender = true;
  m_viewer->repaint();
}

bool CPreviewDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdPreviewCaption: {
      ui::CHtmlTextCtrl* caption = Caption();
      // The command carries only the caption's id; which arrow was hit is read from the control,
      // and -1 makes OnNavigate do nothing.
      OnNavigate(caption ? caption->m_nArrowDown : -1);
      return true;
    }
    case kCmdPreviewZoom:
      OnZoom();
      return true;
    case kCmdPreviewPrint:
      if (m_viewer) m_viewer->Print(this);
      return true;
    case kCmdPreviewSend: {
      const std::string name = foundation::GetFileNameFromPath(m_strPdfPath);
      foundation::HandOffMail(std::string(), name, name, m_strPdfPath);
      return true;
    }
    default:
      return ui::CNewDialog::OnCommand(id);
  }
}

void CPreviewDlg::resizeEvent(QResizeEvent* event) {
  ui::CNewDialog::resizeEvent(event);
  LayoutControls();
}

void ShowPdfPreview(const std::string& path, QWidget* parent) {
  if (path.empty()) return;
  CPreviewDlg dialog(path, parent);
  dialog.DoModal();
}

}  // namespace printing
