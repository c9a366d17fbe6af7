/*
 * Builds one ordered list of handlers for a command id and walks it to run a command, to update
 * its state or to ask whether it has a handler. The three walks share that list, so they agree on
 * precedence, and each stops at the first handler that answers true.
 */
#include "ui/framework/command_router.h"

namespace ui {

bool IsApplicationCommand(unsigned id) { return id >= kAppCommandFirst && id < kAppCommandEnd; }

std::array<ICommandHandler*, 4> CCommandRouter::Chain(unsigned id) const {
  std::array<ICommandHandler*, 4> chain{};
  size_t n = 0;
  auto add = [&](ICommandHandler* h) {
    if (!h) return;
    for (size_t i = 0; i < n; ++i) {
      if (chain[i] == h) return;
    }
    // At most four distinct non-null pointers get this far, so the five add calls below cannot
    // overrun the array.
    chain[n++] = h;
  };
  add(m_pPage);
  // The application's range goes before the frames; everything else reaches
  // the application only after the child frame's own handlers.
  if (IsApplicationCommand(id)) add(m_pApp);
  add(m_pChild);
  add(m_pApp);
  add(m_pMain);
  return chain;
}

bool CCommandRouter::Route(unsigned id) const {
  for (ICommandHandler* h : Chain(id)) {
    if (h && h->HandleCommand(id)) return true;
  }
  return false;
}

bool CCommandRouter::RouteUpdate(CCmdUI& ui) const {
  for (ICommandHandler* h : Chain(ui.m_nID)) {
    if (h && h->HandleCommandUpdate(ui)) return true;
  }
  return false;
}

bool CCommandRouter::HasHandler(unsigned id) const {
  for (ICommandHandler* h : Chain(id)) {
    if (h && h->HasCommandHandler(id)) return true;
  }
  return false;
}

void CCommandRouter::DoUpdate(CCmdUI& ui, bool disableIfNoHandler) const {
  if (RouteUpdate(ui)) return;
  if (disableIfNoHandler) ui.Enable(HasHandler(ui.m_nID));
}

}  // namespace ui
