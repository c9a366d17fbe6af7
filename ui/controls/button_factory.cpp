/*
 * Ties each control kind of this family to the class that implements it and hands that mapping to
 * the skinning as a factory callback.
 */
#include "ui/controls/button_factory.h"

#include "ui/controls/button_colored.h"
#include "ui/controls/button_ctrl2.h"
#include "ui/controls/group_frame.h"
#include "ui/controls/group_list.h"
#include "ui/controls/imagelist_button.h"
#include "ui/controls/line_ctrl.h"
#include "ui/controls/text_wnd.h"
#include "ui/framework/skin_controls.h"

namespace ui {
namespace {

// Returns a new control, owned by `parent` when there is one, or null for a kind not made here.
QWidget* CreateButtonControl(SkinKind kind, QWidget* parent) {
  switch (kind) {
    case SkinKind::kColoredButton:
      return new CColoredButton(parent);
    case SkinKind::kPushButton:
      return new CNewButtonCtrl2(parent);
    case SkinKind::kLineCtrl:
      return new CLineCtrl(parent);
    case SkinKind::kGroupBox:
      return new CGroupButtonCtrl(parent);
    case SkinKind::kImageButton:
      return new CImagelistButton(parent);
    case SkinKind::kTextWnd:
      return new CTextWnd(parent);
    case SkinKind::kGroupList:
      return new CNewGroupList(parent);
    default:
      return nullptr;
  }
}

}  // namespace

void InstallButtonControls() {
  // The lambda captures nothing, so it can outlive this call; it ignores its second argument.
  SetSkinControlFactory(
      [](SkinKind kind, QWidget*, QWidget* parent) { return CreateButtonControl(kind, parent); });
}

}  // namespace ui
