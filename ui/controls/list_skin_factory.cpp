#include "ui/controls/list_skin_factory.h"

#include "ui/controls/checkbox_list.h"
#include "ui/controls/column_wnd.h"
#include "ui/framework/command_target.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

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

namespace {
constexpr uint32_t kLvsExCheckBoxes = 0x4;
}

int ReplaceListStandIns(QWidget* dialog) {
  if (!dialog) return 0;
  int replaced = 0;
  const auto children = dialog->findChildren<ui::CNewListCtrl*>(Qt::FindDirectChildrenOnly);
  for (ui::CNewListCtrl* standIn : children) {
    // A list already of this family is skipped, so a second run over the same dialog leaves
    // converted lists alone.
    if (dynamic_cast<CNewListCtrl2*>(standIn)) continue;
    CNewListCtrl2* list = CreateSkinnedList(standIn->m_nStyle, dialog);
    if (!list) continue;
    ui::CopyTemplateState(standIn, list);
    // Both are still children of the dialog here, which stacking one under the other requires.
    list->stackUnder(standIn);
    list->m_nStyle = standIn->m_nStyle;
    list->m_bAutoDelete = true;
    list->m_bPage = standIn->m_bPage;
    list->m_bFrameMenu = standIn->m_bPage ? 1 : 0;
    list->m_nSmallImagesId = standIn->m_nSmallImagesId;
    list->m_pColumnWnd = standIn->m_pColumnWnd;
    list->SetCheckBoxes((ui::GetWindowExStyle(standIn) & kLvsExCheckBoxes) != 0);
    list->EnableFullRowSelect();
    if (list->m_nSmallImagesId) list->LoadSmallImageList(list->m_nSmallImagesId);
    ui::SetFlatBorder(list, true);
    ui::SetDlgCtrlID(standIn, 0);
    standIn->hide();
    standIn->setParent(nullptr);  // gone from the dialog at once, deleted later
    standIn->deleteLater();
    ++replaced;
  }
  return replaced;
}

void InstallListSkinControls() { ui::SetSkinControlFactory(CreateListSkinControl); }

}  // namespace controls
