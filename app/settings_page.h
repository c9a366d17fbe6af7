#pragma once
// `COptionDlg`: main-window page 1 "Optionen und Einstellungen" with its
// eleven setting tiles, and its two small dialogs `CZiffernblockDlg`
// (numeric-keypad entry) and `OptionBackupDlg` (automatic backup).

#include <string>

#include "ui/framework/basic_dlg.h"
#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kSettingsPage = 146;
inline constexpr unsigned kKeypadDialog = 201;
inline constexpr unsigned kBackupDialog = 252;
inline constexpr int kIdSettingsHeading = 1001;
inline constexpr int kIdSettingsOptions = 1030;
inline constexpr int kIdKeypadMode = 1204;
inline constexpr int kIdBackupEnabled = 1350;
inline constexpr int kIdBackupFolderLabel = 1351;
inline constexpr int kIdBackupFolder = 1297;

class COptionDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit COptionDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  // The tile commands: some run here, others go to the main window.
  bool OnCommand(unsigned id) override;

  // The tiles as added: title, description, link text, picture, command.
  struct Tile {
    std::string title;
    std::string description;
    std::string link;
    int picture = 0;
    unsigned command = 0;
  };
  std::vector<Tile> m_aTiles;
};

class CZiffernblockDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CZiffernblockDlg(QWidget* parent = nullptr);
  void DoDataExchange(ui::CDataExchange* dx) override;
  int m_nKeypad = 0;
};

class OptionBackupDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit OptionBackupDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  int m_nAutoBackup = 0;
  std::string m_strFolder;

 private:
  void ShowFolderLink();
  void EnableFolder();
};

// The keypad setting through CZiffernblockDlg; true when it was confirmed.
bool RunKeypadSettings(QWidget* parent);
// The backup settings through OptionBackupDlg; true when confirmed.
bool RunBackupSettings(QWidget* parent);

}  // namespace app
