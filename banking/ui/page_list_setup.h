#pragma once

#include <QWidget>

namespace ui {
class CNewListCtrl6;
}
namespace controls {
class CColumnWnd;
}

namespace banking {

struct PageList {
  ui::CNewListCtrl6* list = nullptr;
  controls::CColumnWnd* band = nullptr;  // nullptr when the page has no band below the list
};

// Finds the list control `listId` of `page` (creating it when the template has none) and the
// band below it (the list's own, else control `bandId`, attached below the list), and sends the
// list's colour tags, context menu `menuId` and commands through the frame to `page`.
PageList SetUpPageList(QWidget* page, int listId, int bandId, unsigned menuId);

}  // namespace banking
