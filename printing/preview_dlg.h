#pragma once
// `CPreviewDlg` (dialog 233 "Vorschau"): a PDF file page by page, with
// page navigation in the caption, printing and zoom to the full width.
// ShowPdfPreview opens it for a document.

#include <string>

#include "ui/framework/new_dialog.h"

namespace ui {
class CButtonBar;
class CHtmlTextCtrl;
}  // namespace ui

namespace printing {

class CPdfViewCtrl;

inline constexpr unsigned kDlgPdfPreview = 233;
inline constexpr int kIdPreviewCaption = 1001;
inline constexpr int kIdPreviewViewer = 1259;
inline constexpr int kIdPreviewButtonBar = 1088;
inline constexpr unsigned kCmdPreviewPrint = 1090;
inline constexpr unsigned kCmdPreviewSend = 1261;
inline constexpr unsigned kCmdPreviewZoom = 1265;
inline constexpr unsigned kIdsPreviewPageOfPages = 411;

// The zoom flag shared by all preview dialogs of the run (never stored).
bool& PreviewZoomFlag();

class CPreviewDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  CPreviewDlg(const std::string& path, QWidget* parent);
  ~CPreviewDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  // Places caption, viewer and button bar for the current client size.
  void LayoutControls();
  // "Seite n von m" and the file name in the caption.
  void UpdateCaption();
  // Steps the page: `arrow` 0 back, above 0 forward, negative nothing.
  void OnNavigate(int arrow);
  void OnZoom();

  CPdfViewCtrl* Viewer() const { return m_viewer; }
  ui::CHtmlTextCtrl* Caption() const;
  ui::CButtonBar* ButtonBar() const;
  int ShownPage() const { return m_nShownPage; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CPdfViewCtrl* m_viewer = nullptr;
  std::string m_strPdfPath;
  int m_nShownPage = 0;
};

// Shows the PDF at `path` in the modal preview dialog; nothing for an empty
// path.
void ShowPdfPreview(const std::string& path, QWidget* parent);

}  // namespace printing
