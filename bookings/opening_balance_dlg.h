#pragma once
// `SaldoDlg`: sets the opening balance of a finance account and shows what
// the balance at the start of the shown period becomes with it.

#include <cstdint>
#include <functional>

#include "foundation/date.h"
#include "ui/framework/new_dialog.h"

namespace bookings {

inline constexpr unsigned kOpeningBalanceDialog = 256;
inline constexpr int kIdOpeningBalance = 1009;
inline constexpr int kIdOpeningHeading = 1028;
inline constexpr int kIdOpeningLabel = 1012;
inline constexpr int kIdBookingsLabel = 1365;
inline constexpr int kIdBookingsSum = 1029;
inline constexpr int kIdResultLabel = 1364;
inline constexpr int kIdResult = 1030;

class SaldoDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit SaldoDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // Writes the entry through m_store; without one, refuses a negative
  // opening balance of the cash account (text 521).
  void OnOK() override;

  // Checks and writes m_nBalance on OK when set (a negative opening balance
  // of the cash account is its to refuse); false (nothing written, the user
  // told why) keeps the dialog open with the entry.
  std::function<bool()> m_store;

  int32_t m_nAccount = 0;
  foundation::CDate m_openingDate;  // empty: the first day of this month
  int m_nBalance = 0;               // cents, in and out
  foundation::CDate m_periodStart;  // the day before the shown period
  int64_t m_nBookingsBefore = 0;    // cents

 private:
  void UpdateLines();
};

}  // namespace bookings
