#pragma once
// Ends the record store's user action (data::EndUserAction) when the event
// loop that dispatched it has nothing left to do: the five seconds one
// action waits for a book another program holds, and the one message about
// it, then begin anew with the user's next click or key. A message box or
// dialog the action opens runs a loop of its own, deeper than the action's,
// and does not end it.

namespace ui {

// Installs the ending on the application's event loop (once).
void InstallUserActionEnd();

}  // namespace ui
