#include "evaluations/page_common.h"

#include <cstdlib>

#include "foundation/program_settings.h"
#include "ui/framework/template_controls.h"

namespace evaluations {

void SetPageText(QWidget* page, int id, const std::string& text) {
  if (QWidget* control = ui::GetDlgItem(page, id)) {
    ui::SetWindowCaption(control, text);
    control->update();
  }
}

void ShowPageControl(QWidget* page, int id, bool show) {
  if (QWidget* control = ui::GetDlgItem(page, id)) control->setVisible(show);
}

bool NetAmountsRemembered() {
  return std::atoi(foundation::CStammdaten().GetGlobal("SummenNetto", "").c_str()) != 0;
}

void RememberNetAmounts(bool net) {
  foundation::CStammdaten().PutGlobalInt("SummenNetto", net ? 1 : 0);
}

}  // namespace evaluations
