#include "banking/bank_account_ops.h"

#include <algorithm>

#include "banking/account_numbers.h"
#include "banking/fints_access.h"
#include "banking/record_reapply.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_account_holds.h"
#include "data/field_merge.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/secure_memory.h"

namespace banking {
namespace {

bool SameBalances(const foundation::CStringIntTable& a, const foundation::CStringIntTable& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    if (a.GetKeyAt(i) != b.GetKeyAt(i) || a.GetValueAt(i) != b.GetValueAt(i)) return false;
  }
  return true;
}

bool SameTime(const foundation::CTimeOfDay& a, const foundation::CTimeOfDay& b) {
  return !(a < b) && !(b < a);
}

// The fields of a bank account by the names the user knows them by, in the
// order of their names in text kTextBankAccountFields.
enum BankAccountField {
  kFieldKind,
  kFieldSymbol,
  kFieldName,
  kFieldFetchDate,
  kFieldBalances,
  kFieldBookingAccount,
  kFieldEmail,
  kFieldPaypal,
  kFieldApiAccess,
  kFieldDeactivated,
  kFieldFinTsAccess,
  kFieldImport,
};

constexpr unsigned kTextChangedByBoth = 33290;
constexpr unsigned kTextBankAccountFields = 33291;
constexpr unsigned kTextImportSettingNames = 33300;
constexpr unsigned kTextYes = 29027;
constexpr unsigned kTextNo = 29028;

// Calls `visit` (field, t's member, a's member, b's member) for every stored
// member of a bank account but the FinTS access data (MergeFinTsAccess) and
// the confirmed forms of its number (MergeConfirmedForms): the
// CSV profile part by part, so that an import's new last path and learnt
// number and another program's set-up of the columns both stay.
template <class Visit>
void VisitBankAccountFields(CBankingKonto& t, const CBankingKonto& a, const CBankingKonto& b,
                            Visit&& visit) {
  visit(kFieldKind, t.m_kind, a.m_kind, b.m_kind);
  visit(kFieldKind, t.m_reservedFlag, a.m_reservedFlag, b.m_reservedFlag);
  visit(kFieldSymbol, t.m_symbol, a.m_symbol, b.m_symbol);
  visit(kFieldName, t.m_name, a.m_name, b.m_name);
  visit(kFieldFetchDate, t.m_fetchDate, a.m_fetchDate, b.m_fetchDate);
  visit(kFieldFetchDate, t.m_fetchTime, a.m_fetchTime, b.m_fetchTime, SameTime);
  visit(kFieldBalances, t.m_currencies, a.m_currencies, b.m_currencies);
  visit(kFieldBalances, t.m_balances, a.m_balances, b.m_balances, SameBalances);
  visit(kFieldBookingAccount, t.m_bookingAccount, a.m_bookingAccount, b.m_bookingAccount);
  visit(kFieldEmail, t.m_emailAddress, a.m_emailAddress, b.m_emailAddress);
  visit(kFieldPaypal, t.m_sandbox, a.m_sandbox, b.m_sandbox);
  visit(kFieldPaypal, t.m_fetchByFile, a.m_fetchByFile, b.m_fetchByFile);
  visit(kFieldPaypal, t.m_ignoreFees, a.m_ignoreFees, b.m_ignoreFees);
  visit(kFieldApiAccess, t.m_apiUserName, a.m_apiUserName, b.m_apiUserName);
  visit(kFieldApiAccess, t.m_apiPassword, a.m_apiPassword, b.m_apiPassword);
  visit(kFieldApiAccess, t.m_apiSignature, a.m_apiSignature, b.m_apiSignature);
  visit(kFieldApiAccess, t.m_unopenedApiPassword, a.m_unopenedApiPassword, b.m_unopenedApiPassword);
  visit(kFieldApiAccess, t.m_unopenedApiSignature, a.m_unopenedApiSignature,
        b.m_unopenedApiSignature);
  visit(kFieldDeactivated, t.m_deactivated, a.m_deactivated, b.m_deactivated);
  CCsvImportSettings& tc = t.m_csv;
  const CCsvImportSettings& ac = a.m_csv;
  const CCsvImportSettings& bc = b.m_csv;
  visit(kFieldImport, tc.m_lastImportPath, ac.m_lastImportPath, bc.m_lastImportPath);
  visit(kFieldImport, tc.m_sampleCopyName, ac.m_sampleCopyName, bc.m_sampleCopyName);
  visit(kFieldImport, tc.m_separator, ac.m_separator, bc.m_separator);
  visit(kFieldImport, tc.m_firstDataLine, ac.m_firstDataLine, bc.m_firstDataLine);
  visit(kFieldImport, tc.m_columnCount, ac.m_columnCount, bc.m_columnCount);
  visit(kFieldImport, tc.m_characterSet, ac.m_characterSet, bc.m_characterSet);
  visit(kFieldImport, tc.m_format, ac.m_format, bc.m_format);
  visit(kFieldImport, tc.m_columnLine, ac.m_columnLine, bc.m_columnLine);
  visit(kFieldImport, tc.m_accountNumber, ac.m_accountNumber, bc.m_accountNumber);
  visit(kFieldImport, tc.m_ownAccountColumn, ac.m_ownAccountColumn, bc.m_ownAccountColumn);
  visit(kFieldImport, t.m_setupRequest, a.m_setupRequest, b.m_setupRequest);
}

// Whether two FinTS access lists name the same set-up (bank code, account,
// customer, server and HBCI version): the synchronisation a fetch stores
// belongs to the set-up it ran with.
bool SameFinTsSetup(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  onlinebanking::CFinTsAccess first;
  onlinebanking::CFinTsAccess second;
  first.Load(a);
  second.Load(b);
  return !FinTsSetupNeedsResync(first, second);
}

// Whether two texts of one entry of a FinTS access list say the same. The
// PIN's entry is sealed anew, with a fresh nonce, at every save of the
// access data: it says the same where it opens to the same PIN for the
// set-up's owner (`pinOwner`, given for that entry alone).
struct SameAccessEntry {
  const onlinebanking::FinTsPinOwner* pinOwner = nullptr;
  bool operator()(const std::string& a, const std::string& b) const {
    if (a == b) return true;
    if (!pinOwner || a.empty() || b.empty()) return false;
    std::string first = onlinebanking::DecryptFinTsPin(a, *pinOwner);
    std::string second = onlinebanking::DecryptFinTsPin(b, *pinOwner);
    const bool same = !first.empty() && first == second;
    platform::SecureClear(first);
    platform::SecureClear(second);
    return same;
  }
};

// Calls `visit` (field, t's entry, a's entry, b's entry, comparison) for
// every entry of FinTS access lists of one set-up and one length; `owner`
// is the set-up's access data (whose PIN the PIN's entry holds).
template <class Visit>
void VisitAccessEntries(foundation::CMyStringArray& t, const foundation::CMyStringArray& a,
                        const foundation::CMyStringArray& b,
                        const onlinebanking::CFinTsAccess& owner, Visit&& visit) {
  constexpr size_t kPinEntry = 23;
  const onlinebanking::FinTsPinOwner pinOwner{owner.m_bankCode, owner.m_serverAddress,
                                              owner.m_userId, owner.m_accountNumber};
  for (size_t i = 0; i < t.size(); ++i) {
    visit(kFieldFinTsAccess, t[i], a[i], b[i],
          SameAccessEntry{i == kPinEntry ? &pinOwner : nullptr});
  }
}

// The FinTS access data entry by entry: a fetch changes the synchronisation
// and the balance, and another program's change of other entries (a TAN
// procedure chosen, a label) stays. When the other program set the access
// up anew (another bank, account, customer or server), its list stays
// whole: what we changed belongs to the old set-up, and is a change of
// both. A set-up anew of our own is written whole: what the other program
// learnt belongs to the old set-up; set up anew by both, it is a change of
// both.
void MergeFinTsAccess(foundation::CMyStringArray& theirs, const foundation::CMyStringArray& base,
                      const foundation::CMyStringArray& ours, data::FieldMerge& merge) {
  if (ours == base) return;
  const bool oursAnew = !SameFinTsSetup(ours, base);
  const bool theirsAnew = !SameFinTsSetup(theirs, base);
  if (theirsAnew && !oursAnew) {
    merge.Conflict(kFieldFinTsAccess);
    return;
  }
  const bool reshaped = ours.size() != base.size() || theirs.size() != base.size();
  if (oursAnew || reshaped) {
    if (merge.Tells() && (theirsAnew || reshaped) && theirs != base && theirs != ours) {
      merge.Conflict(kFieldFinTsAccess);
      return;
    }
    merge.Write(theirs, ours);
    return;
  }
  onlinebanking::CFinTsAccess owner;
  owner.Load(base);
  VisitAccessEntries(theirs, base, ours, owner, merge);
}

// Whether `after` names another account than `before` (a set-up anew
// for a renewed card, say), both naming one.
bool AnotherAccountThan(const std::string& before, const std::string& after) {
  return !before.empty() && !after.empty() && CompareAccounts(before, after) == kOtherAccount;
}

// The forms of the account's own number the user confirmed, form by form:
// those another program confirmed meanwhile stay beside ours, and those
// ours let go go. Forms are confirmed of the account the number names
// then: a set-up of ours for another account lets go of every form
// confirmed of the old one, another program's as well; after another
// program's set-up for another account, the forms ours confirmed of the
// old one go. Never a conflict.
void MergeConfirmedForms(CCsvImportSettings& theirs, const std::string& theirNumber,
                         const CCsvImportSettings& base, const CCsvImportSettings& ours,
                         data::FieldMerge& merge) {
  if (AnotherAccountThan(base.m_accountNumber, ours.m_accountNumber)) {
    merge.Write(theirs.m_confirmedForms, ours.m_confirmedForms);
    return;
  }
  if (ours.m_confirmedForms == base.m_confirmedForms ||
      AnotherAccountThan(base.m_accountNumber, theirNumber)) {
    return;
  }
  const auto holds = [](const std::vector<std::string>& forms, const std::string& form) {
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  };
  std::vector<std::string> merged;
  for (const std::string& form : theirs.m_confirmedForms) {
    if (holds(ours.m_confirmedForms, form) || !holds(base.m_confirmedForms, form)) {
      merged.push_back(form);
    }
  }
  for (const std::string& form : ours.m_confirmedForms) {
    if (!holds(base.m_confirmedForms, form)) RememberConfirmedForm(merged, form);
  }
  merge.Write(theirs.m_confirmedForms, merged);
}

// Merges into `theirs` (the account as the book holds it now) what `ours`
// changed from `base` (the account as it was loaded before).
void MergeBankAccountChanges(const CBankingKonto& base, const CBankingKonto& ours,
                             CBankingKonto& theirs, data::FieldMerge& merge) {
  const std::string theirNumber = theirs.m_csv.m_accountNumber;
  VisitBankAccountFields(theirs, base, ours, merge);
  // A fetch's or an import's values are written over another program's
  // (kOursWin), but not the account's own number: one an import learnt
  // belongs to the account as it was set up then, and the number another
  // program stored meanwhile (a set-up anew, for another account, say) is
  // the newer word. Only a set-up of ours for another account replaces it.
  if (!merge.Tells() && theirNumber != base.m_csv.m_accountNumber &&
      !AnotherAccountThan(base.m_csv.m_accountNumber, ours.m_csv.m_accountNumber)) {
    theirs.m_csv.m_accountNumber = theirNumber;
  }
  MergeFinTsAccess(theirs.m_finTsAccess, base.m_finTsAccess, ours.m_finTsAccess, merge);
  MergeConfirmedForms(theirs.m_csv, theirNumber, base.m_csv, ours.m_csv, merge);
  // Not stored: what this program entered or loaded stays, and a PIN of
  // ours that could not be sealed refuses the store (not a list without it).
  theirs.m_sessionPin = ours.m_sessionPin;
  theirs.m_legacyCredentials |= ours.m_legacyCredentials;
  if (ours.m_pinNotSealed != 0) theirs.m_pinNotSealed = ours.m_pinNotSealed;
}

// `seen` takes what the book holds (`stored`) where the user's `edited`
// and another program changed the same (after a conflict was told), so that
// another OK writes the user's entry there.
void TakeStoredWhereBothChanged(CBankingKonto& seen, const CBankingKonto& stored,
                                const CBankingKonto& edited) {
  VisitBankAccountFields(seen, stored, edited, data::TakeStoredWhereBothChanged{});
  foundation::CMyStringArray& access = seen.m_finTsAccess;
  const foundation::CMyStringArray& ours = edited.m_finTsAccess;
  const foundation::CMyStringArray& theirs = stored.m_finTsAccess;
  if (access.size() == ours.size() && access.size() == theirs.size() &&
      SameFinTsSetup(ours, access) && SameFinTsSetup(theirs, access)) {
    onlinebanking::CFinTsAccess owner;
    owner.Load(access);
    VisitAccessEntries(access, theirs, ours, owner, data::TakeStoredWhereBothChanged{});
  } else {
    access = theirs;
  }
}

// The parts of the import settings both programs changed, each with what
// the bank account holds now.
std::string ImportSettingsBothChanged(const CCsvImportSettings& seen,
                                      const CCsvImportSettings& stored,
                                      const CCsvImportSettings& edited) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextImportSettingNames), "|");
  const auto quoted = [](const std::string& text) { return "'" + text + "'"; };
  const auto number = [](int32_t n) { return std::to_string(n); };
  const auto none = [](const auto&) { return std::string(); };
  data::BothChangedParts parts;
  parts.Add(names.GetAt(0), seen.m_lastImportPath, stored.m_lastImportPath,
            edited.m_lastImportPath, quoted);
  parts.Add(names.GetAt(1), seen.m_sampleCopyName, stored.m_sampleCopyName,
            edited.m_sampleCopyName, quoted);
  parts.Add(names.GetAt(2), seen.m_separator, stored.m_separator, edited.m_separator,
            [&names, &quoted](const std::string& separator) {
              return separator == "\t" ? names.GetAt(9) : quoted(separator);
            });
  parts.Add(names.GetAt(3), seen.m_firstDataLine, stored.m_firstDataLine, edited.m_firstDataLine,
            number);
  parts.Add(names.GetAt(4), seen.m_columnCount, stored.m_columnCount, edited.m_columnCount,
            number);
  parts.Add(names.GetAt(5), seen.m_characterSet, stored.m_characterSet, edited.m_characterSet,
            [](int32_t set) { return std::string(set == 1 ? "UTF-8" : "ANSI"); });
  parts.Add(names.GetAt(6), seen.m_format, stored.m_format, edited.m_format, none);
  parts.Add(names.GetAt(7), seen.m_columnLine, stored.m_columnLine, edited.m_columnLine, quoted);
  parts.Add(names.GetAt(8), seen.m_accountNumber, stored.m_accountNumber,
            edited.m_accountNumber, quoted);
  return parts.Text();
}

