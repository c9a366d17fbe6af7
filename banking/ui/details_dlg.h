#pragma once
// `CDetailsDlg`: one bank transaction as a card (dialog 167) with printing,
// the way into its manual booking ("Manuell buchen" ends with OK) and, for
// a booked transaction, the editing of its booking accounts text through
// `CBuchungskontenDlg` (dialog 170).

#include <string>

#include "ui/framework/new_dialog.h"

namespace banking {

class CBankingItem;

inline constexpr unsigned kDetailsDialog = 167;
inline constexpr unsigned kBookingAccountsDialog = 170;
inline constexpr int kIdDetailsCard = 49158;
inline constexpr int kIdDetailsPrint = 1090;
inline constexpr int kIdBookingAccountsText = 1092;

class CDetailsDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // `item` stays the caller's; it is changed only by an edit of its booking
  // accounts, which the caller then stores (the dialog ends with OK).
  CDetailsDlg(CBankingItem& item, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;
  void OnCancel() override;

  // Sets the card's text and fits the card's height to it (never below
  // half its designed height); the buttons and the dialog follow.
  void RenderDetails();
  void OnPrint();

  int m_bChanged = 0;

 private:
  void FitToText();

  CBankingItem& m_item;
  int m_nDesignHeight = 0;
};

class CBuchungskontenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CBuchungskontenDlg(QWidget* parent = nullptr);
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string m_strText;
};

}  // namespace banking
