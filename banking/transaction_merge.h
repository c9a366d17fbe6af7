#pragma once
// The merge that ends every file import of a bank account: work records that
// are already stored are dropped, the rest are stored as new transactions.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"

namespace data {
class RecordHolds;
}

namespace banking {

// Whether the bank account whose transactions an import or a fetch stores
// is there to own them.
enum class BankAccountHold {
  kHeld,    // held until the operation ends, and still stored
  kGone,    // another program deleted it meanwhile (or it was never stored)
  kBusy,    // another program holds it past the action's wait (deletes it)
  kUnread,  // it could not be read (the store's LastError() tells why)
  kFailed,  // it could not be held (a file error)
};

// Holds the record of `account` in `holds` until the operation ends, so
// that another program's delete of the account waits until the
// transactions are stored (and then takes them along), and looks whether
// the account is still stored. Only with kHeld are transactions stored for
// it: they would otherwise belong to no account. With kHeld, `held` (when
// given) gets the account as the book holds it.
BankAccountHold HoldBankAccount(data::RecordHolds& holds, const CBankingKonto& account,
                                CBankingKonto* held = nullptr);

struct MergeResult {
  int imported = 0;          // transactions stored
  bool storeFailed = false;  // a transaction could not be written
  // A write failed because another program kept the book (or the
  // transaction) locked past the store's wait.
  bool storeHeld = false;
  // The stored transactions could not all be read (another program holds
  // the book; the user was told): nothing was stored and the account was
  // left as it was.
  bool bookNotRead = false;
  // Another program deleted the account meanwhile: nothing was stored and
  // the account was left as it was.
  bool accountGone = false;
  // Another program holds the account past the wait (deletes it, say):
  // nothing was stored and the account was left as it was.
  bool accountHeld = false;
  // The import's decision does not hold for the account as the book holds
  // it (another program set it up anew meanwhile): nothing was stored and
  // the account was left as it was.
  bool decidedOtherwise = false;
};

// Whether an import's decision holds for the account as the book holds it
// (`held`), asked while the account is held for the merge, so that no
// other program changes it between the decision and the write.
using ImportStillHolds = std::function<bool(const CBankingKonto& held)>;

// Merges the work records of one import (source kind `sourceKind`) into the
// stored transactions of `account`: the latest dated work record becomes the
// account's fetch date; stored transactions of the account and source kind
// lose their new flag; each stored transaction dated within the work
// records' date range removes at most one equal work record (amount, date,
// currency, bank and account exactly; purpose, name and booking text apart
// from blanks and line breaks, see SameTextApartFromSpacing); the
// others are stored with the new flag and their currency joins the
// account's currency list. The account itself is not stored. When the walk
// over the stored transactions is cut short, nothing is decided from it:
// nothing is written and the account stays as it was (bookNotRead). The
// account is held meanwhile (HoldBankAccount): one another program deleted
// gets nothing (accountGone), one it holds past the wait neither
// (accountHeld). `stillHolds`, when given, is asked once the account is
// held; false stores nothing (decidedOtherwise).
MergeResult MergeImportedItems(CBankingKonto& account, std::vector<CBankingItem>& work,
                               int32_t sourceKind, const ImportStillHolds& stillHolds = {});

// Clears the new flag of `item`; false when it has none.
bool ClearNewMark(CBankingItem& item);

// How the rewrite of the stored transactions a walk gathered went.
struct StoredUpdates {
  bool failed = false;  // a transaction could not be rewritten
  bool held = false;    // ... because another program held the book
};

// Makes `settle` on each of `items` (stored transactions an import or a
// fetch walked over) and rewrites those it changed (`settle` returns false
// for a version that needs nothing). One that another program saved since
// the walk is loaded again and settled as it stands then, and one it
// deleted needs nothing: neither is a failure, as the other program's save
// may have settled the change already (booked the transaction, say).
StoredUpdates SettleStoredTransactions(std::vector<CBankingItem>& items,
                                       const std::function<bool(CBankingItem&)>& settle);

// True when `a` and `b` are the same text once blanks, tabs and line breaks
// are left out. Statement texts are joined from pieces of a fixed width, and
// how the pieces are joined has changed with the program's versions: a
// transaction stored before such a change is still the one fetched again.
bool SameTextApartFromSpacing(std::string_view a, std::string_view b);

// The string id of the result message for `imported` new transactions.
unsigned GetMergeResultMessageId(int imported);

}  // namespace banking
