#pragma once
// `CHandbuchDlg`: the manual page (page 11). A tab strip switches between
// the program manual and the update information, both files of the
// "manual" folder chosen by the user-interface language with German as the
// fallback. The manual is a PDF shown page by page in a `CPdfViewer2`,
// with its chapters (the PDF's outline) listed beside it; the update
// information is shown as text. The chosen tab and the reading position
// are kept for the program run.

#include <QPointer>
#include <string>

#include "app/core/manual_page_files.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

class QPlainTextEdit;

namespace ui {
class CHtmlTextCtrl;
class CMyTabCtrl;
}  // namespace ui

namespace printing {
class CPdfViewer2;
}

namespace app {

inline constexpr unsigned kDlgManualPage = 208;
inline constexpr int kIdManualTitle = 1001;
inline constexpr int kIdManualTabs = 1038;
inline constexpr int kIdManualView = 1224;
inline constexpr int kIdManualChapters = 1002;
inline constexpr int kIdManualUpdateView = 1225;
inline constexpr unsigned kCmdManualLoad = 1254;
inline constexpr unsigned kCmdManualSizeColumns = 1255;

class CHandbuchDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CHandbuchDlg(QWidget* parent = nullptr);
  ~CHandbuchDlg() override;

  bool OnInitDialog() override;
  // The manual shows nothing of the book.
  bool RefreshFromBook() override { return true; }
  bool OnCommand(unsigned id) override;
  // "Drucken" is greyed while the manual tab shows no manual file.
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  // Shows tab 0 (manual) or 1 (update information) and keeps it for the run.
  void SetTab(int tab);
  // Finds both files, loads the manual into the viewer at the kept reading
  // position, lists its chapters and shows the update text.
  void LoadManual();
  void SizeChapterColumns();
  // Shows the manual's tab scrolled to the top of page `page` (from 1).
  void GoToPage(int page);
  // Prints the manual (tab 0) or shows the update text on the print page
  // (tab 1).
  void Print();

  const ManualFiles& Files() const { return m_files; }
  // The update text as shown; empty when the file could not be read.
  std::string UpdateText() const;
  bool IsManualViewShown() const;
  printing::CPdfViewer2* Viewer() const { return m_pViewer; }

 private:
  void OnChapterDoubleClick();
  void RestoreListFontSize();

  QPointer<QPlainTextEdit> m_pUpdateView;
  printing::CPdfViewer2* m_pViewer = nullptr;
  int m_nSavedListFontSize = 0;
  bool m_bFontRestored = false;
  ManualFiles m_files;
};

// The manual page for the main frame's page table.
ui::CMainChildDlg* CreateManualPage();

}  // namespace app
