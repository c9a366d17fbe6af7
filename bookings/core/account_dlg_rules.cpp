#include "bookings/core/account_dlg_rules.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bookings/core/accounts_page_ops.h"
#include "bookings/core/bank_transactions.h"
#include "bookings/core/opening_balance.h"

#include "data/account.h"
#include "data/account_cache.h"
#include "data/account_look.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/field_merge.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/containers_string.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

constexpr unsigned kTextNoNumber = 224;
constexpr unsigned kTextNumberTaken = 225;
constexpr unsigned kTextRenameGroup = 469;
constexpr unsigned kTextNumberInBookings = 143;
constexpr unsigned kTextEuRate = 435;
constexpr unsigned kTextNormalRate = 4496;
constexpr unsigned kTextKeptBeside = 33172;
constexpr unsigned kTextReducedRate = 4497;
constexpr unsigned kTextFirstKind = 4112;
constexpr unsigned kTextChangedByBoth = 33184;
constexpr unsigned kTextFieldNames = 33185;
constexpr unsigned kTextBankAccountNeedsFinance = 33250;
constexpr unsigned kTextCashStaysFinance = 33271;
constexpr unsigned kTextNumberOfBankAccount = 33272;
constexpr unsigned kTextNotFinance = 33187;
constexpr unsigned kTextIsCash = 33188;
constexpr unsigned kTextAlsoBooksThere = 33189;
constexpr unsigned kTextExportOptionNames = 33299;
constexpr unsigned kTextNotUsed = 33276;
constexpr unsigned kTextYes = 29027;
constexpr unsigned kTextNo = 29028;

// Whether another account has `number`; none when the accounts could not
// all be read (the user was told why).
std::optional<bool> NumberTakenByOtherAccount(int32_t number, int32_t recordId) {
  data::CKonto account;
  while (account.ReadNext()) {
    if (account.m_number == number && account.GetRecordId() != recordId) {
      account.ReleaseStore();
      return true;
    }
  }
  if (!data::WalkWasWhole(account)) return std::nullopt;
  return false;
}

// Gives the accounts `members` of group `oldGroup` the group `newGroup`, in
// their newer version when another program saved one meanwhile (one it took
// out of the old group stays where it is).
void MoveGroupMembers(const std::vector<int32_t>& members, const std::string& oldGroup,
                      const std::string& newGroup) {
  data::CAccountCache& cache = data::GetAccountCache();
  auto move = [&](data::CKonto& account) {
    if (!platform::EqualsNoCase(account.m_groupName, oldGroup)) return false;
    account.m_groupName = newGroup;
    return true;
  };
  data::UnchangedRecords unchanged;
  for (int32_t id : members) {
    data::CKonto account;
    if (!data::GetBookStore().LoadRecord(account, id)) continue;
    const data::ChangeOutcome outcome = data::ChangeRecord(account, move);
    if (outcome != data::ChangeOutcome::kWritten) {
      unchanged.Check(outcome, [&] {
        return data::FormatAccountNumber(account.m_number) + " " + account.m_name;
      });
      continue;
    }
    const int index = cache.FindByRecordId(id);
    if (index >= 0) cache.GetAt(index).SetFromAccount(account);
  }
}

// The other accounts of group `oldGroup`, and whether an account has
// `newGroup` already; none when the accounts could not all be read (the
// user was told why: part of the group would be left behind).
std::optional<std::pair<std::vector<int32_t>, bool>> GroupMembers(const std::string& oldGroup,
                                                                  const std::string& newGroup,
                                                                  int32_t recordId) {
  std::vector<int32_t> members;
  bool newGroupTaken = false;
  data::CKonto account;
  while (account.ReadNext()) {
    if (account.GetRecordId() == recordId && recordId != 0) continue;
    if (platform::EqualsNoCase(account.m_groupName, oldGroup)) {
      members.push_back(account.GetRecordId());
    }
    if (platform::EqualsNoCase(account.m_groupName, newGroup)) newGroupTaken = true;
  }
  if (!data::WalkWasWhole(account)) return std::nullopt;
  return std::make_pair(members, newGroupTaken);
}

