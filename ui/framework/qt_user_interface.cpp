/*
 * Answers the core's requests for messages, files, list choices, the clipboard, the desktop and
 * periods with Qt and the framework's own dialogs and menus. One static object serves both
 * foundation interfaces, and InstallQtUserInterface registers it. A file request goes to the modal
 * answerer first, if there is one, and opens a Qt dialog only when it was not answered. The period
 * dialog is reached through a function pointer set from outside, while the period popup is built
 * here with CPopupMenuBuilder.
 */
#include "ui/framework/qt_user_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "foundation/folders.h"
#include "foundation/text_token_list.h"
#include "ui/framework/list_choice_dlg.h"
#include "ui/framework/message_box.h"
#include "ui/framework/modal_answerer.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/receipt_program_dialog.h"
#include "ui/framework/user_action_end.h"

namespace ui {
namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// No default item in the period popup: a value no item carries.
constexpr unsigned kNoDefault = 0xFFFFFFFD;

PeriodDialogRunner g_periodDialogRunner = nullptr;

}  // namespace

std::string ToQtFileFilter(const std::string& filter) {
  const foundation::CTokenList parts(filter, "|");
  std::string out;
  // Fields are taken in pairs, and a last field without a partner is dropped. "Text|*.txt;*.csv||"
  // becomes "Text (*.txt *.csv)".
  for (int i = 0; i + 1 < parts.GetCount(); i += 2) {
    const std::string description = parts.GetAt(i);
    std::string patterns = parts.GetAt(i + 1);
    // A pair of empty fields ends the list, whatever follows it.
    if (description.empty() && patterns.empty()) break;
    for (char& c : patterns) {
      if (c == ';') c = ' ';
    }
    if (!out.empty()) out += ";;";
    // A description that already names its patterns ("Alle Dateien (*.*)")
    // keeps them; Qt reads the patterns from the last parentheses.
    const std::string named = " (" + patterns + ")";
    // The size test must come first: for a description shorter than the suffix the subtraction
    // would wrap around. The patterns are compared after ";" became a blank, so "Text (*.a;*.b)"
    // does not match and gets " (*.a *.b)" appended.
    if (description.size() >= named.size() &&
        description.compare(description.size() - named.size(), named.size(), named) == 0) {
      out += description;
    } else {
      out += description + named;
    }
  }
  return out;
}

int QtUserInterface::ShowMessage(const std::string& text, unsigned flags) {
  return ShowMessageText(text, flags);
}

void QtUserInterface::ShowFileError(const std::string& path, int errorNumber) {
  ShowMessageText(foundation::FormatFileErrorText(path, errorNumber), 0x30);
}

bool QtUserInterface::ShowFileDialog(foundation::FileDialogRequest& request) {
  if (IModalAnswerer* answerer = GetModalAnswerer()) {
    bool accepted = false;
    // The return value says whether the answerer took the request; `accepted` is then the outcome
    // handed to the caller.
    if (answerer->AnswerFileDialog(request, accepted)) return accepted;
  }
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile admits a name that does not exist yet, which saving needs; opening insists on an
  // existing file only when the request asks for it.
  dialog.setFileMode(request.save || !request.fileMustExist ? QFileDialog::AnyFile
                                                            : QFileDialog::ExistingFile);
  if (request.save && !request.overwritePrompt) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  if (!request.filter.empty()) dialog.setNameFilter(ToQt(ToQtFileFilter(request.filter)));
  if (!request.initialFolder.empty()) dialog.setDirectory(ToQt(request.initialFolder));
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQt(request.defaultExtension));
  if (!request.path.empty()) dialog.selectFile(ToQt(request.path));
  // In the Qt dialog's case the request is written only after acceptance, so a cancelled dialog
  // leaves its path as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.path = dialog.selectedFiles().first().toStdString();
  return true;
}

int QtUserInterface::ChooseFromList(const std::string& text,
                                    const std::vector<std::string>& entries) {
  CListChoiceDlg dialog(QApplication::activeWindow());
  dialog.m_strText = text;
  dialog.m_aEntries = entries;
  if (dialog.DoModal() != kIdOk) return -1;
  // OK can arrive without a valid selection, so the index is checked and the caller gets either a
  // usable index into `entries` or -1.
  return dialog.m_nChosen >= 0 && dialog.m_nChosen < static_cast<int>(entries.size())
             ? dialog.m_nChosen
             : -1;
}

bool QtUserInterface::CopyTextToClipboard(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQt(text));
  return true;
}

bool QtUserInterface::OpenWithDesktop(const std::string& pathOrUrl) {
  const QString target = ToQt(pathOrUrl);
  // The file test comes first because a path such as "C:/a.txt" would otherwise be parsed as a URL
  // with the scheme "c".
  const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
  return url.isValid() && QDesktopServices::openUrl(url);
}

void SetPeriodDialogRunner(PeriodDialogRunner runner) { g_periodDialogRunner = runner; }

bool QtUserInterface::EditPeriod(void* owner, foundation::PeriodDialogValues& values) {
  // The period dialog belongs to the control library, which installs it.
  return g_periodDialogRunner && g_periodDialogRunner(owner, values);
}

int QtUserInterface::TrackPeriodChoice(void* owner,
                                       const std::vector<foundation::PeriodChoiceItem>& items,
                                       int x, int y) {
  CPopupMenuBuilder builder;
  for (const foundation::PeriodChoiceItem& item : items) {
    if (item.separator) {
      builder.AddSeparator();
    } else {
      builder.AddTextItem(item.text, item.commandImage, static_cast<unsigned>(item.value));
    }
  }
  unsigned value = kNoDefault;
  // `owner` must have been a QWidget pointer when it became void*, since static_cast cannot check
  // it. A dismissed menu is reported as 0.
  if (!builder.TrackForChoice(value, static_cast<QWidget*>(owner), false, 0, x, y)) return 0;
  return static_cast<int>(value);
}

void InstallQtUserInterface() {
  // Static because the foundation is given its address, which must stay valid after this function
  // returns.
  static QtUserInterface ui;
  foundation::SetUserInterface(&ui);
  foundation::SetPeriodUi(&ui);
  InstallReceiptProgramDialog();
  InstallMetroLinkMenus();
  InstallUserActionEnd();
}

}  // namespace ui