// One line of the conflict message: the field's name and, where it is a
// value one can read, what the bank account holds now (`seen` and
// `edited`: the bank account as the dialog showed it and as the user left
// it).
std::string ConflictLine(int field, const CBankingKonto& seen, const CBankingKonto& stored,
                         const CBankingKonto& edited) {
  foundation::CMyStringArray names;
  names.Split(foundation::ConstructTranslatedString(kTextBankAccountFields), "|");
  const std::string name = names.GetAt(field);
  std::string value;
  switch (field) {
    case kFieldName:
      value = "'" + stored.m_name + "'";
      break;
    case kFieldFetchDate:
      value = stored.m_fetchDate.Format();
      break;
    case kFieldBookingAccount:
      value = data::FormatAccountWithName(stored.m_bookingAccount);
      break;
    case kFieldEmail:
      value = "'" + stored.m_emailAddress + "'";
      break;
    case kFieldDeactivated:
      value = foundation::ConstructTranslatedString(stored.m_deactivated != 0 ? kTextYes : kTextNo);
      break;
    case kFieldImport:
      value = ImportSettingsBothChanged(seen.m_csv, stored.m_csv, edited.m_csv);
      break;
    default:
      // A picture, secrets, or values of the bank's own: named alone.
      break;
  }
  return data::ChangedFieldLine(name, value);
}

