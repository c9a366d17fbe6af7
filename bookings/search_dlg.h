#pragma once
// CSuchenDlg: the booking search dialog. The user gives a search term and
// restricts the search to a period, an account and a marking; the caller
// (the booking filter) turns the term into a criterion and matches.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/period.h"
#include "ui/framework/new_dialog.h"

namespace data {
struct SearchDialogValues;
}

namespace bookings {

inline constexpr unsigned kDlgSearch = 191;
inline constexpr int kIdSearchTerm = 1124;
inline constexpr int kIdSearchPeriod = 1032;
inline constexpr int kIdSearchAccount = 1028;
inline constexpr int kIdSearchMarker = 1054;

// Opens the account choice for the search's account link; true on OK with
// the chosen account number. The account choice dialog (209) unless
// replaced; an empty chooser puts that back.
using SearchAccountChooser = std::function<bool(QWidget* parent, int32_t& account)>;
void SetSearchAccountChooser(SearchAccountChooser chooser);

// The texts of the three links (without the link markup).
std::string SearchPeriodText(int periodOn, const foundation::CPeriod& period);
std::string SearchAccountText(int accountOn, int32_t account);
std::string SearchMarkerText(int marker);

class CSuchenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CSuchenDlg(QWidget* parent = nullptr);
  ~CSuchenDlg() override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  void UpdatePeriodLink();
  void UpdateAccountLink();
  void UpdateMarkerLink();
  // Applies a choice of the three link menus (what a click leads to):
  // the period after the period menu chose, an account menu value (0 all,
  // 1 without account, 2 choose an account) and a marker menu value (0 all,
  // 1 any marking, 2..5 one colour).
  void ApplyPeriodChoice(const foundation::CPeriod& before);
  void ApplyAccountChoice(unsigned value);
  void ApplyMarkerChoice(unsigned value);

  std::string m_strTerm;
  int m_nPeriodOn = 0;
  foundation::CPeriod m_period;
  int m_nAccountOn = 0;
  int32_t m_nAccount = 0;
  int m_nMarker = -1;  // -1 all, 0 any marking, 1..4 one colour

 private:
  void OnPeriodLink();
  void OnAccountLink();
  void OnMarkerLink();
};

// Runs the search dialog on `values`; true on OK with the values changed.
bool RunSearchDialog(QWidget* parent, data::SearchDialogValues& values);

// Puts the search dialog behind the data layer's dialog seam: wraps the
// installed booking dialogs, handing every other dialog on to them.
void InstallSearchDialog();
// Restores the booking dialogs that were installed before.
void UninstallSearchDialog();

}  // namespace bookings
