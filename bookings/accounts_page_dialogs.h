#pragma once
// The dialogs of the chart-of-accounts page: `CKontoLoeschenDlg` asks for
// the account that replaces a deleted one in its bookings (dialog 145) and
// `CKontoErsetzenDlg` chooses an account number and its replacement for all
// bookings (dialog 220).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/new_dialog.h"

namespace bookings {

inline constexpr unsigned kDeleteAccountDialog = 145;
inline constexpr unsigned kReplaceAccountDialog = 220;
inline constexpr int kIdDeleteTitle = 1001;
inline constexpr int kIdDeleteCombo = 1028;
inline constexpr int kIdReplaceOld = 1029;
inline constexpr int kIdReplaceNew = 1081;

class CKontoLoeschenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontoLoeschenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

  int32_t m_nRecordId = 0;             // the account to delete
  std::vector<int32_t> m_aDeletedIds;  // never offered as replacement
  int32_t m_nReplacement = 0;          // out; 0 = "Nicht ersetzen"
};

class CKontoErsetzenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKontoErsetzenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

  int32_t m_nOldNumber = 0;  // in: preset; out: the number to replace
  int32_t m_nNewNumber = 0;
  bool m_bCreated = false;  // an account was created in the dialog

 private:
  // Reads the combo's text as an account and shows it as "number name".
  int32_t TakeAccount(int id);
};

}  // namespace bookings
