#pragma once
// The password dialogs: `CKennwortAbfrageDlg` asks for the password of a
// protected book before it is opened (it calls the check it is given and
// stays open while an entry is refused); `CKennwortFestlegenDlg` sets or
// changes the password of the open book.

#include <functional>
#include <string>

#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kPasswordAskDialog = 141;
inline constexpr unsigned kPasswordSetDialog = 194;
inline constexpr int kIdPasswordBookName = 1020;
inline constexpr int kIdPassword = 1021;
inline constexpr int kIdPasswordRepeat = 1195;

class CKennwortAbfrageDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKennwortAbfrageDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // Ends with OK when the check accepts the entry; otherwise message 140,
  // the focus back on the entry and the dialog stays.
  void OnOK() override;

  std::string m_strEntered;
  std::string m_strFileName;
  // Tells whether an entry is the book's password (ignoring case).
  std::function<bool(const std::string&)> m_accept;
};

class CKennwortFestlegenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CKennwortFestlegenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // Ends with OK when both entries agree ignoring case; otherwise message
  // 287 and the focus on the first entry.
  void OnOK() override;

  // In: whether the book has a password now. The stored password cannot be
  // shown (only its hash is kept), so both fields start with a placeholder
  // that keeps it when OK is chosen without typing.
  bool m_bHasPassword = false;
  // Out after OK: whether the password changed, and the new one ("" = none).
  bool m_bChanged = false;
  std::string m_strPassword;
  std::string m_strRepeat;
};

}  // namespace app
