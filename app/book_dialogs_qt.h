#pragma once
// The Qt dialogs behind the data layer's dialog seams: the password, open,
// unpack and new-book dialogs (data::IBookFileDialogs), the EU country
// dialog, the account export options and the popup menus of the record
// editing (data::IRecordDialogs; the account dialogs are installed over it
// by bookings::InstallAccountDialogs, which hands the rest on to this one),
// the disk search of the book commands (IBookCommandDialogs) and the pages
// 1 (settings) and 12 (EU countries) of the page registry. The application
// core calls InstallBookDialogs once at start-up.

#include <string>

namespace app {

// Installs the dialogs and registers the pages of this folder.
void InstallBookDialogs();
// Removes them again (the data layer's cancelling defaults return).
void UninstallBookDialogs();

}  // namespace app
