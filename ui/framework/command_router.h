#pragma once
// Routing of commands and command-state updates in the main window, without
// Qt. A command goes first to the current page, then to the application for
// ids 0x8000 to 0xEFFF, then to the child frame, the application (for the
// other ids) and last to the main frame; the first handler ends the walk.
// State updates take the same way, so a page's update handler wins over a
// frame's for the same id.

#include <array>

#include "ui/framework/cmd_ui.h"

namespace ui {

// Something that handles commands by id: a page, the child frame, the
// application or the main frame.
class ICommandHandler {
 public:
  virtual ~ICommandHandler() = default;
  // Runs its own handler of `id`; true when there is one.
  virtual bool HandleCommand(unsigned id) = 0;
  // Runs the update handler of `ui.m_nID`; true when there is one.
  virtual bool HandleCommandUpdate(CCmdUI& ui) {
    (void)ui;
    return false;
  }
  // True when HandleCommand(id) would find a handler (nothing is run).
  virtual bool HasCommandHandler(unsigned id) const {
    (void)id;
    return false;
  }
};

// Commands of the application object run before the frames for these ids.
inline constexpr unsigned kAppCommandFirst = 0x8000;
inline constexpr unsigned kAppCommandEnd = 0xF000;  // exclusive
bool IsApplicationCommand(unsigned id);

class CCommandRouter {
 public:
  // Any of the four may be null (no page, no application yet, ...); none is
  // owned.
  void SetPage(ICommandHandler* page) { m_pPage = page; }
  void SetApplication(ICommandHandler* app) { m_pApp = app; }
  void SetChildFrame(ICommandHandler* child) { m_pChild = child; }
  void SetMainFrame(ICommandHandler* frame) { m_pMain = frame; }
  ICommandHandler* Page() const { return m_pPage; }
  ICommandHandler* Application() const { return m_pApp; }

  // The handlers a command `id` visits, in order, each at most once; unused
  // entries at the end are null.
  std::array<ICommandHandler*, 4> Chain(unsigned id) const;

  // Runs command `id` at the first handler of the chain that has one; false
  // when nobody handled it.
  bool Route(unsigned id) const;
  // Offers the update to the chain; true when an update handler took it.
  bool RouteUpdate(CCmdUI& ui) const;
  // True when some handler of the chain would run command `id`.
  bool HasHandler(unsigned id) const;
  // The full update of a menu item or bar button: the update handlers first;
  // without one, the command is enabled exactly when a command handler
  // exists (`disableIfNoHandler`) or left as it is.
  void DoUpdate(CCmdUI& ui, bool disableIfNoHandler) const;

 private:
  ICommandHandler* m_pPage = nullptr;
  ICommandHandler* m_pApp = nullptr;
  ICommandHandler* m_pChild = nullptr;
  ICommandHandler* m_pMain = nullptr;
};

}  // namespace ui