// Tells that the save of the user's entry `edited` into the bank account the
// user saw as `seen` was refused for `conflicts` with what the book holds
// now (`stored`).
void TellConflicts(const CBankingKonto& seen, const CBankingKonto& stored,
                   const CBankingKonto& edited, const std::vector<int>& conflicts) {
  std::vector<std::string> lines;
  for (int field : conflicts) lines.push_back(ConflictLine(field, seen, stored, edited));
  data::TellChangedByBoth(kTextChangedByBoth, seen.GetName(), lines);
}

}  // namespace

FetchRoute GetFetchRoute(const CBankingKonto& account) {
  if (account.m_kind == kBankKindCsv || account.m_kind == kBankKindMt940 ||
      (account.m_kind == kBankKindPaypal && account.m_fetchByFile != 0)) {
    return kFetchFileImport;
  }
  if (account.m_kind == kBankKindFinTs) {
    onlinebanking::CFinTsAccess access;
    account.GetFinTsAccess(access);
    if (access.m_userId.empty() || access.m_serverAddress.empty()) return kFetchNothing;
  }
  if (account.m_kind == kBankKindPaypal &&
      (account.m_apiUserName.empty() || account.m_apiPassword.empty() ||
       account.m_apiSignature.empty())) {
    return kFetchMissingPaypal;
  }
  if (account.m_kind == kBankKindStripe && account.m_apiPassword.empty()) {
    return kFetchMissingStripe;
  }
  return kFetchRun;
}

