#pragma once
// The decisions behind the bank-account operations that the pages call:
// which road a fetch takes, whether a FinTS account is synchronised, whether
// a changed FinTS set-up needs a new synchronisation, and the account's
// second text in lists. The dialogs themselves live in the user interface.

#include <optional>
#include <string>

#include "banking/banking_account.h"
#include "banking/fints_access.h"

namespace banking {

enum FetchRoute : int {
  kFetchFileImport = 0,     // the file import dialog
  kFetchNothing = 1,        // FinTS account without user id or server: done
  kFetchRun = 2,            // the banking run (after EnsurePin)
  kFetchMissingPaypal = 3,  // message 29134
  kFetchMissingStripe = 4,  // message 29253
};

// The road of the fetch command for `account`: CSV and MT940 accounts and
// PayPal accounts fed by files import a file; a FinTS account without user
// id or server address does nothing; PayPal without API user, password or
// signature and Stripe without secret key are refused; else the run.
FetchRoute GetFetchRoute(const CBankingKonto& account);

// True for kinds other than FinTS; for FinTS true when the access list can
// be loaded and its customer system id is neither empty nor "0".
bool IsFinTsSynchronized(const CBankingKonto& account);

// True when a PIN is at hand for a FinTS run (the stored PIN or the entered
// PIN has more than 4 characters) or the account is no FinTS account.
bool HasPinAtHand(const CBankingKonto& account);

// True when bank code, account number, customer id, server address or HBCI
// version differ between `before` and `after` (texts compared exactly): the
// account must then be synchronised again.
bool FinTsSetupNeedsResync(const onlinebanking::CFinTsAccess& before,
                           const onlinebanking::CFinTsAccess& after);

// Marks `access` as not synchronised: TAN procedure 999, no customer system
// id.
void MarkFinTsUnsynchronized(onlinebanking::CFinTsAccess& access);

// PayPal set-up on OK: a date equal to the account's fetch date keeps date
// and fetch time; otherwise the fetch date becomes `date` (today when it is
// empty) with the fetch time 00:00.
void ApplyPaypalFetchDate(CBankingKonto& account, const foundation::CDate& date);

// Stores `account`, which a fetch or an import changed from `before` (the
// account as it was loaded). When another program saved the account
// meanwhile (renamed it, fetched it as well), that version is loaded and
// every field the fetch changed is set on it, so that neither the fetch's
// date, balance, currencies and access data nor the other program's change
// is lost; an account number the other program stored meanwhile stays
// (an import's learnt number belongs to the set-up it decided with), unless
// this program set the account up for another account. `account` then
// holds what was stored. False when it could not be
// stored: the store's LastError tells why (kNone: another program deleted
// the account).
bool StoreChangedAccount(CBankingKonto& account, const CBankingKonto& before);

// Why no bank account may book to account `number`: the string-table text
// that says why (an account of the chart that is no finance account, or
// the cash account), else 0 (also for a number no account has, which the
// callers look at themselves); none when the accounts could not all be read
// (the user was told).
std::optional<unsigned> WhyNoBankAccountMayBookTo(int32_t number);

// Stores `account` as the user set it up: inserted when it has no record
// id yet, else what the user changed (`account` against `seen`, the bank
// account as the dialog showed it) is written into the bank account as the
// book holds it now, so that another program's fetch or save of other
// fields meanwhile stays. A field that other program changed as well is
// not decided in silence: nothing is stored, the user is told the fields
// and what the bank account holds now, and `seenOnConflict` (when given)
// receives `seen` with those fields as the book holds them, so that the
// dialog, kept open, stores the entry over them on another OK. A booking
// account the user chose is held while the bank account is written
// (data::BookingAccountHolds): one that another program deleted or
// renumbered since the user chose it, or holds past the wait, is named, the
// chart is read anew and nothing is stored; so is a booking account the
// save puts on it that is no finance account or the cash account by now
// (another program changed it meanwhile), or that another bank account
// took. A bank account another program deleted is told. On success
// `account` holds what was stored; false when nothing was stored (the user
// was told why).
bool StoreBankAccountOnItsBookingAccount(CBankingKonto& account, const CBankingKonto& seen,
                                         CBankingKonto* seenOnConflict = nullptr);

// The second line of the account in lists: the FinTS account number (entry 1
// of an access list of at least 18 entries), the PayPal e-mail address, the
// payment service's name for Stripe, the account's own number as its files
// name it for CSV (empty while none did), the sample copy name for MT940.
std::string GetDetailText(const CBankingKonto& account);

}  // namespace banking
