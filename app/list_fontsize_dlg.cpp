/*
 * Keeps the choice in m_nSize and lets the check boxes mirror it: a click stores its size first,
 * then UpdateData(false) writes the boxes again, which clears the one ticked before.
 */
#include "app/list_fontsize_dlg.h"

#include "app/core/shell_texts.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/xfont.h"

namespace app {
namespace {
constexpr int kPreviewTenths = 80;
}  // namespace

CListFontsizeDlg::CListFontsizeDlg(QWidget* parent) : ui::CNewDialog(kDlgListFontSize, parent) {}

void CListFontsizeDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::CNewDialog::DoDataExchange(dx);
  for (int& checked : m_aChecked) checked = 0;
  const int box = FontSizeBox(m_nSize);
  // A negative index means that m_nSize matches none of the boxes; the array then stays all 0, and
  // unless the exchange reads a tick back, the loop below leaves m_nSize as it was.
  if (box >= 0) m_aChecked[box] = 1;
  for (int i = 0; i < 4; ++i) ui::DDX_Check(dx, kIdFontSizeBoxes[i], m_aChecked[i]);
  for (int i = 0; i < 4; ++i) {
    if (m_aChecked[i]) m_nSize = kListFontSizes[i];
  }
}

bool CListFontsizeDlg::OnInitDialog() {
  const bool result = ui::CNewDialog::OnInitDialog();
  if (auto* preview = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdSmallPreview))) {
    preview->m_lf = ui::GetDialogFontLogFont(kPreviewTenths);
    preview->update();
  }
  return result;
}

bool CListFontsizeDlg::OnCommand(unsigned id) {
  for (int i = 0; i < 4; ++i) {
    if (id == static_cast<unsigned>(kIdFontSizeBoxes[i])) {
      m_nSize = kListFontSizes[i];
      UpdateData(false);
      return true;
    }
  }
  return ui::CNewDialog::OnCommand(id);
}

}  // namespace app
