/*
 * Shows the name of a container and the path its book is to be unpacked to, which the user can
 * type or pick in a save dialog. The caller sets m_strSource and m_strTarget beforehand, as
 * OnInitDialog displays both. UpdateData moves m_strTarget to and from its field through
 * DoDataExchange.
 */
#include "app/open_tdrx_dlg.h"

#include "app/book_dialogs_helpers.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"
#include "ui/framework/data_exchange.h"

namespace app {
namespace {

constexpr unsigned kTextBookFiles = 352;
constexpr unsigned kTextAllFiles = 29081;

// The container's file name in lower case with ".tdrx" made ".tdr".
std::string BookNameOf(const std::string& container) {
  std::string name = platform::ToLowerUtf8(foundation::GetFileNameFromPath(container));
  // Each replacement shortens the name, so the loop ends even though it searches on from the same
  // place: "Kasse.TDRX" becomes "kasse.tdr", and "a.tdrxx" goes through "a.tdrx" to "a.tdr".
  for (size_t at = name.find(".tdrx"); at != std::string::npos; at = name.find(".tdrx", at)) {
    name.replace(at, 5, ".tdr");
  }
  return name;
}

}  // namespace

COpenTdrXDlg::COpenTdrXDlg(QWidget* parent) : CNewDialog(kOpenContainerDialog, parent) {}

bool COpenTdrXDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdContainerTitle,
              "<h1><blue>" + foundation::GetFileNameFromPath(m_strSource));
  UpdateData(false);
  return true;
}

void COpenTdrXDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdContainerTarget, m_strTarget);
}

void COpenTdrXDlg::OnChooseFolder() {
  // Takes over what was typed first, so that its folder is where the save dialog starts.
  UpdateData(true);
  const std::string filter = foundation::ConstructTranslatedString(kTextBookFiles) +
                             " (*.tdr)|*.tdr|" +
                             foundation::ConstructTranslatedString(kTextAllFiles) + " (*.*)|*.*||";
  // Goes in as the proposed file name and comes back as the chosen path.
  std::string path = BookNameOf(m_strSource);
  std::string fileName;
  if (!foundation::ShowSaveFileDialog(filter, foundation::GetFolderFromPath(m_strTarget), "tdr",
                                      path, fileName)) {
    return;
  }
  m_strTarget = path;
  UpdateData(false);
}

bool COpenTdrXDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdContainerChooseFolder)) {
    OnChooseFolder();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

}  // namespace app
