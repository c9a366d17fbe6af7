/*
 * Turns one popup entry of a menu resource into a QMenu, adding its children recursively and
 * passing the id of a chosen item to the caller's function.
 */
#include "ui/framework/resource_menu.h"

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"

namespace ui {
namespace {

void AddItems(QMenu* menu, const std::vector<foundation::MenuItem>& items,
              const std::function<void(unsigned)>& onCommand) {
  for (const foundation::MenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(foundation::TranslateText(item.text));
    if (item.popup) {
      AddItems(menu->addMenu(text), item.children, onCommand);
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setEnabled(!(item.flags & (foundation::kMenuGrayed | foundation::kMenuInactive)));
    if (item.flags & foundation::kMenuChecked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    const unsigned command = item.id;
    // The function and the id are captured by value because the lambda runs after AddItems has
    // returned. With `menu` as context the connection ends when that menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [onCommand, command] {
      if (onCommand) onCommand(command);
    });
  }
}

}  // namespace

QMenu* CreateResourcePopupMenu(unsigned menuId, int index, QWidget* parent,
                               std::function<void(unsigned)> onCommand) {
  const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(menuId);
  if (!resource || index < 0 || static_cast<size_t>(index) >= resource->items.size()) {
    return nullptr;
  }
  const foundation::MenuItem& submenu = resource->items[static_cast<size_t>(index)];
  // An entry without children of its own kind cannot be shown as a menu, so it gives null like a
  // missing resource or a bad index.
  if (!submenu.popup) return nullptr;
  auto* menu = new QMenu(parent);
  // The menu deletes itself once closed, so the caller must not use the pointer after that.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AddItems(menu, submenu.children, onCommand);
  return menu;
}

}  // namespace ui
