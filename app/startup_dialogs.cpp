/*
 * Gets a usable book path from the user when the start-up has none that opens, and installs the
 * application's dialogs for the layers below. A path goes into the dialog's `m_strPath`, the
 * message and the two links work on that member, and it is copied back to the caller only after
 * OK. The base class handles the links for both dialogs, so the derived classes differ just in
 * their template and opening message.
 */
#include "app/startup_dialogs.h"

#include <QApplication>

#include "app/core/app_info.h"
#include "app/takeover_dlg.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "ui/framework/receipt_program_dialog.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

constexpr unsigned kIdsCannotOpenBook = 131;
constexpr unsigned kIdsBookBusy = 29301;

// Runs `dialog` with `path`; true with `path` set on OK.
bool RunBookChoice(CBookChoiceDlg& dialog, std::string& path) {
  // Must be set before DoModal, because the OnInitDialog overrides build their message from it. On
  // any result but OK the caller's path stays as it was.
  dialog.m_strPath = path;
  if (dialog.DoModal() != ui::kIdOk) return false;
  path = dialog.m_strPath;
  return true;
}

}  // namespace

CBookChoiceDlg::CBookChoiceDlg(unsigned templateId, QWidget* parent)
    : CNewDialog(templateId, parent) {}

bool CBookChoiceDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdOtherBook)) {
    const std::string chosen = data::OpenBookFileWithDialog();
    if (!chosen.empty()) {
      m_strPath = chosen;
      EndDialog(ui::kIdOk);
    }
    // The command counts as handled even after a cancelled choice, so the base class does not see
    // it as well.
    return true;
  }
  if (id == unsigned(kIdNewBook)) {
    std::string created;
    // Success alone is not enough: without a path the dialog would end with OK and give its caller
    // an empty book name.
    if (data::CreateBookWithDialog(created) && !created.empty()) {
      m_strPath = created;
      EndDialog(ui::kIdOk);
    }
    return true;
  }
  return CNewDialog::OnCommand(id);
}

CErrorOpenDlg::CErrorOpenDlg(QWidget* parent) : CBookChoiceDlg(kErrorOpenDialog, parent) {}

bool CErrorOpenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  std::string text;
  foundation::FormatTranslatedString(text, kIdsCannotOpenBook, m_strPath);
  if (QWidget* panel = GetDlgItem(kIdBookMessage)) ui::SetWindowCaption(panel, text);
  return true;
}

CNeuOderOeffnenDlg::CNeuOderOeffnenDlg(QWidget* parent)
    : CBookChoiceDlg(kNewOrOpenDialog, parent) {}

bool CNeuOderOeffnenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // The dialog's own text names a wrong password; a book that another
  // program held (compacting it, or growing a record of it alone) says
  // that instead, and "Wiederholen" fits it.
  if (data::LastOpenFoundBookBusy()) {
    std::string text;
    foundation::FormatTranslatedString(text, kIdsBookBusy,
                                       foundation::GetFileNameFromPath(m_strPath));
    if (QWidget* panel = GetDlgItem(kIdBookMessage)) ui::SetWindowCaption(panel, text);
  }
  return true;
}

bool CStartupDialogs::RunErrorOpenDialog(std::string& path) {
  // activeWindow() is null while no window of the program is active, as can happen early in the
  // start-up; the dialog then runs without a parent.
  CErrorOpenDlg dialog(QApplication::activeWindow());
  return RunBookChoice(dialog, path);
}

bool CStartupDialogs::RunNewOrOpenDialog(std::string& path) {
  CNeuOderOeffnenDlg dialog(QApplication::activeWindow());
  return RunBookChoice(dialog, path);
}

void InstallShellDialogs() {
  // Static because its address is handed over and is used after this function has returned.
  static CStartupDialogs startupDialogs;
  SetStartupDialogs(&startupDialogs);
  InstallOldBookConverter();
  // Passes a function, not a text, so the address is looked up when it is asked for and not here.
  ui::SetReceiptProgramWebAddress([] { return GetMakerWebAddress(); });
}

}  // namespace app