bool IsFinTsSynchronized(const CBankingKonto& account) {
  if (account.m_kind != kBankKindFinTs) return true;
  onlinebanking::CFinTsAccess access;
  if (!account.GetFinTsAccess(access)) return false;
  return !access.m_customerSystemId.empty() && access.m_customerSystemId != "0";
}

bool HasPinAtHand(const CBankingKonto& account) {
  if (account.m_kind != kBankKindFinTs) return true;
  onlinebanking::CFinTsAccess access;
  account.GetFinTsAccess(access);
  return access.m_pin.size() > 4 || access.m_runPin.size() > 4 || account.m_sessionPin.size() > 4;
}

bool FinTsSetupNeedsResync(const onlinebanking::CFinTsAccess& before,
                           const onlinebanking::CFinTsAccess& after) {
  return before.m_bankCode != after.m_bankCode || before.m_accountNumber != after.m_accountNumber ||
         before.m_customerId != after.m_customerId ||
         before.m_serverAddress != after.m_serverAddress ||
         before.m_hbciVersion != after.m_hbciVersion;
}

void MarkFinTsUnsynchronized(onlinebanking::CFinTsAccess& access) {
  access.m_tanProcedure = 999;
  access.m_customerSystemId.clear();
}

void ApplyPaypalFetchDate(CBankingKonto& account, const foundation::CDate& date) {
  if (!account.m_fetchDate.IsEmpty() && date == account.m_fetchDate) return;
  account.m_fetchDate = date;
  if (account.m_fetchDate.IsEmpty()) account.m_fetchDate.SetToday();
  account.m_fetchTime = foundation::CTimeOfDay();
  account.m_fetchTime.Set(0, 0);
}