// Asks about the other accounts of the previous group and moves them along
// on Yes (with a store in `values`: notes the answer, and they move once the
// account is saved). False when the user cancelled, or when the accounts
// could not all be read (the user was told why: part of the group would be
// left behind).
bool RenameGroup(data::AccountDialogValues& values, const AccountDialogStart& start) {
  values.groupFollows = false;
  const std::string& oldGroup = start.previousGroup;
  const std::string& newGroup = values.groupName;
  if (oldGroup.empty() || newGroup.empty() || platform::EqualsNoCase(oldGroup, newGroup)) {
    return true;
  }
  const auto found = GroupMembers(oldGroup, newGroup, start.recordId);
  if (!found) return false;
  const auto& [members, newGroupTaken] = *found;
  if (newGroupTaken || members.empty()) return true;
  const int answer = AskText(kTextRenameGroup, kStyleYesNoCancel, oldGroup, newGroup);
  if (answer == kReplyCancel) return false;
  if (answer != kReplyYes) return true;
  // The account whose save is refused keeps its group: so do the others.
  if (values.store) {
    values.groupFollows = true;
    return true;
  }
  MoveGroupMembers(members, oldGroup, newGroup);
  return true;
}

std::string AccountName(const data::CKonto& account) {
  return data::FormatAccountNumber(account.m_number) + " " + account.m_name;
}

// The fields of the account dialog as the user knows them, in the order of
// their names in text kTextFieldNames.
enum AccountField {
  kFieldSymbol,
  kFieldNumber,
  kFieldName,
  kFieldKind,
  kFieldVatRate,
  kFieldOpeningBalance,
  kFieldStandardText,
  kFieldGroup,
  kFieldExportOptions,
  kFieldEuVat,
};

// Calls `visit` (field, target's member, a's member, b's member) for every
// member of an account the dialog edits, under the field the user knows it
// by.
template <class Visit>
void VisitAccountFields(data::CKonto& t, const data::CKonto& a, const data::CKonto& b,
                        Visit&& visit) {
  visit(kFieldSymbol, t.m_symbol, a.m_symbol, b.m_symbol);
  visit(kFieldNumber, t.m_number, a.m_number, b.m_number);
  visit(kFieldName, t.m_name, a.m_name, b.m_name);
  visit(kFieldKind, t.m_kind, a.m_kind, b.m_kind);
  visit(kFieldKind, t.m_private, a.m_private, b.m_private);
  visit(kFieldKind, t.m_kindFixed, a.m_kindFixed, b.m_kindFixed);
  visit(kFieldVatRate, t.m_vatRate, a.m_vatRate, b.m_vatRate);
  visit(kFieldOpeningBalance, t.m_openingBalance, a.m_openingBalance, b.m_openingBalance);
  visit(kFieldStandardText, t.m_standardText, a.m_standardText, b.m_standardText);
  visit(kFieldGroup, t.m_groupName, a.m_groupName, b.m_groupName);
  visit(kFieldExportOptions, t.m_mergeBookings, a.m_mergeBookings, b.m_mergeBookings);
  visit(kFieldExportOptions, t.m_replaceNumber, a.m_replaceNumber, b.m_replaceNumber);
  visit(kFieldExportOptions, t.m_replacementNumber, a.m_replacementNumber, b.m_replacementNumber);
  visit(kFieldExportOptions, t.m_datevAutomatic, a.m_datevAutomatic, b.m_datevAutomatic);
  visit(kFieldExportOptions, t.m_taxFreeEu, a.m_taxFreeEu, b.m_taxFreeEu);
  visit(kFieldEuVat, t.m_euCountryVat, a.m_euCountryVat, b.m_euCountryVat);
  visit(kFieldEuVat, t.m_euRateChoice, a.m_euRateChoice, b.m_euRateChoice);
}

