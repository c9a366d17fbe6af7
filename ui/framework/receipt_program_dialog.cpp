#include "ui/framework/receipt_program_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <filesystem>

#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

constexpr unsigned kTextMissingFolder = 30240;
constexpr unsigned kTextChooseFolder = 30241;

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

COptionRendavoDlg::COptionRendavoDlg(QWidget* parent) : CNewDialog(kReceiptProgramDialog, parent) {}

bool COptionRendavoDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  UpdatePathState();
  return true;
}

void COptionRendavoDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kIdManualPath, m_nManual);
  DDX_Text(dx, kIdPath, m_strPath);
  DDX_Check(dx, kIdAutoPdf, m_nAutoPdf);
}

void COptionRendavoDlg::UpdatePathState() {
  auto* manual = qobject_cast<QAbstractButton*>(GetDlgItem(kIdManualPath));
  const bool chosen = manual && manual->isChecked();
  if (QWidget* path = GetDlgItem(kIdPath)) path->setEnabled(chosen);
  if (QWidget* browse = GetDlgItem(kIdBrowse)) browse->setEnabled(chosen);
}

bool COptionRendavoDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdManualPath)) {
    UpdatePathState();
    return true;
  }
  if (id == unsigned(kIdBrowse)) {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QString::fromStdString(foundation::ConstructTranslatedString(kTextChooseFolder)),
        QString::fromStdString(GetWindowCaption(GetDlgItem(kIdPath))));
    if (!folder.isEmpty()) SetWindowCaption(GetDlgItem(kIdPath), folder.toStdString());
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void COptionRendavoDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_nManual != 0 && !IsFolder(m_strPath)) {
    std::string message;
    foundation::FormatTranslatedString(message, kTextMissingFolder, m_strPath);
    RefuseInput(kIdPath, message, 0x30);
    return;
  }
  EndDialog(kIdOk);
}

void InstallReceiptProgramDialog() {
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
