/*
 * Runs the two dialogs that settle where the receipt program lies, and connects them to the
 * foundation's options. The function registered at the end copies the options into the first
 * dialog, runs it and copies them back on OK. The button of the first dialog opens the second,
 * whose result goes into the local settings at once and refreshes the folder display.
 * UpdateData(true) moves the controls' contents into the members and UpdateData(false) moves them
 * back, so its place among the assignments matters.
 */
#include "ui/framework/receipt_program_dialog.h"

#include <QApplication>
#include <filesystem>

#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

constexpr unsigned kTextMissingFolder = 30240;
constexpr unsigned kTextFoundAutomatically = 425;
constexpr unsigned kTextProgram = 426;

std::function<std::string()>& WebAddress() {
  static std::function<std::string()> address;
  return address;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  // The overload with an error code returns false instead of throwing, so a path that cannot be
  // examined counts as no folder.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t pos = text.find(from);
  if (pos != std::string::npos) text.replace(pos, from.size(), to);
}

}  // namespace

void SetReceiptProgramWebAddress(std::function<std::string()> address) {
  WebAddress() = std::move(address);
}

std::string GetReceiptProgramPageAddress() {
  std::string address = WebAddress() ? WebAddress()() : std::string();
  // The empty test guards back(), which is undefined on an empty string. With no address installed
  // the result is just "/" and the page name.
  if (address.empty() || address.back() != '/') address += '/';
  return address + "rendavo.php";
}

COptionRendavoDlg::COptionRendavoDlg(QWidget* parent) : CNewDialog(kReceiptProgramDialog, parent) {}

bool COptionRendavoDlg::IsProgramFound(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(
      foundation::GetPathWithBackslash(folder) + kReceiptProgramFileName, error);
}

bool COptionRendavoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QWidget* text = GetDlgItem(kIdReceiptText)) {
    std::string caption = GetWindowCaption(text);
    // Only the first "[URL]" is replaced; a caption without it stays unchanged.
    ReplaceFirst(caption, "[URL]", "<br><link>" + GetReceiptProgramPageAddress() + "</link>");
    SetWindowCaption(text, caption);
  }
  ShowFolderState();
  return true;
}

void COptionRendavoDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kIdAutoPdf, m_nAutoPdf); }

void COptionRendavoDlg::ShowFolderState() {
  // By hand, an empty path is shown as empty; in automatic mode the translated text stands in for
  // it. The search below uses m_strPath itself, so an empty path counts as not found.
  const std::string shown = (m_nManual == 1 || !m_strPath.empty())
                                ? m_strPath
                                : foundation::ConstructTranslatedString(kTextFoundAutomatically);
  SetWindowCaption(GetDlgItem(kIdReceiptFolder), "<b>" + shown);
  const bool found = IsProgramFound(m_strPath);
  ShowItem(*this, kIdReceiptFound, found);
  ShowItem(*this, kIdReceiptFoundIcon, found);
  ShowItem(*this, kIdReceiptNotFound, !found);
  ShowItem(*this, kIdReceiptNotFoundIcon, !found);
}

void COptionRendavoDlg::ChooseInstallFolder() {
  CInstallWaehlenDlg dialog(this);
  dialog.m_strProgramFile = kReceiptProgramFileName;
  dialog.m_nManual = m_nManual;
  dialog.m_strPath = m_strPath.empty() ? foundation::GetReceiptProgramPath() : m_strPath;
  if (dialog.DoModal() != kIdOk) return;
  m_nManual = dialog.m_nManual;
  m_strPath = dialog.m_strPath;
  foundation::CStammdaten settings;
  settings.PutLocalInt("RendavoManuell", m_nManual);
  settings.PutLocal("RendavoPath", m_strPath);
  // The order matters: the settings are stored, the foundation's path is reset, and only then is
  // the path asked for again. A folder named by hand is kept as entered.
  foundation::ResetReceiptProgramPath();
  if (m_nManual == 0) m_strPath = foundation::GetReceiptProgramPath();
  ShowFolderState();
}