std::string GetDetailText(const CBankingKonto& account) {
  switch (account.m_kind) {
    case kBankKindFinTs:
      return account.m_finTsAccess.GetCount() >= 18 ? account.m_finTsAccess.GetAt(1)
                                                    : std::string();
    case kBankKindPaypal:
      return account.m_emailAddress;
    case kBankKindStripe:
      return "Stripe";
    case kBankKindCsv:
      // The account's own number as its files name it; the name of the
      // profile's sample copy is no account number.
      return account.m_csv.m_accountNumber;
    case kBankKindMt940:
      return account.m_csv.m_sampleCopyName;
    default:
      return {};
  }
}

std::optional<unsigned> WhyNoBankAccountMayBookTo(int32_t number) {
  constexpr unsigned kTextNotFinance = 33187;
  constexpr unsigned kTextIsCash = 33188;
  // The cash account as the book holds it now.
  if (!data::SettingsAsTheBookHoldsThem()) return std::nullopt;
  if (number == data::GetOptionCache().GetInt(data::kOptCashAccount, 0)) return kTextIsCash;
  const std::optional<std::vector<data::CKonto>> accounts = data::ReadStoredAccounts();
  if (!accounts) return std::nullopt;
  for (const data::CKonto& account : *accounts) {
    if (account.m_number != number) continue;
    return account.m_kind == data::kKindFinance ? 0u : kTextNotFinance;
  }
  return 0u;
}

bool StoreChangedAccount(CBankingKonto& account, const CBankingKonto& before) {
  const CBankingKonto ours = account;
  bool reloaded = false;
  const ReapplyResult result = UpdateReapplying(account, [&] {
    // The fetch's values are facts from the bank: they are written over
    // another program's change of the same.
    data::FieldMerge merge(data::FieldMerge::OnConflict::kOursWin);
    if (reloaded) MergeBankAccountChanges(before, ours, account, merge);
    reloaded = true;
    return true;
  });
  return result == ReapplyResult::kWritten;
}

