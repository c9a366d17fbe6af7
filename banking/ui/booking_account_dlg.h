#pragma once
// `CBankBuchungskontoDlg` (dialog 171): the finance account that bookings
// of a bank account's transactions use, and the switch that stops its
// retrieval. For a bank account not stored yet it is the first step of
// adding it and leads on to the set-up of its kind. `CBuchungskontenDlg`
// (dialog 170): the booking accounts text of a booked transaction.

#include <functional>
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
  // Stores the stored bank account with the user's entry on OK when set;
  // false (refused, the user told why) keeps the dialog open with it.
  std::function<bool(CBankingKonto&)> m_store;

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
// caller stores the bank account, or gives `store` for a stored one (see
// CBankBuchungskontoDlg::m_store).
bool ChooseBankBookingAccount(CBankingKonto& bankAccount, QWidget* parent,
                              const std::function<bool(CBankingKonto&)>& store = {});

// Runs dialog 171 for the stored `bankAccount` and stores on its OK what
// the user changed, into the bank account as the book holds it then
// (StoreBankAccountOnItsBookingAccount): while the store is refused the
// dialog stays open with the entry, and after a refusal for fields another
// program changed as well, another OK stores the entry over what the user
// was told. True when it was stored; `bankAccount` then holds what the
// book holds.
bool EditAndStoreBankAccount(CBankingKonto& bankAccount, QWidget* parent);

}  // namespace banking
