#include "ui/controls/control_library.h"

#include "ui/controls/button_factory.h"
#include "ui/controls/list_skin_factory.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/pickers.h"
#include "ui/framework/skinning.h"

namespace controls {

void InstallControlLibrary() {
  InstallListSkinControls();
  ui::InstallButtonControls();
  InstallPickerControls();
  ui::AddSkinFinisher([](QWidget* dialog) { ReplaceListStandIns(dialog); });
  ui::AddSkinFinisher([](QWidget* dialog) { ui::ReplaceOwnerDataListStandIns(dialog); });
}

}  // namespace controls