// Writes into `target` (the account as stored now) every field the user
// changed in the dialog (in which `edited` differs from `seen`); true when
// `target` changed. A field whose stored value differs both from what the
// dialog showed and from what the user typed was changed by another
// program as well: such fields go into `conflicts`, and then nothing is
// written (false, `target` as it was), so that neither value is lost in
// silence.
bool ApplyAccountChanges(data::CKonto& target, const data::CKonto& seen, const data::CKonto& edited,
                         std::vector<AccountField>& conflicts) {
  std::vector<int> fields;
  const bool changed = data::MergeInto(
      target,
      [&](data::CKonto& merged, data::FieldMerge& merge) {
        VisitAccountFields(merged, seen, edited, merge);
        // What the dialog holds for every account, whichever field changed:
        // only income takes another EU country's VAT, and only a finance
        // account has an opening balance.
        if (merged.m_kind != data::kKindIncome) merge.Write(merged.m_euCountryVat, 0);
        if (merged.m_kind == data::kKindIncome || merged.m_kind == data::kKindExpense) {
          merge.Write(merged.m_openingBalance, 0);
        }
      },
      fields);
  conflicts.clear();
  for (int field : fields) conflicts.push_back(static_cast<AccountField>(field));
  return changed;
}

// The export options both programs changed, each with what the account
// holds now.
std::string ExportOptionsBothChanged(const data::CKonto& seen, const data::CKonto& stored,
                                     const data::CKonto& edited) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextExportOptionNames), "|");
  const auto yesNo = [](int32_t flag) {
    return foundation::ConstructTranslatedString(flag != 0 ? kTextYes : kTextNo);
  };
  const auto number = [](int32_t n) { return n > 0 ? std::to_string(n) : std::string(); };
  data::BothChangedParts parts;
  parts.Add(names.GetAt(0), seen.m_mergeBookings, stored.m_mergeBookings, edited.m_mergeBookings,
            yesNo);
  parts.Add(names.GetAt(1), seen.m_replaceNumber, stored.m_replaceNumber, edited.m_replaceNumber,
            yesNo);
  parts.Add(names.GetAt(2), seen.m_replacementNumber, stored.m_replacementNumber,
            edited.m_replacementNumber, number);
  parts.Add(names.GetAt(3), seen.m_datevAutomatic, stored.m_datevAutomatic,
            edited.m_datevAutomatic, yesNo);
  parts.Add(names.GetAt(4), seen.m_taxFreeEu, stored.m_taxFreeEu, edited.m_taxFreeEu, yesNo);
  return parts.Text();
}

// One line of the conflict message: the field's name and, where it is a
// value one can read, what the account holds now (`seen` and `edited`: the
// account as the dialog showed it and as the user left it).
std::string ConflictLine(AccountField field, const data::CKonto& seen, const data::CKonto& stored,
                         const data::CKonto& edited) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextFieldNames), "|");
  const std::string name = names.GetAt(static_cast<int>(field));
  std::string value;
  switch (field) {
    case kFieldNumber:
      value = data::FormatAccountNumber(stored.m_number);
      break;
    case kFieldName:
      value = "'" + stored.m_name + "'";
      break;
    case kFieldKind:
      value = foundation::ConstructTranslatedString(
          kTextFirstKind + static_cast<unsigned>(KindComboIndex(stored.m_kind, stored.m_private)));
      break;
    case kFieldVatRate:
      value = foundation::FormatAmount(stored.m_vatRate, "%");
      break;
    case kFieldOpeningBalance:
      value =
          foundation::FormatAmountGrouped(stored.m_openingBalance, foundation::GetGlobalCurrency());
      break;
    case kFieldStandardText:
      value = "'" + stored.m_standardText + "'";
      break;
    case kFieldGroup:
      value = "'" + stored.m_groupName + "'";
      break;
    case kFieldExportOptions:
      value = ExportOptionsBothChanged(seen, stored, edited);
      break;
    case kFieldEuVat:
      value = stored.m_euCountryVat == 0
                  ? foundation::ConstructTranslatedString(kTextNotUsed)
                  : foundation::ConstructTranslatedString(
                        stored.m_euRateChoice == 1 ? kTextReducedRate : kTextNormalRate);
      break;
    case kFieldSymbol:
      // A picture: no value to read in a message.
      break;
  }
  return data::ChangedFieldLine(name, value);
}

