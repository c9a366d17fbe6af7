#pragma once
// `CKontoEditDlg`: creates or edits one account of the chart of accounts
// (dialog 134). It exchanges its values with the data layer's account
// editing; on OK it checks the number and carries a renamed group and a new
// number into the other accounts, the bookings and the bank accounts.

#include "bookings/core/account_dlg_rules.h"
#include "data/book_dialogs.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/new_dialog.h"

namespace bookings {

inline constexpr unsigned kAccountDialog = 134;
inline constexpr int kIdAccountTitle = 1001;
inline constexpr int kIdAccountName = 1005;
inline constexpr int kIdAccountStandardText = 1006;
inline constexpr int kIdAccountKind = 1007;
inline constexpr int kIdAccountSymbolLink = 1008;
inline constexpr int kIdAccountOpeningBalance = 1009;
inline constexpr int kIdAccountVatRate = 1010;
inline constexpr int kIdAccountSymbol = 1011;
inline constexpr int kIdAccountOpeningLabel = 1012;
inline constexpr int kIdAccountVatLabel = 1013;
inline constexpr int kIdAccountGroup = 1014;
inline constexpr int kIdAccountExtended = 1236;
inline constexpr int kIdAccountEuVat = 1308;
inline constexpr int kIdAccountEuVatText = 1309;

class CKontoEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontoEditDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;

  // The values in and out (the record id tells a new account).
  data::AccountDialogValues m_values;
  bool m_bVatInUse = true;
  bool m_bCashAccount = false;

 private:
  void UpdateLayout();
  void ShowEuRateText();
  void ShowSymbol();
  void OnKindOrEuVatChanged();
  void OnChooseSymbol();
  void OnChooseEuRate();
  void OnCalculator();
  void OnExtended();

  int m_nKindIndex = 0;
  int m_nEuVat = 0;
  AccountDialogStart m_start;
};

}  // namespace bookings
