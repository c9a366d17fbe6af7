/*
 * Fills the about dialog's controls when it is initialised and opens the maker's web site when its
 * link is clicked. The address is shown through WithoutTrailingSlash but opened exactly as
 * GetMakerWebAddress builds it.
 */
#include "app/about_dialog.h"

#include <QDate>

#include "app/core/about_text.h"
#include "app/core/app_info.h"
#include "app/core/http_client.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/template_controls.h"

namespace app {

CUniInfoDlg::CUniInfoDlg(QWidget* parent, int version)
    : CNewDialog(kAboutDialog, parent), m_nVersion(version) {}

bool CUniInfoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const std::string web = WithoutTrailingSlash(GetMakerWebAddress());
  const std::string title = foundation::ConstructTranslatedString(kTextAppTitle);
  // A template without a caption shows the program's title.
  if (windowTitle().isEmpty()) setWindowTitle(QString::fromStdString(title));
  ui::SetWindowCaption(GetDlgItem(kIdAboutLink), "<link>" + web + "</link>");
  ui::SetWindowCaption(GetDlgItem(kIdAboutText),
                       BuildAboutText(title, m_nVersion, QDate::currentDate().year(), web));
  if (QWidget* more = GetDlgItem(kIdAboutMore)) {
    // The address is added to the caption the control already has. A leading "<html>" is cut off
    // first, which is the 6 characters erased here; a caption that starts differently is kept
    // whole.
    std::string text = ui::GetWindowCaption(more);
    if (text.rfind("<html>", 0) == 0) text.erase(0, 6);
    ui::SetWindowCaption(more, text + " " + web);
  }
  return true;
}

bool CUniInfoDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdAboutLink)) {
    foundation::UserInterface().OpenWithDesktop(GetMakerWebAddress());
    return true;
  }
  return CNewDialog::OnCommand(id);
}

}  // namespace app
