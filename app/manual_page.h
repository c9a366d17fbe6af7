#pragma once
// `CHandbuchDlg`: the manual page (page 11). A tab strip switches between
// the program manual and the update information, both files of the
// "manual" folder chosen by the user-interface language with German as the
// fallback. The manual is a PDF document: the page names it and opens it
// with the desktop's PDF program, as this program shows no PDF itself yet;
// the update information is shown as text. The chosen tab is kept for
// the program run.

#include <QPointer>
#include <string>

#include "app/core/manual_page_files.h"
#include "ui/framework/basic_dlg.h"

class QPlainTextEdit;

namespace ui {
class CHtmlTextCtrl;
class CMyTabCtrl;
}  // namespace ui

namespace app {

inline constexpr unsigned kDlgManualPage = 208;
inline constexpr int kIdManualTitle = 1001;
inline constexpr int kIdManualTabs = 1038;
inline constexpr int kIdManualView = 1224;
inline constexpr int kIdManualChapters = 1002;
inline constexpr int kIdManualUpdateView = 1225;
inline constexpr unsigned kCmdManualLoad = 1254;
inline constexpr unsigned kCmdManualSizeColumns = 1255;
inline constexpr unsigned kCmdManualPrint = 32777;
// Texts of the manual view.
inline constexpr unsigned kIdsManualExternal = 29460;
inline constexpr unsigned kIdsManualOpenLink = 29461;
inline constexpr unsigned kIdsManualMissing = 29462;
inline constexpr unsigned kIdsManualOpenFailed = 29463;

class CHandbuchDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit CHandbuchDlg(QWidget* parent = nullptr);
  ~CHandbuchDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;

  // Shows tab 0 (manual) or 1 (update information) and keeps it for the run.
  void SetTab(int tab);
  // Finds both files, shows the update text and the manual's entry.
  void LoadManual();
  void SizeChapterColumns();
  // Shows the manual's tab for a chapter on page `page` (from 1).
  void GoToPage(int page);
  // Hands the manual to the desktop's PDF program; false when that failed
  // (the user was told).
  bool OpenManualWithDesktop();

  const ManualFiles& Files() const { return m_files; }
  // The update text as shown; empty when the file could not be read.
  std::string UpdateText() const;
  bool IsManualViewShown() const;

 private:
  void OnChapterDoubleClick();
  void RestoreListFontSize();

  QPointer<QPlainTextEdit> m_pUpdateView;
  int m_nSavedListFontSize = 0;
  bool m_bFontRestored = false;
  ManualFiles m_files;
};

// The manual page for the main frame's page table.
ui::CMainChildDlg* CreateManualPage();

}  // namespace app
