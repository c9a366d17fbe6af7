/*
 * Builds the settings page from a table of tiles and carries out the commands behind them. A
 * command either goes on to the main window under another id, or opens a modal dialog on top of
 * the page. The keypad and backup dialogs work on plain members only: the Run functions load the
 * stored values into them before DoModal and write them back after OK, so cancelling changes
 * nothing in the settings.
 */
#include "app/settings_page.h"

#include <QApplication>

#include "app/book_dialogs_helpers.h"
#include "app/book_settings_dlg.h"
#include "app/core/settings_page.h"
#include "app/print_options_dlg.h"
#include "app/update_dialog.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/controls/option_ctrl.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/ui_metrics.h"

namespace app {
namespace {

constexpr unsigned kCmdAccounts = 32825;
constexpr unsigned kCmdBookSettings = 32902;
constexpr unsigned kCmdPrintOptions = 32904;
constexpr unsigned kCmdKeypad = 32906;
constexpr unsigned kCmdFindFiles = 32910;
constexpr unsigned kCmdReceiptProgram = 32999;
constexpr unsigned kCmdEuCountries = 33001;
constexpr unsigned kCmdBackup = 33041;
constexpr unsigned kTextChooseFolder = 457;
constexpr unsigned kTextBackupFileName = 493;

// The main window: the top-level window that holds the page.
QWidget* MainWindowOf(QWidget* page) {
  // QWidget::window() returns the widget itself when nothing stands above it. A page shown on its
  // own therefore has no main window, and the result is null.
  QWidget* window = page->window();
  return window != page ? window : nullptr;
}

// Without a main window the command is dropped silently, although OnCommand still reports it as
// handled.
void PostToMainWindow(QWidget* page, unsigned command) {
  if (QWidget* main = MainWindowOf(page)) ui::PostCommand(main, command);
}

}  // namespace

COptionDlg::COptionDlg(QWidget* parent) : CBasicDlg(kSettingsPage, parent) {
  m_nPageMenuId = ui::kNoPageMenu;
  AddStandardBarButtons();
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdFullScreen, 2, 1);
  AddBarButton(ui::kCmdAppAbout, 2, 1);
}

bool COptionDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  if (auto* heading = GetDlgItem(kIdSettingsHeading)) {
    QFont font = heading->font();
    // The sizes are in tenths of a point: a result of 140 becomes 14 pt, and dividing by 10.0
    // instead of 10 keeps fractions, so 125 would give 12.5 pt.
    font.setPointSizeF(ui::ScaleFontSizeForDpi(140, 120) / 10.0);
    heading->setFont(font);
  }
  auto* options = dynamic_cast<controls::COptionCtrl*>(GetDlgItem(kIdSettingsOptions));
  if (options) {
    options->m_bUseDialogFont = true;
    options->m_bCompact = true;
    options->m_bEqualPairs = true;
    options->m_nTitleSize = ui::ScaleFontSizeForDpi(130, 120);
    options->m_nDescriptionSize = ui::ScaleFontSizeForDpi(110, 100);
    options->m_crTitle = 0x141414;
  }
  // The list is filled even when the options control is missing; clearing it first keeps a
  // repeated initialisation from listing the tiles twice.
  m_aTiles.clear();
  for (const SettingsTile& tile : SettingsTiles()) {
    Tile entry;
    SplitTileText(foundation::ConstructTranslatedString(tile.textId), entry.title,
                  entry.description, entry.link);
    entry.picture = tile.picture;
    entry.command = tile.command;
    if (options) {
      options->AddEntry(entry.title, entry.description, entry.link, entry.picture,
                        static_cast<int>(entry.command));
    }
    m_aTiles.push_back(entry);
  }
  return true;
}

