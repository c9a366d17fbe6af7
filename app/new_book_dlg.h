#pragma once
// `CNeuDlg` (dialog 144): the new-book dialog. The user names the book,
// picks a chart (or another book's accounts), VAT and rates, the closing
// mode, the daily cash lock and a logo. OK works out a usable path for the
// new book; the book itself is created by the caller (data/new_book.h).

#include <string>

#include "ui/framework/new_dialog.h"

namespace ui {
class CImageControl;
}

namespace app {

inline constexpr unsigned kNewBookDialog = 144;
inline constexpr int kIdNewName = 1023;
inline constexpr int kIdNewWithVat = 1024;
inline constexpr int kIdNewChart = 1025;
inline constexpr int kIdNewSource = 1026;
inline constexpr int kIdNewStandardRate = 1027;
inline constexpr int kIdNewReducedRate = 1028;
inline constexpr int kIdNewLockMode = 1232;
inline constexpr int kIdNewDailyLock = 1354;
inline constexpr int kIdNewLogoPreview = 1165;
inline constexpr int kIdNewChooseLogo = 1366;
inline constexpr int kChartFromBook = 7;

class CNeuDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CNeuDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Validates the rates, works out the new book's path (asking for another
  // place while it cannot be created) and reads the logo; ends with OK.
  void OnOK() override;
  void AdjustHelpText(int id, std::string& text) override;

  std::string m_strSourcePath;
  std::string m_strNewPath;
  int m_nStandardRate = 1900;
  int m_nReducedRate = 700;
  int m_nLockMode = 0;
  int m_nDailyLock = 0;
  std::string m_strLogoFile;
  std::string m_strLogo;  // Base64 of the scaled logo after OK
  int m_nChartType = 1;
  std::string m_strName;
  int m_nWithVat = 1;

 private:
  void UpdateControls();
  void OnChartChanged();
  void ChooseSourceBook();
  void OnLockMode();
  void OnDailyLock();
  void OnChooseLogo();
  void OnLogoMenu();
  void ShowLockLink();
  void ShowLogoState();
  void ShowSourceLink();
  // Reads the fields (UpdateData) without reacting to the changes it makes.
  // Unless `onOk`, a field that does not read stays as typed without a
  // word (UpdateDataKeepingTyped); on OK it is named.
  bool TakeData(bool onOk = false);

  int m_nShownChart = 1;
  bool m_bUpdating = false;
  ui::CImageControl* m_pLogoPreview = nullptr;
};

}  // namespace app
