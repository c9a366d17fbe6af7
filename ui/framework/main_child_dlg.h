#pragma once
// `CMainChildDlg`: the base of every page of the main window. A page is a
// modeless dialog hosted by the child frame; it keeps its children's layout
// proportional when the frame is resized, carries the description of its
// Metro bar buttons and their drop-down menus, offers the year popup, and
// is never closed by Enter or Escape.
//
// The child frame's side: it constructs the page, reparents it into its
// client area, calls Create() (template, OnInitDialog, recorded layout),
// resizes it (the layout scales), reads the bar-button lists and menus,
// calls UpdateControls() at idle time, OnPageDeactivate() before the next
// page is created, and DestroyPage() when the page is replaced.

#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "foundation/containers_dword.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/page_layout.h"

class QMenu;

namespace ui {

// Page menu id of a page that installs no page menu.
inline constexpr unsigned kNoPageMenu = 0xFFFF;
// Menu id of a bar button whose drop-down the page builds itself.
// Style word of a bar button shown without an image (the Metro bar's 0x800).
inline constexpr unsigned kBarButtonNoImage = 0x800;
// The placeholder that marks where the rounded panel lies.
inline constexpr int kIdPanelPlaceholder = 20480;

// The program-wide selected year of the statistics pages (0 until first
// used, then today's year). Stand-in until the statistics pages' header
// lands.
int& GetSelectedStatisticsYear();

class CMainChildDlg : public CNewDialog, public ICommandUpdater {
  Q_OBJECT
 public:
  explicit CMainChildDlg(unsigned templateId, QWidget* parent = nullptr);
  ~CMainChildDlg() override;

  // The dialog base's initialisation, then RecordLayout(TemplateId()).
  bool OnInitDialog() override;
  // Enter and Escape never close a page.
  void OnOK() override {}
  void OnCancel() override {}
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  // Records the layout of the children (below the filter) as they lie now;
  // returns true.
  virtual bool RecordLayout(unsigned templateId);
  // Asks the page for the state of its command controls and applies it;
  // controls the page does not know keep their state.
  virtual void UpdateControls();
  // Moves and sizes the recorded children for the current client size.
  virtual void ScaleLayout();
  // Called on the old page just before a new page is created in its place.
  virtual void OnPageDeactivate() {}
  // Another program changed the open book: the page shows the book's
  // records again in place. False when it cannot; the frame then builds the
  // page again. Pages that show nothing of the book return true.
  virtual bool RefreshFromBook() { return false; }
  // Called with the loaded page menu before it is installed; returns 0.
  virtual int OnPageMenuLoaded(QMenu* menu);
  // Lets the page paint the image of bar button `button` into `imageRect`;
  // true when it did.
  virtual bool OnDrawBarButton(QPainter& painter, const QRect& imageRect, COLORREF back,
                               QWidget* button);
  // Builds and shows the drop-down of a bar button with menu id 0xFFFE at
  // the screen point (x, y), owned by `owner`.
  virtual void OnBarButtonDropDown(int x, int y, QWidget* owner, QWidget* button);

  // Commands: pages override OnCommand and OnUpdateCommand for their own
  // ids; the base knows none.
  bool OnUpdateCommand(CCmdUI& cmd) override;

  // Replaces the drop-down menu of bar button `command`, or appends it.
  void SetBarButtonMenu(unsigned command, unsigned menuId);
  // The drop-down menu of bar button `command`; 0 when it has none.
  unsigned GetBarButtonMenu(unsigned command) const;
  // Appends a bar button (command 0 = separator).
  void AddBarButton(unsigned command, unsigned style, unsigned textless);

  // The year popup for the ten years up to `lastYear` (negative: next year)
  // at the screen point (x, y). True when the user chose a year other than
  // the selected year, which then becomes the selected year.
  bool ShowYearMenu(int reserved, int lastYear, int x, int y);
  // True when the active window is the page or one of its ancestors.
  bool IsInActiveWindow() const;
  // Destroys the page's window and deletes the page (deferred to the event
  // loop, so a page may ask for its own replacement). False when the window
  // was never created.
  bool DestroyPage();

  unsigned m_nPageMenuId = 0;
  unsigned m_nNavigationId = 0;
  std::vector<unsigned> m_aBarMenuCommands;
  std::vector<unsigned> m_aBarMenuIds;
  std::vector<unsigned> m_aBarButtonIds;
  std::vector<unsigned> m_aBarButtonStyles;
  std::vector<unsigned> m_aBarButtonTextless;
  foundation::CMyDWordArray m_aLayoutIdFilter;
  PageLayoutTable m_aLayout{};
  int m_nLayoutCount = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<QPointer<QWidget>, kMaxLayoutRecords> m_aRecorded;
  bool m_bWindowCreated = false;
  bool m_bDestroying = false;
};

}  // namespace ui
