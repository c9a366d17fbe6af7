#pragma once
// `CUniCsvImportDlg`: the modal dialog "Umsätze importieren" that feeds one
// bank or payment account from a file. The user picks the file; OK runs the
// import that fits the account (CSV, MT940 or PayPal CSV) and shows its
// result message. The caller stores the account after the dialog.

#include <string>

#include "banking/banking_account.h"
#include "ui/framework/new_dialog.h"

namespace banking {

inline constexpr unsigned kImportDlgTemplate = 24657;
inline constexpr int kIdImportHeading = 49170;
inline constexpr int kIdImportFileInfo = 49259;
inline constexpr int kIdImportChooseFile = 49247;
inline constexpr int kIdImportInstruction = 49258;

class CUniCsvImportDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // The dialog for `account` (not owned); the file path starts as the
  // account's last import path. `loaded` is the account as it was loaded,
  // when the caller changed it before (a set-up): what `account` holds
  // beyond it is stored with the import. Without it, `account` as given.
  CUniCsvImportDlg(CBankingKonto& account, QWidget* parent = nullptr,
                   const CBankingKonto* loaded = nullptr);

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // Runs the import; on success the dialog ends with OK, else it stays open.
  void OnOK() override;

  // Lets the user choose the file with the open dialog.
  void OnChooseFile();
  // Reads the file's status into the file-exists flag and the info text.
  void UpdateFileInfo();
  // Imports the file into the account and shows the result or error
  // message. True when the import reached its result message.
  bool ImportFile();
  // The account as this dialog read or stored it last: what its import
  // stored, else as it was loaded (or decided anew with).
  const CBankingKonto& ReadLast() const { return m_loaded; }

  std::string m_strPath;  // the chosen file
  int m_bFileExists = 0;  // 1 when m_strPath names an existing file
  int m_nImported = 0;    // transactions stored by the last import

 private:
  void EnableImport();

  CBankingKonto& m_account;
  // The account as it was loaded: what the import (and a set-up before
  // it) changed in it is set on a version another program saved meanwhile.
  // Its import settings become the book's when the import decided anew
  // with those (ImportTransactionFile); once the import stored the
  // account, what it stored.
  CBankingKonto m_loaded;
};

}  // namespace banking