bool StoreBankAccountOnItsBookingAccount(CBankingKonto& account, const CBankingKonto& seen,
                                         CBankingKonto* seenOnConflict) {
  constexpr unsigned kTextBookingAccountTaken = 29106;
  constexpr unsigned kTextBankAccountGone = 33177;
  constexpr unsigned kTextBookingAccountUnfit = 33251;
  data::CVarBase& store = data::GetBookStore();
  const bool created = account.GetRecordId() == 0;
  auto tellGone = [&] {
    std::string text;
    foundation::FormatTranslatedString(text, kTextBankAccountGone,
                                       foundation::EscapeMarkup(account.GetName()));
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
    return false;
  };
  // The cash account as the book holds it, held (before the booking
  // account) until the bank account is written: another program's move of
  // the cash account onto the booking account waits.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held()) return false;
  // Held until the account is written: another program's delete or
  // renumbering of the booking account the user chose waits, and then
  // finds the bank account on it; so does its save of another bank account
  // onto it. One the user left as it was is not written by this save.
  data::BookingAccountHolds holds(store);
  if ((created || account.m_bookingAccount != seen.m_bookingAccount) &&
      !holds.Admit(account.m_bookingAccount)) {
    return false;
  }
  // An edited bank account gets what the user changed, in its version as
  // the book holds it now: another program's fetch or save of other fields
  // meanwhile stays, and a field both changed is told, not decided in
  // silence (`seenOnConflict` then takes what the book holds there, so that
  // another OK writes the entry over it).
  std::vector<int> conflicts;
  auto merge = [&](CBankingKonto& now) {
    return data::MergeInto(
        now,
        [&](CBankingKonto& merged, data::FieldMerge& fields) {
          MergeBankAccountChanges(seen, account, merged, fields);
        },
        conflicts);
  };
  auto refuseConflicts = [&](const CBankingKonto& stored) {
    TellConflicts(seen, stored, account, conflicts);
    if (seenOnConflict) {
      *seenOnConflict = seen;
      TakeStoredWhereBothChanged(*seenOnConflict, stored, account);
    }
    return false;
  };
  CBankingKonto stored;
  if (!created && !store.LoadRecord(stored, account.GetRecordId())) {
    if (store.LastError() == data::CVarBase::Error::kNone) return tellGone();
    data::ShowStoreWriteFailure(store);
    return false;
  }
  CBankingKonto written = created ? account : stored;
  if (!created && !merge(written) && !conflicts.empty()) return refuseConflicts(stored);
  // Each bank account books to a finance account of its own. One that
  // another bank account took since the user chose it is refused, as the
  // choice was; a bank account that shares its account already keeps it.
  if (written.m_bookingAccount != stored.m_bookingAccount && written.m_bookingAccount > 0) {
    // The chooser offered finance accounts other than the cash account;
    // one another program made an income or expense account, or the cash
    // account, since then is no booking account for a bank account.
    const std::optional<unsigned> unfit = WhyNoBankAccountMayBookTo(written.m_bookingAccount);
    if (!unfit) return false;
    if (*unfit != 0) {
      std::string text;
      foundation::FormatTranslatedString(text, kTextBookingAccountUnfit,
                                         data::FormatAccountNumber(written.m_bookingAccount),
                                         foundation::EscapeMarkup(account.GetName()),
                                         foundation::ConstructTranslatedString(*unfit));
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
      return false;
    }
    CBankingKonto other;
    while (other.ReadNext()) {
      if (other.GetRecordId() == account.GetRecordId() ||
          other.m_bookingAccount != written.m_bookingAccount) {
        continue;
      }
      other.ReleaseStore();
      std::string text;
      foundation::FormatTranslatedString(text, kTextBookingAccountTaken,
                                         data::FormatAccountNumber(written.m_bookingAccount),
                                         foundation::EscapeMarkup(other.GetName()));
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
      return false;
    }
    if (!data::WalkWasWhole(other)) return false;
  }
  if (created) return data::CheckStoreWrite(store.InsertRecord(account));
  const data::ChangeOutcome outcome = data::ChangeRecord(stored, merge);
  // Another program's save between the look and the write.
  if (!conflicts.empty()) return refuseConflicts(stored);
  if (outcome == data::ChangeOutcome::kGone) return tellGone();
  if (outcome == data::ChangeOutcome::kFailed) {
    data::ShowStoreWriteFailure(store);
    return false;
  }
  account = stored;
  return true;
}

}  // namespace banking
