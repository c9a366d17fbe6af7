#pragma once
// `CBasicDlg`: the base of the list pages. It adds the standard Metro bar
// buttons, the file drop-down of the bar button "Buchhaltung", sending the
// book, and stepping the current period with Page Up/Down and the arrow keys.

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/main_child_dlg.h"

class QKeyEvent;

namespace foundation {
class CPeriod;
}

namespace ui {

// The separator line under the page title.
inline constexpr int kIdTitleLine = 1340;

// The recent book files, most recent first. Stand-in until the book file
// life's header (GetRecentBookFiles) lands: the source is installed by the
// application; without one the list is empty.
using RecentBookFilesSource = std::function<std::vector<std::string>()>;
void SetRecentBookFilesSource(RecentBookFilesSource source);
std::vector<std::string> GetRecentBookFilesForMenu();

// Line thickness of the title line: 3/4 of the base character width,
// rounded, or 3 when the width is 0.
int TitleLineWidth(int baseCharWidth);

class CBasicDlg : public CMainChildDlg {
  Q_OBJECT
 public:
  explicit CBasicDlg(unsigned templateId, QWidget* parent = nullptr);
  ~CBasicDlg() override;

  // Appends "Zurück", "Home", "Ansicht" and "Buchhaltung" with separators.
  void AddStandardBarButtons();
  // Appends the right-hand buttons of a list page: full screen, the page's
  // `outputCommand` (its print command or output menu) and the program info.
  void AddRightBarButtons(unsigned outputCommand);

  // The page base's initialisation, the bar-button menus (32953 built by the
  // page, 33010 -> 235, 33016 -> 247) and the thickness of the title line.
  bool OnInitDialog() override;
  // Bar button 32953 shows the file popup; other buttons nothing.
  void OnBarButtonDropDown(int x, int y, QWidget* owner, QWidget* button) override;
  // 32908 asks the main window to mail the book; 33093 steps the period.
  bool OnCommand(unsigned id) override;
  // 32853 is always enabled.
  bool OnUpdateCommand(CCmdUI& cmd) override;

  // The page's key handling before the focused control sees the key: with
  // the period keys on, Page Up/Left and Page Down/Right set the step
  // direction and post 33093 to the page. True when the key was consumed.
  virtual bool PreTranslateKey(int virtualKey);

  // Steps the shared period back or forward by the step direction and calls
  // OnPeriodStepped; nothing while the direction is negative. True when the
  // period changed.
  bool StepPeriod();
  // Called after the period was stepped; pages reload their lists.
  virtual void OnPeriodStepped() {}

  // Shows or hides the step arrows of the caption `captionId` (an HTML text).
  void SetCaptionArrows(int captionId, bool arrows);
  // A click on the period caption `captionId` (an HTML text with arrows):
  // the arrow clicked (0 back, 1 forward; the caption forgets it), or -1
  // for a click elsewhere with `menuPoint` set to where a menu for the
  // caption opens (below it, or the page's corner without the caption).
  int TakeCaptionArrow(int captionId, QPoint& menuPoint);
  // The usual click on a caption showing `period`: an arrow steps it, a
  // click elsewhere opens the period menu with `menuFlags` (flags of
  // CPeriod::ChooseFromPopupMenu) below the caption. True when the period
  // changed.
  bool ChangePeriodByCaption(int captionId, foundation::CPeriod& period, unsigned menuFlags);

  // The output commands a list page offers, as flags: print (32777), print
  // with the bookings' documents (32992), CSV export (32851). The page base
  // enables the offered ones and hands them to PrintPage and ExportPage.
  enum PageOutput : unsigned {
    kOutputPrint = 1,
    kOutputPrintWithDocuments = 2,
    kOutputCsv = 4,
  };
  virtual unsigned PageOutputs() const { return 0; }
  virtual void PrintPage(bool withDocuments) {}
  virtual void ExportPage() {}

  int m_nPeriodKeys = 0;      // 1 = the keys step the period
  int m_nStepDirection = -1;  // -1 none yet, 0 back, 1 forward

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