// The results of the Run functions are ignored, because a cancelled dialog also counts as a
// handled command. Ids not listed here go to the base class.
bool COptionDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdAccounts:
      PostToMainWindow(this, ui::kCmdAccountsPage);
      return true;
    case kCmdFindFiles:
      PostToMainWindow(this, ui::kCmdDiskSearch);
      return true;
    case kCmdEuCountries:
      PostToMainWindow(this, ui::kCmdEuCountriesPage);
      return true;
    case kCmdBookSettings:
      RunBookSettings(this);
      return true;
    case kCmdPrintOptions:
      RunPrintOptions(this);
      return true;
    case kCmdKeypad:
      RunKeypadSettings(this);
      return true;
    case kCmdBackup:
      RunBackupSettings(this);
      return true;
    case ui::kCmdInternetUpdate:
      ShowAutoUpdateDialog(this);
      return true;
    case kCmdReceiptProgram:
      foundation::EditReceiptProgramOptions();
      return true;
    default:
      return CBasicDlg::OnCommand(id);
  }
}

CZiffernblockDlg::CZiffernblockDlg(QWidget* parent) : CNewDialog(kKeypadDialog, parent) {}

void CZiffernblockDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdKeypadMode, m_nKeypad);
}

OptionBackupDlg::OptionBackupDlg(QWidget* parent) : CNewDialog(kBackupDialog, parent) {
  m_crInnerText = 0x646464;  // the labels' text colour, taken by the skinning
}

bool OptionBackupDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // The caller has set both members before DoModal. The exchange covers only the check box, so the
  // folder link and the enabled state have to be set separately afterwards.
  UpdateData(false);
  ShowFolderLink();
  EnableFolder();
  return true;
}

void OptionBackupDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdBackupEnabled, m_nAutoBackup);
}

void OptionBackupDlg::ShowFolderLink() {
  // With no folder chosen the link shows a prompt instead, while m_strFolder stays empty.
  SetItemText(
      *this, kIdBackupFolder,
      LinkText(m_strFolder.empty() ? foundation::ConstructTranslatedString(kTextChooseFolder)
                                   : m_strFolder));
}

void OptionBackupDlg::EnableFolder() {
  EnableItem(*this, kIdBackupFolderLabel, m_nAutoBackup != 0);
  EnableItem(*this, kIdBackupFolder, m_nAutoBackup != 0);
}

bool OptionBackupDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdBackupFolder)) {
    // A save dialog serves to pick the folder: it starts with the current folder plus a proposed
    // file name, and only the folder part of the answer is kept. An empty answer leaves the folder
    // unchanged.
    const std::string proposal = foundation::GetPathWithBackslash(m_strFolder) +
                                 foundation::ConstructTranslatedString(kTextBackupFileName);
    const std::string chosen = foundation::ShowSaveAsDialogForFile(proposal);
    if (!chosen.empty()) {
      m_strFolder = foundation::GetFolderFromPath(chosen);
      ShowFolderLink();
    }
    return true;
  }
  if (id == unsigned(kIdBackupEnabled)) {
    // EnableFolder decides by m_nAutoBackup, which still holds the state before the click until
    // this call reads the check box.
    UpdateData(true);
    EnableFolder();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

bool RunKeypadSettings(QWidget* parent) {
  CZiffernblockDlg dialog(parent);
  dialog.m_nKeypad = ReadKeypadMode();
  if (dialog.DoModal() != ui::kIdOk) return false;
  WriteKeypadMode(dialog.m_nKeypad);
  return true;
}

bool RunBackupSettings(QWidget* parent) {
  const BackupSettings stored = ReadBackupSettings();
  OptionBackupDlg dialog(parent);
  dialog.m_nAutoBackup = stored.enabled;
  dialog.m_strFolder = stored.folder;
  if (dialog.DoModal() != ui::kIdOk) return false;
  // Switch and folder are written together, so switching the backup off does not lose the chosen
  // folder.
  WriteBackupSettings({dialog.m_nAutoBackup, dialog.m_strFolder});
  return true;
}

}  // namespace app
