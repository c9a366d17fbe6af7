#pragma once
// The merge that ends every file import of a bank account: work records that
// are already stored are dropped, the rest are stored as new transactions.

#include <cstdint>
#include <string_view>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"

namespace banking {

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
};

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
// nothing is written and the account stays as it was (bookNotRead).
MergeResult MergeImportedItems(CBankingKonto& account, std::vector<CBankingItem>& work,
                               int32_t sourceKind);

// True when `a` and `b` are the same text once blanks, tabs and line breaks
// are left out. Statement texts are joined from pieces of a fixed width, and
// how the pieces are joined has changed with the program's versions: a
// transaction stored before such a change is still the one fetched again.
bool SameTextApartFromSpacing(std::string_view a, std::string_view b);

// The string id of the result message for `imported` new transactions.
unsigned GetMergeResultMessageId(int imported);

}  // namespace banking
