#pragma once
// `COptionTdrDlg` (dialog 192): the settings of the open book (logo,
// currency, decimal separator, document numbers, VAT, closing mode, daily
// cash lock, password, adviser's address). It works on a copy, which its
// caller's store writes at OK.

#include <functional>
#include <string>

#include "app/core/book_settings_dlg.h"
#include "ui/framework/new_dialog.h"

namespace ui {
class CImageControl;
}

namespace app {

inline constexpr unsigned kBookSettingsDialog = 192;
inline constexpr int kIdBookTitle = 1001;
inline constexpr int kIdBookVat = 1010;
inline constexpr int kIdBookPassword = 1021;
inline constexpr int kIdBookCurrency = 1036;
inline constexpr int kIdBookMail = 1149;
inline constexpr int kIdBookLogoPreview = 1165;
inline constexpr int kIdBookSeparator = 1189;
inline constexpr int kIdBookNumbering = 1190;
inline constexpr int kIdBookLockMode = 1232;
inline constexpr int kIdBookAutoNumber = 1282;
inline constexpr int kIdBookDailyLockLink = 1354;
inline constexpr int kIdBookDailyLockBox = 1355;
inline constexpr int kIdBookChooseLogo = 1366;

class COptionTdrDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit COptionTdrDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Stores the settings through m_store; a refused store keeps the dialog
  // open with the entry.
  void OnOK() override;

  BookSettings m_settings;
  // Saves the settings on OK; false keeps the dialog open (the user was
  // told why).
  std::function<bool(const BookSettings&)> m_store;

 private:
  void ShowLinks();
  void ShowDailyLock();
  void ShowLogoState();
  bool ChooseFromMenu(int linkId, const std::vector<std::pair<std::string, unsigned>>& entries,
                      unsigned& value);
  void OnLockMode();
  void OnPassword();
  void OnChooseLogo();
  void OnLogoMenu();
  ui::CImageControl* m_pLogoPreview = nullptr;
};

// Command 32902: reads the open book's settings, runs the dialog and on OK
// writes them back. True when confirmed.
bool RunBookSettings(QWidget* parent);

}  // namespace app