bool COptionRendavoDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdChooseInstallFolder)) {
    ChooseInstallFolder();
    return true;
  }
  if (id == unsigned(kIdReceiptText)) {
    foundation::UserInterface().OpenWithDesktop(GetReceiptProgramPageAddress());
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void COptionRendavoDlg::OnCancel() {
  // Reads the check box into m_nAutoPdf. Ending with anything but kIdOk would make the registered
  // function drop this value and the folder choice.
  UpdateData(true);
  EndDialog(kIdOk);
}

CInstallWaehlenDlg::CInstallWaehlenDlg(QWidget* parent)
    : CNewDialog(kInstallFolderDialog, parent) {}

void CInstallWaehlenDlg::DoDataExchange(CDataExchange* dx) {
  // The mode is shown by two check marks made from m_nManual. These locals are not copied back, so
  // reading the controls changes only m_strPath; the mode changes through SetManual.
  int automatic = m_nManual == 0 ? 1 : 0;
  int byHand = m_nManual == 1 ? 1 : 0;
  DDX_Check(dx, kIdFindAutomatically, automatic);
  DDX_Check(dx, kIdFolderByHand, byHand);
  DDX_Text(dx, kIdInstallFolder, m_strPath);
}

bool CInstallWaehlenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  EnableItem(*this, kIdInstallFolder, m_nManual == 1);
  EnableItem(*this, kIdChooseInstallFolder, m_nManual == 1);
  return true;
}

void CInstallWaehlenDlg::SetManual(int manual) {
  // Reading first saves a folder typed so far; otherwise UpdateData(false) would put the old
  // m_strPath over it. The new mode is set in between so that the second call shows it in both
  // check marks.
  UpdateData(true);
  m_nManual = manual;
  UpdateData(false);
  EnableItem(*this, kIdInstallFolder, manual == 1);
  EnableItem(*this, kIdChooseInstallFolder, manual == 1);
}

bool CInstallWaehlenDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdFindAutomatically)) {
    SetManual(0);
    return true;
  }
  if (id == unsigned(kIdFolderByHand)) {
    SetManual(1);
    return true;
  }
  if (id == unsigned(kIdChooseInstallFolder)) {
    const std::string filter =
        foundation::ConstructTranslatedString(kTextProgram) + "|" + m_strProgramFile + "||";
    std::string path = m_strProgramFile;
    std::string fileName;
    if (foundation::ShowOpenFileDialog(filter, "", path, fileName)) {
      // The read must precede the assignment, because it would overwrite m_strPath with the
      // field's old text. Only the folder of the chosen file is kept.
      UpdateData(true);
      m_strPath = foundation::GetFolderFromPath(path);
      UpdateData(false);
    }
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CInstallWaehlenDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Automatic mode skips the test. By hand the folder has to exist, but the program need not be in
  // it; a refusal returns before EndDialog, so the dialog stays open.
  if (m_nManual == 1 && !IsFolder(m_strPath)) {
    std::string message;
    foundation::FormatTranslatedString(message, kTextMissingFolder, m_strPath);
    RefuseInput(kIdInstallFolder, message, 0x30);
    return;
  }
  EndDialog(kIdOk);
}

void InstallReceiptProgramDialog() {
  // The dialog works on copies, so the caller's options change only on OK.
  foundation::SetReceiptProgramDialog([](foundation::ReceiptProgramOptions& options) {
    COptionRendavoDlg dialog(QApplication::activeWindow());
    dialog.m_nManual = options.manual;
    dialog.m_strPath = options.path;
    dialog.m_nAutoPdf = options.autoPdf;
    if (dialog.DoModal() != kIdOk) return false;
    options.manual = dialog.m_nManual;
    options.path = dialog.m_strPath;
    options.autoPdf = dialog.m_nAutoPdf;
    return true;
  });
}

}  // namespace ui
