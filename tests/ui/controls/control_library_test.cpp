/*
 * Checks that skinning a dialog swaps its plain controls for the library's own classes. Two lists,
 * which differ in the owner-data style, and a button captioned "<line>" are created from template
 * data, then skinned and looked up again by id. The dynamic casts prove the class and the lookups
 * prove that the ids survived.
 */
#include "ui/controls/control_library.h"

#include <gtest/gtest.h>

#include "ui/controls/line_ctrl.h"
#include "ui/controls/list_ctrl.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/look.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

// With the library installed, a skinned dialog gets the library's lists,
// not the framework's stand-ins, and keeps their ids.
TEST(ControlLibrary, SkinningMakesTheLibrarysLists) {
  InstallControlLibrary();
  QWidget dialog;
  const auto add = [&dialog](int id, uint32_t style) {
    foundation::DialogControl control;
    control.className = "SysListView32";
    control.id = id;
    control.style = style | ui::win::kWsVisible;
    ui::CreateTemplateControl(&dialog, control, QRect(0, 0, 100, 100));
  };
  add(11, ui::win::kLvsOwnerData);
  add(12, 0);
  foundation::DialogControl line;
  line.className = "Button";
  line.caption = "<line>";
  line.id = 13;
  line.style = ui::win::kWsVisible;
  ui::CreateTemplateControl(&dialog, line, QRect(0, 0, 100, 5));
  // Installing the library alone replaces nothing here: the swap happens in SkinChildControls,
  // with skinLists set for the lists.
  ui::SetUiStyle(1, 2);
  ui::CSkinContext context;
  context.skinLists = true;
  ui::SkinChildControls(&dialog, context);
  EXPECT_NE(dynamic_cast<ui::CNewListCtrl6*>(ui::GetDlgItem(&dialog, 11)), nullptr);
  EXPECT_NE(dynamic_cast<CNewListCtrl2*>(ui::GetDlgItem(&dialog, 12)), nullptr);
  EXPECT_NE(dynamic_cast<ui::CLineCtrl*>(ui::GetDlgItem(&dialog, 13)), nullptr);
  // Look, factory and finisher are global, so they are reset for the tests that follow.
  ui::ResetLookToDefaults();
  ui::SetSkinControlFactory(nullptr);
  ui::AddSkinFinisher(nullptr);
}

}  // namespace
}  // namespace controls
