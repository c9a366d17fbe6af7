#pragma once
// What the child frame needs of the page it hosts. The page base implements
// it; the frame owns the page object through it, creates its window, routes
// commands to it first and hands its bar buttons to the Metro bar.

#include <QRect>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/command_router.h"

class QMenuBar;
class QPainter;
class QWidget;

namespace ui {

using platform::COLORREF;

struct MetroBarButton;

// Menu id of a page that installs no menu.
inline constexpr unsigned kNoPageMenu = 0xFFFF;

// The Metro bar buttons a page asks for: three parallel lists (command id,
// 0 = separator; style word; text-less flag) and the drop-down menu map
// (command id -> menu id, kBarMenuByPage = the page builds it).
struct PageBarButtons {
  std::vector<unsigned> commands;
  std::vector<unsigned> styles;
  std::vector<unsigned> textless;
  std::vector<unsigned> menuCommands;
  std::vector<unsigned> menuIds;
};

class IFramePage : public ICommandHandler {
 public:
  // The page's window (valid after CreatePageWindow succeeded).
  virtual QWidget* PageWidget() = 0;
  // Creates the page's window from its template as a child of `parent`;
  // false when it cannot be created (nothing is left behind).
  virtual bool CreatePageWindow(QWidget* parent) = 0;
  // Called on the old page just before a new page is created in its place.
  virtual void OnPageDeactivate() {}
  // The menu resource installed while the page is shown; kNoPageMenu = none.
  virtual unsigned PageMenuId() const { return kNoPageMenu; }
  // Called after the page menu was built, before it is installed.
  virtual int OnPageMenuLoaded(QMenuBar* menu) {
    (void)menu;
    return 0;
  }
  // The navigation-bar command of this page; 0 = none.
  virtual unsigned NavigationId() const { return 0; }
  virtual const PageBarButtons& BarButtons() const = 0;
  // Idle update of the page's own controls; returns the page's answer.
  virtual int UpdateControls() { return 0; }
  // Paints the image of bar button `button` into `rect`; true when it did.
  virtual bool OnDrawBarButton(QPainter& painter, const QRect& rect, COLORREF back,
                               const MetroBarButton& button) {
    (void)painter, (void)rect, (void)back, (void)button;
    return false;
  }
  // Builds and shows the drop-down of a bar button whose menu id is
  // kBarMenuByPage at the global point (x, y), owned by `owner`.
  virtual void OnBarButtonDropDown(int x, int y, QWidget* owner, const MetroBarButton& button) {
    (void)x, (void)y, (void)owner, (void)button;
  }
};

// The navigation bar on the main window's left, as the frames use it.
class INavigationBar {
 public:
  virtual ~INavigationBar() = default;
  virtual QWidget* BarWidget() = 0;
  // The command of the selected entry; 0 = none.
  virtual unsigned SelectedEntry() const = 0;
  virtual void SelectEntry(unsigned command) = 0;
  // The program's language changed: rebuild texts.
  virtual void OnLanguageChanged() {}
  // Idle update of the bar's command states against `route`; false when the
  // bar has no group control to update.
  virtual bool UpdateCommandStates(ICommandUpdateRoute& route) {
    (void)route;
    return false;
  }
};

}  // namespace ui
