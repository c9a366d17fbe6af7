/*
 * Puts the questions of the booking checks and of the closing choice to the user and turns each
 * modal dialog's outcome into a plain value. Members that a dialog's wording depends on must be
 * set before DoModal, because they are read while it initialises. Extra buttons store their
 * decision in a member and then end with kIdOk, so a caller tells them apart by that member and
 * not by the result code. QtValidationQuestions does this for the checks, with each dialog on the
 * stack and parent_ as its owner.
 */
#include "bookings/lock_dialogs.h"

#include <QLineEdit>

#include "bookings/core/unbooked_bank_items.h"
#include "bookings/dialog_helpers.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_list_entry.h"
#include "data/booking_text.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"

namespace bookings {
namespace {

constexpr int kIdLockHeading = 1001;
constexpr int kIdLockExplanation = 1002;
constexpr int kIdLockQuestion = 1033;
constexpr int kIdVatIdText = 1225;
constexpr unsigned kTextLockHeading = 362;
constexpr unsigned kTextLockQuestion = 356;
constexpr unsigned kTextNeutralEuBooking = 398;
constexpr size_t kMaxVatIdLength = 15;
constexpr unsigned kTextConfirmMonthEnd = 361;
constexpr unsigned kTextConfirmMonthEndNewBook = 367;
constexpr unsigned kTextConfirmDatev = 475;

}  // namespace

CFestschreibenDlg::CFestschreibenDlg(QWidget* parent) : CNewDialog(kLockMonthDialog, parent) {
  // Only a default: ConfirmMonthLock overwrites it before the dialog runs. The texts use its month
  // and year, the day plays no part.
  m_lockDate.SetToday();
}

bool CFestschreibenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const std::string month = m_lockDate.GetMonthName();
  std::string text;
  foundation::FormatTranslatedString(text, kTextLockHeading, month, m_lockDate.GetYear());
  SetItemText(*this, kIdLockHeading, text);
  foundation::FormatTranslatedString(text, kTextLockQuestion, month, m_lockDate.GetYear());
  SetItemText(*this, kIdLockQuestion, text);
  if (m_nExplanationId != 0) {
    SetItemText(*this, kIdLockExplanation,
                foundation::ConstructTranslatedString(m_nExplanationId));
  }
  return true;
}

CBelegDoppeltDlg::CBelegDoppeltDlg(QWidget* parent) : CNewDialog(kDuplicateNumberDialog, parent) {}

bool CBelegDoppeltDlg::OnCommand(unsigned id) {
  if (id == kIdRaiseLaterNumbers) {
    m_bRaiseLater = true;
    EndDialog(ui::kIdOk);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

CUstIDDlg::CUstIDDlg(QWidget* parent) : CNewDialog(kVatIdDialog, parent) {}

bool CUstIDDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // An expense account swaps the template's text; the other kinds keep it.
  if (data::GetBookingAccountKind(m_nAccount, 0) == data::kKindExpense) {
    SetItemText(*this, kIdVatIdText, foundation::ConstructTranslatedString(kTextNeutralEuBooking));
  }
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdVatIdEdit))) {
    edit->setMaxLength(static_cast<int>(kMaxVatIdLength));
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateTakeButton(); });
  }
  // textChanged reports later changes only, so the button state for the starting text is set here
  // once.
  UpdateTakeButton();
  FocusItem(*this, kIdVatIdEdit);
  return false;
}

void CUstIDDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdVatIdEdit, m_strId);
  // The edit already limits typing to 15 characters; cutting after the save holds the std::string
  // to the same bound.
  if (dx->m_bSaveAndValidate && m_strId.size() > kMaxVatIdLength) m_strId.resize(kMaxVatIdLength);
}

bool CUstIDDlg::OnCommand(unsigned id) {
  if (id == kIdNoVatId) {
    // Ends directly instead of through the OK command, as OK is disabled while the edit is empty.
    // AskVatId then returns true with an empty id.
    m_strId.clear();
    EndDialog(ui::kIdOk);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CUstIDDlg::UpdateTakeButton() {
  EnableItem(*this, ui::kIdOk, !GetItemText(*this, kIdVatIdEdit).empty());
}

AbschlussDlg::AbschlussDlg(QWidget* parent) : CNewDialog(kClosingChoiceDialog, parent) {}

bool AbschlussDlg::OnCommand(unsigned id) {
  if (id == kIdMonthEndClosing || id == kIdDatevClosing) {
    const bool monthEnd = id == kIdMonthEndClosing;
    // The new-book wording matters for month-end closing only: DATEV gives 475 either way,
    // month-end gives 367 for a new book and 361 otherwise.
    const unsigned text = !monthEnd    ? kTextConfirmDatev
                          : m_bNewBook ? kTextConfirmMonthEndNewBook
                                       : kTextConfirmMonthEnd;
    // Declining the confirmation leaves the dialog open and m_nChoice as it was, so the user can
    // still pick the other closing.
    if (ShowMessageId(text, kStyleOkCancelWarningDefCancel) == kAnswerOk) {
      m_nChoice = monthEnd ? 1 : 2;
      EndDialog(ui::kIdOk);
    }
    return true;
  }
  if (id == ui::kIdCancel) m_nChoice = 0;
  return CNewDialog::OnCommand(id);
}

int QtValidationQuestions::Ask(unsigned textId, unsigned style) {
  return ShowMessageId(textId, style);
}

bool QtValidationQuestions::ConfirmMonthLock(const foundation::CDate& lockDate) {
  CFestschreibenDlg dialog(parent_);
  dialog.m_lockDate = lockDate;
  return dialog.DoModal() == ui::kIdOk;
}

bool QtValidationQuestions::NoUnbookedBankItemsUntil(const foundation::CDate& date) {
  // The leading scope picks the free function; the bare name would find this member and call
  // itself without end.
  return ::bookings::NoUnbookedBankItemsUntil(date);
}

int QtValidationQuestions::AskDuplicateNumber() {
  CBelegDoppeltDlg dialog(parent_);
  // Three answers from two outcomes: anything but OK is 0, plain OK is 1, OK with the flag set is
  // 2.
  if (dialog.DoModal() != ui::kIdOk) return 0;
  return dialog.m_bRaiseLater ? 2 : 1;
}

bool QtValidationQuestions::AskVatId(int32_t account, std::string& id) {
  CUstIDDlg dialog(parent_);
  dialog.m_nAccount = account;
  if (dialog.DoModal() != ui::kIdOk) return false;
  // Written on OK only, so a cancelled dialog leaves the caller's id untouched.
  id = dialog.m_strId;
  return true;
}

bool QtValidationQuestions::ResolveAccount(std::string& text, int32_t& number, int32_t kind) {
  // Cleared first so that a parse that finds nothing cannot leave the caller's earlier account
  // number standing.
  number = 0;
  return data::ParseOrCreateAccountFromText(text, number, kind, parent_) && number > 0;
}

void ShowRefusal(ui::CNewDialog& dialog, const ValidationResult& result) {
  // Message and focus are independent: an empty message shows no box, and focusId 0 leaves the
  // focus where it is.
  if (!result.message.empty()) ShowMessageText(result.message, result.style);
  if (result.focusId != 0) FocusItem(dialog, result.focusId);
}

}  // namespace bookings
