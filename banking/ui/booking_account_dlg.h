#pragma once
// `CBankBuchungskontoDlg` (dialog 171): the finance account that bookings
// of a bank account's transactions use, and the switch that stops its
// retrieval. For a bank account not stored yet it is the first step of
// adding it and leads on to the set-up of its kind. `CBuchungskontenDlg`
// (dialog 170): the booking accounts text of a booked transaction.

#include <string>

#include "ui/framework/new_dialog.h"

namespace banking {

class CBankingKonto;

inline constexpr unsigned kBookingAccountTemplate = 171;
inline constexpr unsigned kBookingAccountsTextTemplate = 170;
inline constexpr int kIdBookingAccountCombo = 1028;
inline constexpr int kIdBookingAccountDeactivated = 1345;
inline constexpr int kIdBookingAccountEditBank = 1097;
inline constexpr int kIdBookingAccountsText = 1092;

class CBankBuchungskontoDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  CBankBuchungskontoDlg(QWidget* parent, CBankingKonto& bankAccount);

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  int m_nBookingAccount = -1;  // -1 none yet, 0 "Neues Konto..."
  int m_nDeactivated = 0;

 private:
  void FillAccountCombo();
  void UpdateTitle();
  void UpdateButtons();
  void OnAccountChanged();

  CBankingKonto& m_bankAccount;
};

class CBuchungskontenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CBuchungskontenDlg(QWidget* parent = nullptr);
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string m_strText;
};

// Runs dialog 171 for `bankAccount` (no account preselected for a stored
// one, retrieval on) and marks the book changed on OK; true on OK. The
// caller stores the bank account.
bool ChooseBankBookingAccount(CBankingKonto& bankAccount, QWidget* parent);

}  // namespace banking
