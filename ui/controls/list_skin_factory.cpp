#include "ui/controls/list_skin_factory.h"

#include "ui/controls/checkbox_list.h"
#include "ui/controls/column_wnd.h"
#include "ui/framework/skin_controls.h"

namespace controls {

QWidget* CreateListSkinControl(ui::SkinKind kind, QWidget*, QWidget* parent) {
  if (kind == ui::SkinKind::kColumnWnd) return new CColumnWnd(parent);
  return nullptr;
}

CNewListCtrl2* CreateSkinnedList(int style, QWidget* parent) {
  if (style == 3) return new CNewListCtrl3(parent);
  if (style == 5) return new CNewListCtrl5(parent);
  return nullptr;
}

void InstallListSkinControls() { ui::SetSkinControlFactory(CreateListSkinControl); }

}  // namespace controls
