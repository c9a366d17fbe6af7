/*
 * Holds two password dialogs: one tests an entry through the m_accept callback, the other takes a
 * new password typed twice. Neither stores anything; after OK the caller reads the result from the
 * public fields. A fixed mark stands in the fields for a password that already exists.
 */
#include "app/password_dlg.h"

#include "app/book_dialogs_helpers.h"
#include "platform/unicase.h"
#include "ui/framework/data_exchange.h"

namespace app {
namespace {

constexpr unsigned kTextWrongPassword = 140;
constexpr unsigned kTextPasswordsDiffer = 287;

// Ten private-use characters: nothing a user types, shown as ten dots.
const std::string& KeepPasswordMark() {
  static const std::string mark = [] {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "\xEE\x80\x80";
    return text;
  }();
  return mark;
}

}  // namespace

CKennwortAbfrageDlg::CKennwortAbfrageDlg(QWidget* parent)
    : CNewDialog(kPasswordAskDialog, parent) {}

bool CKennwortAbfrageDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdPasswordBookName, "<big><b>" + m_strFileName);
  FocusItem(*this, kIdPassword);
  return false;
}

void CKennwortAbfrageDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdPassword, m_strEntered);
}

void CKennwortAbfrageDlg::OnOK() {
  if (!UpdateData(true)) return;
  // An unset m_accept refuses every entry; calling an empty std::function would throw.
  if (m_accept && m_accept(m_strEntered)) {
    EndDialog(ui::kIdOk);
    return;
  }
  ShowMessageId(kTextWrongPassword, kMbIconWarning);
  FocusItem(*this, kIdPassword);
}

CKennwortFestlegenDlg::CKennwortFestlegenDlg(QWidget* parent)
    : CNewDialog(kPasswordSetDialog, parent) {}

bool CKennwortFestlegenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_strPassword = m_bHasPassword ? KeepPasswordMark() : std::string();
  // Both fields get the same text, so an untouched dialog passes the comparison in OnOK.
  m_strRepeat = m_strPassword;
  UpdateData(false);
  FocusItem(*this, kIdPassword);
  return false;
}

void CKennwortFestlegenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdPassword, m_strPassword);
  ui::DDX_Text(dx, kIdPasswordRepeat, m_strRepeat);
}

void CKennwortFestlegenDlg::OnOK() {
  if (!UpdateData(true)) return;
  // "Geheim" and "geheim" agree; the spelling of the first field is the one handed back.
  if (!platform::EqualsNoCase(m_strPassword, m_strRepeat)) {
    ShowMessageId(kTextPasswordsDiffer, kMbIconInformation);
    FocusItem(*this, kIdPassword);
    return;
  }
  // Both fields must still hold the mark. Emptying both therefore counts as a change to no
  // password.
  const bool kept =
      m_bHasPassword && m_strPassword == KeepPasswordMark() && m_strRepeat == KeepPasswordMark();
  m_bChanged = !kept;
  if (kept) {
    // The mark must not reach the caller as if it were a password.
    m_strPassword.clear();
    m_strRepeat.clear();
  }
  EndDialog(ui::kIdOk);
}

}  // namespace app