// Tells the user that the save of the user's entry `edited` into `seen` (as
// the dialog showed it) was refused for `conflicts` with what another
// program stored (`stored`).
void TellConflicts(const data::CKonto& seen, const data::CKonto& stored, const data::CKonto& edited,
                   const std::vector<AccountField>& conflicts) {
  std::vector<std::string> lines;
  for (AccountField field : conflicts) lines.push_back(ConflictLine(field, seen, stored, edited));
  data::TellChangedByBoth(kTextChangedByBoth, AccountName(seen), lines);
}

// The account under the old number, kept beside the renumbered one: told
// as the consequence of the bookings named in `unchanged`.
void TellKeptBeside(data::UnchangedRecords& unchanged, int32_t oldNumber, int32_t newNumber) {
  std::string text;
  const std::string oldText = data::FormatAccountNumber(oldNumber);
  const std::string newText = data::FormatAccountNumber(newNumber);
  foundation::FormatTranslatedString(text, kTextKeptBeside, oldText, newText, newText);
  // Without a record named (the bookings or bank accounts could not all be
  // read, which was told) it is said on its own.
  if (unchanged.Count() == 0) {
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
  } else {
    unchanged.AddConsequence(text);
  }
}

// True when the bank accounts that book to the number `account` is to
// take (a number no account has) may book to it: each bank account needs
// a finance account of its own, so it must be a finance account, not the
// cash account (the setting follows a renumbered cash account), and no
// other bank account may follow it from its old number. Each bank account
// that may not is noted in `refusals` with why; false when the bank
// accounts could not all be read (the user was told why).
bool BankAccountsMayTakeNumber(const data::CKonto& account, int32_t oldNumber, int32_t cash,
                               data::AccountRefusals& refusals) {
  const std::optional<std::vector<std::string>> waiting =
      BankTransactions().BankAccountsOn(account.m_number);
  if (!waiting) return false;
  if (waiting->empty()) return true;
  std::string why;
  if (account.m_kind != data::kKindFinance) {
    why = foundation::ConstructTranslatedString(kTextNotFinance);
  } else if (cash > 0 && oldNumber == cash) {
    why = foundation::ConstructTranslatedString(kTextIsCash);
  } else {
    const std::optional<std::vector<std::string>> following =
        BankTransactions().BankAccountsOn(oldNumber);
    if (!following) return false;
    if (following->empty()) return true;
    foundation::FormatTranslatedString(why, kTextAlsoBooksThere,
                                       foundation::EscapeMarkup(following->front()));
  }
  for (const std::string& bank : *waiting) {
    std::string text;
    foundation::FormatTranslatedString(
        text, kTextNumberOfBankAccount, foundation::EscapeMarkup(bank),
        data::FormatAccountNumber(account.m_number),
        foundation::EscapeMarkup(data::FormatAccountNumber(oldNumber) + " " + account.m_name), why);
    refusals.NoteText(text);
  }
  return false;
}

}  // namespace

int AskText(unsigned textId, unsigned style) {
  return foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(textId),
                                                 style);
}

int AskText(unsigned textId, unsigned style, const std::string& a, const std::string& b) {
  std::string text;
  foundation::FormatTranslatedString(text, textId, a, b);
  return foundation::UserInterface().ShowMessage(text, style);
}

int KindComboIndex(int32_t kind, int32_t isPrivate) {
  if (kind < 0 || kind > 2) return 0;
  return kind > 0 && isPrivate != 0 ? kind + 2 : kind;
}

void KindFromComboIndex(int index, int32_t& kind, int32_t& isPrivate) {
  if (index < 0 || index > 4) index = 0;
  kind = index > 2 ? index - 2 : index;
  isPrivate = index > 2 ? 1 : 0;
}

AccountDialogLayout ComputeAccountDialogLayout(int32_t kind, bool vatInUse, bool kindFixed,
                                               bool euCountryVat) {
  AccountDialogLayout layout;
  layout.openingBalance = kind == data::kKindFinance;
  layout.vatRate = vatInUse && kind != data::kKindFinance;
  layout.kindEnabled = !kindFixed;
  layout.euVat = vatInUse && kind == data::kKindIncome;
  layout.euVatTextEnabled = layout.euVat && euCountryVat;
  layout.vatRateEnabled = layout.vatRate && !(layout.euVat && euCountryVat);
  return layout;
}

