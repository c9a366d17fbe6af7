#pragma once
// `LaenderDlg`: main-window page 12 with the EU countries and their VAT
// rates; `LandEditDlg` (dialog 245) edits the two rates of one country.

#include <cstdint>
#include <functional>

#include "ui/framework/basic_dlg.h"
#include "ui/framework/new_dialog.h"

namespace controls {
class CNewListCtrl2;
}

namespace app {

inline constexpr unsigned kEuCountriesPage = 244;
inline constexpr unsigned kCountryDialog = 245;
inline constexpr int kIdCountryList = 1002;
inline constexpr int kIdCountryTitle = 1001;
inline constexpr int kIdCountryFlag = 1011;
inline constexpr int kIdCountryNormalRate = 1312;
inline constexpr int kIdCountryReducedRate = 1005;
inline constexpr unsigned kCmdEditCountry = 33005;

class LaenderDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  explicit LaenderDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;

  // Fills the list from the loaded EU list (without Grossbritannien).
  void FillList();
  controls::CNewListCtrl2* List() const;

 private:
  void EditCountry();
};

class LandEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit LandEditDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  int32_t m_nCountryId = 0;
  int m_nNormalRate = 0;
  int m_nReducedRate = 0;
  // Saves the rates on OK when set; false (refused, the user told why)
  // keeps the dialog open with the entry.
  std::function<bool(int32_t, int32_t)> m_store;
};

}  // namespace app
