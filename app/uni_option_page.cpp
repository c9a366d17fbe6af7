#include "app/uni_option_page.h"

#include "app/core/settings_page.h"
#include "app/update_dialog.h"
#include "foundation/text_lookup.h"
#include "ui/controls/option_ctrl.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/page_history.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/ui_metrics.h"

namespace app {
namespace {

// Index of the option control's picture strip in the look's resource table.
constexpr unsigned kLookOptionStrip = 13;

}  // namespace

CUniOptionDlg::CUniOptionDlg(QWidget* parent) : CMainChildDlg(kUniOptionPage, parent) {
  m_nPageMenuId = kUniOptionPageMenu;
  AddBarButton(ui::kCmdBack, 0, 0);
}

bool CUniOptionDlg::OnInitDialog() {
  ui::CMainChildDlg::OnInitDialog();
  // The last option control of the template wins, as the children lie in
  // z-order.
  for (QObject* child : children()) {
    if (auto* control = dynamic_cast<ui::COptionCtrl*>(child)) {
      m_nOptionCtrlId = ui::GetDlgCtrlID(control);
    }
  }
  auto* options = dynamic_cast<controls::COptionCtrl*>(GetDlgItem(m_nOptionCtrlId));
  if (!options) return true;
  options->m_nBitmapId = static_cast<unsigned>(ui::GetUiResourceId(kLookOptionStrip));
  options->m_bUseDialogFont = true;
  options->m_nTitleSize = ui::ScaleFontSizeForDpi(130, 120);
  options->m_nDescriptionSize = ui::ScaleFontSizeForDpi(110, 100);
  for (const SettingsTile& tile : ProgramOptionTiles()) {
    std::string title, description, link;
    SplitTileText(foundation::ConstructTranslatedString(tile.textId), title, description, link);
    options->AddEntry(title, description, link, tile.picture, static_cast<int>(tile.command));
  }
  return true;
}

bool CUniOptionDlg::OnCommand(unsigned id) {
  // Language, font size and the information go on to the frame.
  if (id == ui::kCmdInternetUpdate) {
    ShowAutoUpdateDialog(this);
    return true;
  }
  return ui::CMainChildDlg::OnCommand(id);
}

ui::CMainChildDlg* CreateUniOptionPage() { return new CUniOptionDlg(); }

}  // namespace app
