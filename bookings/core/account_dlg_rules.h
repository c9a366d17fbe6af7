#pragma once
// The rules of the account dialog: the kind choice, which fields it shows,
// the group names it offers and the checks and follow-up changes of OK
// (number given and unique, renaming a group, carrying a new number into
// bookings and bank accounts).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/account.h"
#include "data/book_dialogs.h"
#include "foundation/message_box_flags.h"

namespace data {
class UnchangedRecords;
}

namespace bookings {

// Message-box styles of the account texts.
inline constexpr unsigned kStyleYesNoCancel =
    foundation::kMbYesNoCancel | foundation::kMbIconQuestion;
inline constexpr unsigned kStyleYesNo = foundation::kMbYesNo | foundation::kMbIconQuestion;
inline constexpr unsigned kStyleInfo = foundation::kMbIconInformation;
inline constexpr unsigned kStyleOkCancelDefaultCancel =
    foundation::kMbOkCancel | foundation::kMbIconQuestion | foundation::kMbDefaultButton2;
inline constexpr int kReplyOk = 1;
inline constexpr int kReplyCancel = 2;
inline constexpr int kReplyYes = 6;

// Shows string-table text `textId` (formatted with `args` when given) in the
// program's message box; returns the answer.
int AskText(unsigned textId, unsigned style);
int AskText(unsigned textId, unsigned style, const std::string& a, const std::string& b);

// Entry of the kind combo: 0 finance, 1 income, 2 expense, 3 private
// income, 4 private expense.
int KindComboIndex(int32_t kind, int32_t isPrivate);
// Kind and private flag of a combo entry (outside 0..4: finance account).
void KindFromComboIndex(int index, int32_t& kind, int32_t& isPrivate);

// Which controls the dialog shows and enables.
struct AccountDialogLayout {
  bool openingBalance = false;  // label, edit and calculator
  bool vatRate = false;         // label and edit shown
  bool vatRateEnabled = false;
  bool kindEnabled = true;
  bool euVat = false;  // check box and its text shown
  bool euVatTextEnabled = false;
};
AccountDialogLayout ComputeAccountDialogLayout(int32_t kind, bool vatInUse, bool kindFixed,
                                               bool euCountryVat);

// Whether the book records VAT (setting 5, on when missing).
bool IsVatInUse();

// The group names of the cached accounts, each once (ignoring case), empty
// names left out, in cache order.
std::vector<std::string> CollectAccountGroups();

// What the dialog knew when it opened.
struct AccountDialogStart {
  int32_t recordId = 0;  // 0: a new account
  int32_t previousNumber = 0;
  std::string previousGroup;
};

// Asks the questions of OK through the message box and carries out their
// answers; the values are those the user typed. Returns 0 when the dialog
// may close, else the control that gets the focus (the number edit, or -1
// when the dialog stays open without a focus change). When the values have
// a store, the other accounts of a renamed group follow only once it saved
// the account (SaveConfirmedAccount).
int ConfirmAccountDialog(data::AccountDialogValues& values, const AccountDialogStart& start,
                         bool vatInUse);
// Saves the confirmed values through their store (none: nothing to save)
// and then, when the user said so, moves the other accounts of the previous
// group to the new one: a refused save changes no account. False when the
// save was refused (the user was told why; the dialog stays open).
bool SaveConfirmedAccount(const data::AccountDialogValues& values, const AccountDialogStart& start);

// Control id of the number edit.
inline constexpr int kIdAccountNumber = 1004;

// True when the bookings of `oldNumber` (an account number above 0) can
// all take `newNumber`: they were all read and none lies in a locked period
// (as it is or as it would be); false after the message why. Changes
// nothing: the bookings move when the account is saved.
bool CanRenumberInBookings(int32_t oldNumber, int32_t newNumber);
// Points every bank account and recognition rule that books to `oldNumber`
// to `newNumber`, in its newer version when another program saved it
// meanwhile; false when one was left on `oldNumber` (named in `unchanged`)
// or they could not all be read (the user was told why).
bool RenumberInBanking(int32_t oldNumber, int32_t newNumber, data::UnchangedRecords& unchanged);

// Saves an existing account that the user edited in the account dialog:
// what the user changed (`edited` against `seen`, as it was loaded before
// the dialog) is written into the account as it is stored now, so that
// another program's save of its other fields stays. A field that other
// program changed as well (its stored value differs from both `seen` and
// `edited`) is not decided in silence: nothing is saved, the user is told
// the fields and what the account holds now, and `seenOnConflict` (when
// given) receives `seen` with those fields as stored now, so that the
// dialog, kept open, saves the user's entry over them on another OK (and
// still keeps the other program's change of the rest). The account is held
// meanwhile; one another program holds past the wait, or deleted or
// renumbered since the dialog (and where it is now), is told and nothing
// is saved.
// A new number is given in steps that each leave every booking on an
// account that exists: the account is written anew under the new number,
// the cash account setting and the bank accounts follow, the bookings of
// the old number move when `moveBookings` (walking again for those
// another program stores there meanwhile), and only then is the account
// under the old number deleted, with a last look at the bookings: one
// left, or stored there since, keeps it beside the new one, and the user
// is told. The cash account is read as the book holds it and held (before
// the account) meanwhile: the cash account stays a finance account, and
// its setting follows its new number (when the setting cannot be written,
// the old account stays beside the new one). A new number that bank
// accounts book to already is given only when they may book to the
// account (a finance account other than the cash account that no other
// bank account follows onto it); otherwise each is named and nothing is
// saved. Returns the account as saved (with a new record id after a new
// number), none when nothing was saved (the user was told why).
std::optional<data::CKonto> SaveEditedAccount(const data::CKonto& seen, const data::CKonto& edited,
                                              bool moveBookings,
                                              data::CKonto* seenOnConflict = nullptr);
// Runs the account dialog for the stored `account` and saves the user's
// change with SaveEditedAccount on its OK; while the save is refused the
// dialog stays open with the entry, and after a refusal for fields another
// program changed as well, another OK saves the entry over what the user
// was told. Returns the account as saved; none when the dialog was
// cancelled.
std::optional<data::CKonto> EditAndSaveAccount(const data::CKonto& account);

// True when a booking holds `number` as finance or booking account; none
// when the bookings could not all be read (the user was told why).
std::optional<bool> IsAccountUsedInBookings(int32_t number);

// "USt. aus anderem EU-Land verwenden:  <link>...</link>" of the choice.
std::string EuRateText(int32_t choice);

}  // namespace bookings