bool IsVatInUse() { return data::GetOptionCache().GetInt(data::kOptUsesVat, 1) != 0; }

std::vector<std::string> CollectAccountGroups() {
  std::vector<std::string> groups;
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const std::string& group = cache.GetAt(i).groupName;
    if (group.empty()) continue;
    bool known = false;
    for (const std::string& g : groups) known = known || platform::EqualsNoCase(g, group);
    if (!known) groups.push_back(group);
  }
  return groups;
}

int ConfirmAccountDialog(data::AccountDialogValues& values, const AccountDialogStart& start,
                         bool vatInUse) {
  if (!vatInUse) {
    values.vatRate = 0;
    values.taxFreeEu = 0;
    values.euCountryVat = 0;
  }
  if (values.number <= 0) {
    AskText(kTextNoNumber, kStyleInfo);
    return kIdAccountNumber;
  }
  if (start.recordId == 0 || values.number != start.previousNumber) {
    // A number not known to be free is not given (the user was told why).
    const std::optional<bool> taken = NumberTakenByOtherAccount(values.number, start.recordId);
    if (!taken) return kIdAccountNumber;
    if (*taken) {
      AskText(kTextNumberTaken, kStyleInfo);
      return kIdAccountNumber;
    }
  }
  if (!RenameGroup(values, start)) return -1;
  values.moveBookings = false;
  if (start.recordId != 0 && start.previousNumber > 0 && values.number != start.previousNumber) {
    // Bookings not all read may hold the old number: the dialog stays.
    const std::optional<bool> used = IsAccountUsedInBookings(start.previousNumber);
    if (!used) return -1;
    if (*used) {
      const int answer = AskText(kTextNumberInBookings, kStyleYesNoCancel);
      if (answer == kReplyCancel) return -1;
      // A locked booking keeps its account: the number stays as it was.
      if (answer == kReplyYes && !CanRenumberInBookings(start.previousNumber, values.number)) {
        return -1;
      }
      // The bookings move when the account is saved (SaveEditedAccount),
      // once the new number exists.
      values.moveBookings = answer == kReplyYes;
    }
  }
  if (values.openingBalance != 0 &&
      (values.kind == data::kKindIncome || values.kind == data::kKindExpense)) {
    values.openingBalance = 0;
  }
  return 0;
}

bool SaveConfirmedAccount(const data::AccountDialogValues& values,
                          const AccountDialogStart& start) {
  if (!values.store) return true;
  if (!values.store(values)) return false;
  if (!values.groupFollows) return true;
  // Those in the old group now: the account saved is in the new one.
  const auto found = GroupMembers(start.previousGroup, values.groupName, start.recordId);
  if (found) MoveGroupMembers(found->first, start.previousGroup, values.groupName);
  return true;
}

std::optional<bool> IsAccountUsedInBookings(int32_t number) {
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_financeAccount == number || booking.m_bookingAccount == number) {
      booking.ReleaseStore();
      return true;
    }
  }
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  return false;
}

bool CanRenumberInBookings(int32_t oldNumber, int32_t newNumber) {
  return CanMoveBookingsOffNumbers({{oldNumber, newNumber}});
}

bool RenumberInBanking(int32_t oldNumber, int32_t newNumber, data::UnchangedRecords& unchanged) {
  int written = 0;
  const std::optional<std::vector<int32_t>> left =
      BankTransactions().MoveBankingOffNumbers({{oldNumber, newNumber}}, unchanged, written);
  if (written > 0) data::SetBookChanged();
  return left && left->empty();
}

