#pragma once
// Popup menus built from the MENU resources of the resource script.

#include <QMenu>
#include <functional>

namespace ui {

// A menu (owned by `parent`, deleted when closed) holding the items of
// submenu `index` of menu resource `menuId`, texts translated; choosing an
// item calls `onCommand` with its command id. Null when the resource or the
// submenu does not exist.
QMenu* CreateResourcePopupMenu(unsigned menuId, int index, QWidget* parent,
                               std::function<void(unsigned)> onCommand);

}  // namespace ui
