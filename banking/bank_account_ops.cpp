#include "banking/bank_account_ops.h"

#include "banking/fints_access.h"
#include "banking/record_reapply.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_account_holds.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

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

// The CSV profile part by part: an import changes the last path and the
// account number it learnt, and another program's set-up of the columns
// meanwhile stays, as its learnt number stays beside our new path.
void CarryCsvChanges(const CCsvImportSettings& base, const CCsvImportSettings& ours,
                     CCsvImportSettings& theirs) {
  const auto carry = [&](auto CCsvImportSettings::*field) {
    if (!(ours.*field == base.*field)) theirs.*field = ours.*field;
  };
  carry(&CCsvImportSettings::m_lastImportPath);
  carry(&CCsvImportSettings::m_sampleCopyName);
  carry(&CCsvImportSettings::m_separator);
  carry(&CCsvImportSettings::m_firstDataLine);
  carry(&CCsvImportSettings::m_columnCount);
  carry(&CCsvImportSettings::m_characterSet);
  carry(&CCsvImportSettings::m_format);
  carry(&CCsvImportSettings::m_columnLine);
  carry(&CCsvImportSettings::m_accountNumber);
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

// The FinTS access data entry by entry: a fetch changes the synchronisation
// and the balance, and another program's change of other entries (a TAN
// procedure chosen, a label) stays. When the other program set the access
// up anew (another bank, account, customer or server), its list stays
// whole: what the fetch learnt belongs to the old set-up; a set-up anew of
// our own is carried whole.
void CarryFinTsAccessChanges(const foundation::CMyStringArray& base,
                             const foundation::CMyStringArray& ours,
                             foundation::CMyStringArray& theirs) {
  if (ours == base) return;
  const bool oursAnew = !SameFinTsSetup(ours, base);
  const bool theirsAnew = !SameFinTsSetup(theirs, base);
  if (theirsAnew && !oursAnew) return;
  if (oursAnew || ours.size() != base.size() || theirs.size() != base.size()) {
    theirs = ours;
    return;
  }
  for (size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] != base[i]) theirs[i] = ours[i];
  }
}

// Sets on `theirs` every field in which `ours` differs from `base`.
void CarryAccountChanges(const CBankingKonto& base, const CBankingKonto& ours,
                         CBankingKonto& theirs) {
  const auto carry = [&](auto CBankingKonto::*field) {
    if (!(ours.*field == base.*field)) theirs.*field = ours.*field;
  };
  carry(&CBankingKonto::m_kind);
  carry(&CBankingKonto::m_symbol);
  carry(&CBankingKonto::m_name);
  carry(&CBankingKonto::m_fetchDate);
  carry(&CBankingKonto::m_currencies);
  carry(&CBankingKonto::m_bookingAccount);
  carry(&CBankingKonto::m_emailAddress);
  carry(&CBankingKonto::m_sandbox);
  carry(&CBankingKonto::m_fetchByFile);
  carry(&CBankingKonto::m_apiUserName);
  carry(&CBankingKonto::m_apiPassword);
  carry(&CBankingKonto::m_apiSignature);
  carry(&CBankingKonto::m_ignoreFees);
  carry(&CBankingKonto::m_deactivated);
  carry(&CBankingKonto::m_reservedFlag);
  CarryFinTsAccessChanges(base.m_finTsAccess, ours.m_finTsAccess, theirs.m_finTsAccess);
  CarryCsvChanges(base.m_csv, ours.m_csv, theirs.m_csv);
  carry(&CBankingKonto::m_setupRequest);
  carry(&CBankingKonto::m_unopenedApiPassword);
  carry(&CBankingKonto::m_unopenedApiSignature);
  if (!SameTime(ours.m_fetchTime, base.m_fetchTime)) theirs.m_fetchTime = ours.m_fetchTime;
  if (!SameBalances(ours.m_balances, base.m_balances)) theirs.m_balances = ours.m_balances;
  // Not stored: what this program entered or loaded stays.
  theirs.m_sessionPin = ours.m_sessionPin;
  theirs.m_legacyCredentials |= ours.m_legacyCredentials;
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
    if (reloaded) CarryAccountChanges(before, ours, account);
    reloaded = true;
    return true;
  });
  return result == ReapplyResult::kWritten;
}

bool StoreBankAccountOnItsBookingAccount(CBankingKonto& account) {
  constexpr unsigned kTextBookingAccountTaken = 29106;
  constexpr unsigned kTextBankAccountGone = 33177;
  constexpr unsigned kTextBookingAccountUnfit = 33251;
  data::CVarBase& store = data::GetBookStore();
  // The cash account as the book holds it, held (before the booking
  // account) until the bank account is written: another program's move of
  // the cash account onto the booking account waits.
  data::SettingsHold settings;
  if (!settings.Held()) return false;
  // Held until the account is written: another program's delete or
  // renumbering of the booking account waits, and then finds the bank
  // account on it; so does its save of another bank account onto it.
  data::BookingAccountHolds holds(store);
  if (!holds.Admit(account.m_bookingAccount)) return false;
  int32_t before = 0;
  CBankingKonto stored;
  if (account.GetRecordId() != 0 && store.LoadRecord(stored, account.GetRecordId())) {
    before = stored.m_bookingAccount;
  }
  // Each bank account books to a finance account of its own. One that
  // another bank account took since the user chose it is refused, as the
  // choice was; a bank account that shares its account already keeps it.
  if (account.m_bookingAccount != before && account.m_bookingAccount > 0) {
    // The chooser offered finance accounts other than the cash account;
    // one another program made an income or expense account, or the cash
    // account, since then is no booking account for a bank account.
    const std::optional<unsigned> unfit = WhyNoBankAccountMayBookTo(account.m_bookingAccount);
    if (!unfit) return false;
    if (*unfit != 0) {
      std::string text;
      foundation::FormatTranslatedString(text, kTextBookingAccountUnfit,
                                         data::FormatAccountNumber(account.m_bookingAccount),
                                         foundation::EscapeMarkup(account.GetName()),
                                         foundation::ConstructTranslatedString(*unfit));
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
      return false;
    }
    CBankingKonto other;
    while (other.ReadNext()) {
      if (other.GetRecordId() == account.GetRecordId() ||
          other.m_bookingAccount != account.m_bookingAccount) {
        continue;
      }
      other.ReleaseStore();
      std::string text;
      foundation::FormatTranslatedString(text, kTextBookingAccountTaken,
                                         data::FormatAccountNumber(account.m_bookingAccount),
                                         foundation::EscapeMarkup(other.GetName()));
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
      return false;
    }
    if (!data::WalkWasWhole(other)) return false;
  }
  if (account.GetRecordId() == 0) return data::CheckStoreWrite(store.InsertRecord(account));
  if (store.UpdateRecord(account)) return true;
  if (store.LastError() != data::CVarBase::Error::kConflict) {
    data::ShowStoreWriteFailure(store);
    return false;
  }
  // Refused as a conflict: another program saved the bank account since
  // its dialog opened, or deleted it; each is told as what it is.
  const bool gone = !store.LoadRecord(stored, account.GetRecordId()) &&
                    store.LastError() == data::CVarBase::Error::kNone;
  std::string text = foundation::ConstructTranslatedString(data::kStoreWriteConflictMessage);
  if (gone) {
    foundation::FormatTranslatedString(text, kTextBankAccountGone,
                                       foundation::EscapeMarkup(account.GetName()));
  }
  foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
  return false;
}

}  // namespace banking