std::optional<data::CKonto> SaveEditedAccount(const data::CKonto& seen, const data::CKonto& edited,
                                              bool moveBookings, data::CKonto* seenOnConflict) {
  data::CVarBase& store = data::GetBookStore();
  std::vector<AccountField> conflicts;
  auto apply = [&](data::CKonto& account) {
    return ApplyAccountChanges(account, seen, edited, conflicts);
  };
  // What stops the save before anything is written is told as such; what
  // a new number's steps leave undone is named with the records left.
  data::AccountRefusals refusals;
  data::UnchangedRecords unchanged;
  const int32_t oldNumber = seen.m_number;
  const int32_t newNumber = edited.m_number;
  data::CAccountCacheEntry known;
  known.SetFromAccount(seen);
  // The cash account and the lock as the book holds them, held (before the
  // account) while the change is written: another program's move of the
  // cash account onto this account, or its lock, waits meanwhile. Shared
  // with other programs' writes, but alone when the cash account takes a
  // new number (its setting follows).
  const auto movesCash = [&] {
    return newNumber != oldNumber &&
           data::GetOptionCache().GetInt(data::kOptCashAccount, 0) == oldNumber;
  };
  data::SettingsHold settings(movesCash() ? data::SettingsHold::kToChange
                                          : data::SettingsHold::kToDecide);
  if (!settings.Held() || (movesCash() && !settings.HoldToChange())) return std::nullopt;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  // The account stays as it is while the change is written: another
  // program's save, delete or renumbering of it waits, and is refused past
  // the wait, so no save of it is lost with the old number.
  data::RecordHolds holds(store);
  if (!data::HoldKnownAccount(holds, known, refusals)) return std::nullopt;
  data::CKonto account;
  if (!data::CheckStoreWrite(store.LoadRecord(account, seen.GetRecordId()))) return std::nullopt;
  // The cash account stays a finance account, also one another program
  // made the cash account since the dialog opened.
  if (edited.m_kind != seen.m_kind && edited.m_kind != data::kKindFinance && cash > 0 &&
      account.m_number == cash) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextCashStaysFinance,
                                       foundation::EscapeMarkup(AccountName(account)));
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
    return std::nullopt;
  }
  // A bank account books only to a finance account: the kind of its
  // account stays, looked at under the hold, so that a bank account
  // another program put on the account meanwhile counts too.
  if (edited.m_kind != seen.m_kind && edited.m_kind != data::kKindFinance) {
    const std::optional<std::vector<std::string>> banks =
        BankTransactions().BankAccountsOn(account.m_number);
    if (!banks) return std::nullopt;
    if (!banks->empty()) {
      std::string text;
      foundation::FormatTranslatedString(text, kTextBankAccountNeedsFinance,
                                         foundation::EscapeMarkup(banks->front()),
                                         foundation::EscapeMarkup(AccountName(account)));
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
      return std::nullopt;
    }
  }
  // An opening balance the user changed keeps to the rules of its own
  // dialog, as the book holds them now: the cash account's is not negative,
  // and the day it stands on is not locked.
  if (edited.m_openingBalance != seen.m_openingBalance && edited.m_kind == data::kKindFinance &&
      OpeningBalanceRefused(account.m_number, edited.m_openingBalance)) {
    return std::nullopt;
  }
  auto refuseConflicts = [&](const data::CKonto& stored) -> std::optional<data::CKonto> {
    TellConflicts(seen, stored, edited, conflicts);
    if (seenOnConflict) {
      // The fields the user was told about count as seen as stored now;
      // the others as before, so that the other program's change of those
      // still stays.
      *seenOnConflict = seen;
      VisitAccountFields(*seenOnConflict, stored, edited, data::TakeStoredWhereBothChanged{});
    }
    return std::nullopt;
  };
  if (newNumber == oldNumber) {
    const data::ChangeOutcome outcome = data::ChangeRecord(account, apply);
    if (!conflicts.empty()) return refuseConflicts(account);
    if (outcome == data::ChangeOutcome::kGone) {
      refusals.Note(data::AccountState::kGone, AccountName(seen), data::NumberNowOf(known));
      return std::nullopt;
    }
    if (outcome == data::ChangeOutcome::kFailed &&
        store.LastError() == data::CVarBase::Error::kLockBusy) {
      refusals.Note(data::AccountState::kHeld, AccountName(seen));
      return std::nullopt;
    }
    if (!unchanged.Check(outcome, [&] { return AccountName(seen); })) return std::nullopt;
    data::SetBookChanged();
    return account;
  }

  // A new number.
  const data::CKonto old = account;
  if (!apply(account) && !conflicts.empty()) return refuseConflicts(old);
  const std::optional<bool> taken = NumberTakenByOtherAccount(newNumber, seen.GetRecordId());
  if (!taken) return std::nullopt;
  if (*taken) {
    AskText(kTextNumberTaken, kStyleInfo);
    return std::nullopt;
  }
  // A bank account that books to the free number would book to this
  // account: only as its own finance account, as a delete's replacement.
  if (!BankAccountsMayTakeNumber(account, oldNumber, cash, refusals)) return std::nullopt;
  // A booking of a locked period keeps the old number: nothing is begun.
  if (moveBookings && !CanRenumberInBookings(oldNumber, newNumber)) return std::nullopt;
  // The new number exists, on the disk, before anything moves to it.
  if (!data::CheckStoreWrite(store.InsertRecord(account))) return std::nullopt;
  data::SetBookChanged();
  static_cast<void>(holds.Hold(account.GetRecordId()));
  bool moved = store.Sync();
  if (moved && cash == oldNumber) {
    // A failed write of the setting was told; the cash account stays
    // the old one, which stays as long as bookings are on it.
    moved = data::GetOptionCache().SetInt(data::kOptCashAccount, newNumber);
  }
  moved = moved && RenumberInBanking(oldNumber, newNumber, unchanged);
  int written = 0;
  if (moved && moveBookings) {
    const std::optional<std::vector<data::CBuchung>> left =
        MoveBookingsOffNumbers({{oldNumber, newNumber}}, unchanged, written);
    moved = left && left->empty();
  }
  // What moved is on the disk before the old number goes.
  moved = moved && store.Sync();
  bool keptOld = !moved;
  if (!keptOld) {
    data::CKonto gone = old;
    gone.SetInUse(false);
    if (!store.UpdateRecord(gone)) {
      unchanged.Note(data::ChangeOutcome::kFailed, AccountName(old));
      keptOld = true;
    } else {
      // A last look, for a booking, bank account or rule another program
      // stored on the old number since the move looked: it moves too, or
      // the account comes back beside the new one.
      bool left = !RenumberInBanking(oldNumber, newNumber, unchanged);
      if (moveBookings) {
        const std::optional<std::vector<data::CBuchung>> bookings =
            MoveBookingsOffNumbers({{oldNumber, newNumber}}, unchanged, written);
        left = left || !bookings || !bookings->empty();
      }
      if (left) {
        gone = old;
        keptOld = data::CheckStoreWrite(store.InsertRecord(gone, false));
      }
    }
  }
  if (keptOld) TellKeptBeside(unchanged, oldNumber, newNumber);
  return account;
}

std::optional<data::CKonto> EditAndSaveAccount(const data::CKonto& account) {
  data::CKonto seen = account;
  std::optional<data::CKonto> saved;
  auto store = [&seen, &saved](const data::CKonto& edited, bool moveBookings) {
    data::CKonto seenNext;
    saved = SaveEditedAccount(seen, edited, moveBookings, &seenNext);
    // The user was told what the other program stored in the fields both
    // changed: another OK writes the entry over that.
    if (!saved && seenNext.GetRecordId() != 0) seen = seenNext;
    return saved.has_value();
  };
  data::CKonto edited = account;
  if (!edited.EditWithDialog(nullptr, store)) return std::nullopt;
  return saved;
}

std::string EuRateText(int32_t choice) {
  std::string text = foundation::ConstructTranslatedString(kTextEuRate);
  const std::string rate =
      "<link>" +
      foundation::ConstructTranslatedString(choice == 1 ? kTextReducedRate : kTextNormalRate) +
      "</link>";
  const size_t pos = text.find("[UST-SATZ]");
  if (pos != std::string::npos) text.replace(pos, 10, rate);
  return text;
}

}  // namespace bookings
