#pragma once
// The values the banking pages keep for the program's run (the main window
// destroys and rebuilds pages when the user switches pages), and the seam
// through which the pages start a retrieval of new transactions.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/period.h"

class QWidget;

namespace banking {

class CBankingKonto;

struct BankingPageValues {
  int tab = 0;                       // banking page: 0 new transactions, 1 booked
  int32_t currentAccount = 0;        // banking page: record id of the account shown
  int32_t rememberedAccount = 0;     // bank-accounts page: selected row when it was left
  foundation::CPeriod bookedPeriod;  // banking page: period of the booked tab
};

// The program-wide values; created on first use. UI thread only.
BankingPageValues& GetBankingPageValues();

// Fetches new transactions of `account` (file import or online run, by its
// kind) with `parent` as the owner of its dialogs; stores the transactions
// and updates the account object. True on success. `readLast` (when given)
// is the account as this program read or stored it last: a fetch that
// stores the account itself (a file import stores it with the
// transactions) sets it to what it stored, so that the caller's write
// after the fetch measures its changes against that, and puts back nothing
// another program changed since.
using BankFetchFunction =
    std::function<bool(CBankingKonto& account, QWidget* parent, CBankingKonto* readLast)>;

// Installs the retrieval; an empty function removes it. Without one the
// pages' fetch commands are disabled.
void SetBankFetchFunction(BankFetchFunction fetch);
const BankFetchFunction& GetBankFetchFunction();

// Loads bank account `id` for a fetch. When it cannot be read, the user is
// told that the book was not read (another program holding the book: once
// per user action, like every read it cuts short), not that a change was
// lost: a fetch begins with nothing typed. With `gone`, an account that is
// no longer in the book (another program deleted it) is not told but noted
// there, for a run over many accounts that passes it by.
bool LoadAccountForFetch(int32_t id, CBankingKonto& account, bool* gone = nullptr);

// Fetches new transactions of `account` through the installed retrieval and
// stores the account (the fetched transactions are stored even when the
// account is not). A deactivated account is not fetched: the user is told
// so. True when transactions were fetched; an online retrieval (not a file
// import, which reports itself) then ends with a message that says how many
// new transactions it brought.
bool FetchAccountTransactions(CBankingKonto& account, QWidget* parent);

// Runs `fetch` (the installed retrieval) for `account`, with `readLast` as
// the account as this program read it last (which the fetch updates), and,
// when it was an
// online retrieval that succeeded, adds the account's name and the number
// of transactions it stored to `summary`. The result of `fetch`; false
// without a fetch when the account's transactions cannot be counted (the
// book cannot be read now: the user is told), and no summary line when
// they cannot be counted after it.
bool FetchNoting(const BankFetchFunction& fetch, CBankingKonto& account, CBankingKonto& readLast,
                 QWidget* parent, std::vector<std::pair<std::string, int>>& summary);

// Shows the message of a finished online retrieval for `summary`, naming
// the accounts `notFetched` that a run ended early did not reach, unless
// `summary` is empty (then nothing was fetched, and the user was told why).
void ShowFetchSummary(const std::vector<std::pair<std::string, int>>& summary,
                      const std::vector<std::string>& notFetched = {});

}  // namespace banking
