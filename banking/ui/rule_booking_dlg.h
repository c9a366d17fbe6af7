#pragma once
// `CRegelBuchenEditDlg` (dialog 177): how a rule books a recognised
// transaction: the booking method, account 1 with VAT rate and text, the
// fixed amount of a split, account 2 (fees or rest) with VAT rate and text,
// and the EU country of account 1. Works on the rule it is given; the rule
// dialog hands it a copy.

#include <string>

#include "ui/framework/new_dialog.h"

namespace banking {

class CRegel;

inline constexpr unsigned kRuleBookingDialog = 177;
inline constexpr int kIdRuleMethod = 1122;
inline constexpr int kIdRuleAccount1 = 1028;
inline constexpr int kIdRuleAccount2 = 1126;
inline constexpr int kIdRuleChoose1 = 1017;
inline constexpr int kIdRuleChoose2 = 1018;
inline constexpr int kIdRuleVat1 = 1010;
inline constexpr int kIdRuleVat2 = 1129;
inline constexpr int kIdRuleTextMode1 = 1130;
inline constexpr int kIdRuleTextMode2 = 1132;
inline constexpr int kIdRuleFixedText1 = 1124;
inline constexpr int kIdRuleFixedText2 = 1131;
inline constexpr int kIdRuleFixedAmount = 1128;
inline constexpr int kIdRuleCountry = 1310;

class CRegelBuchenEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // `newAccountKind`: 1 income or 2 expense, the kind of an account created
  // from a typed number.
  CRegelBuchenEditDlg(CRegel& rule, int newAccountKind, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  // Account 1 or 2 typed into its combo (on leaving it, when its text
  // changed since it was shown).
  void AccountTyped(int which);
  void ChooseAccount(int which);
  void ChooseCountry();
  // The VAT field left: what was typed is taken (a text that is no rate
  // stays as typed for OK to name), and for an EU account a two-letter
  // code picks a country.
  void VatLeft();
  // Shows and hides the controls for the method and text modes.
  void Layout();

 private:
  bool IsEuAccount(int32_t number) const;
  void UpdateCountryLink();

  CRegel& m_rule;
  int m_nNewAccountKind;
  bool m_bShowVat = true;
  std::string m_strAccount1, m_strAccount2;
  // The combo texts as last shown or resolved, accounts 1 and 2.
  std::string m_strAccountShown[2];
};

}  // namespace banking
