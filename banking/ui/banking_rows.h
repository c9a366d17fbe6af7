#pragma once
// The texts of the rows and totals of the two banking pages, built from the
// records without any window: the cells of a transaction row, the totals of
// the transaction list, the cells of a bank-account row and the counts of
// new transactions per bank account.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule_engine.h"
#include "foundation/containers_small.h"
#include "foundation/period.h"

namespace banking {

// The six cells of a transaction row (date, booking text, payer/purpose,
// recognition or booking accounts, amount, fee) and its row image.
struct TransactionRow {
  std::vector<std::string> cells;
  int image = -1;
};

// The row of `item` on tab `tab` (0 new, 1 booked); `ruleNames` and
// `ruleSymbols` come from the last recognition run.
TransactionRow BuildTransactionRow(const CBankingItem& item, int tab,
                                   const foundation::CIdStringList& ruleNames,
                                   const RuleSymbols& ruleSymbols);

// True when `item` belongs on tab `tab`: tab 0 shows what is not booked,
// tab 1 the booked transactions with a date inside `period` (an open end
// takes every later date).
bool ShowsOnTab(const CBankingItem& item, int tab, const foundation::CPeriod& period);

// The texts of the totals panel of the transaction list.
struct TransactionTotals {
  std::string recognised;  // "<green>%d erkannt" or ""
  std::string amount;
  std::string fee;
  std::string count;  // "1 Umsatz" / "%d Umsätze"
};

// Totals of rows given by their cell texts (column 3 recognition, column 4
// amount with currency, column 5 fee). Amounts are summed per currency; the
// panel shows the sums of the program currency.
TransactionTotals BuildTransactionTotals(const std::vector<std::vector<std::string>>& rows);

// `text` without any "<...>" tags.
std::string StripMarkup(const std::string& text);

// Number of transactions not booked, per bank-account record id.
using NewTransactionCounts = std::map<int32_t, int>;
// Recounts `counts` for account `accountId`, or for every account when it
// is 0. When the transactions cannot all be read (the user is told), those
// counts are left out rather than shown short, and the result is false.
bool CountNewTransactions(NewTransactionCounts& counts, int32_t accountId = 0);

// Every bank account of the book in the order they were created (by record
// id): an account that was edited or synchronised keeps its place in the
// lists, although the store may have moved its record to the file's end.
// None when they cannot all be read (the user is told; `whole`, when given,
// is set false then), never a part of them.
std::vector<CBankingKonto> ReadBankAccountsInOrder(bool* whole = nullptr);

// The label of a kind of account ("HBCI-Konto", "PayPal", "CSV-Import",
// "MT940-Import", "Stripe"), translated; empty for an unknown kind.
std::string BankKindLabel(int32_t kind);
// The picture of a kind of account in the bank symbol strip: a wallet for
// PayPal, a card for Stripe, a bank for the others. A new account starts
// with it.
int32_t BankKindSymbol(int32_t kind);
// The picture an account shows in lists, headers and dialogs: its own
// symbol, else its kind's (an account whose symbol was never chosen or was
// removed still shows what it is).
int32_t ShownBankSymbol(const CBankingKonto& account);

// The first stored bank account other than record `exceptRecordId` whose
// booking account is `bookingAccount`; false when none is, or when the bank
// accounts cannot all be read (the user is told and `whole`, when given, is
// set false: nothing may be decided then).
bool FindBankAccountOnBookingAccount(int32_t bookingAccount, int32_t exceptRecordId,
                                     CBankingKonto& found, bool* whole = nullptr);

// Number of stored transactions of bank account `accountId`, booked or not;
// -1 when they cannot all be read (the user is told).
int CountStoredTransactions(int32_t accountId);

// The message that confirms a finished online retrieval: one line per
// account with the number of transactions it brought ("Girokonto: 3 neue
// Umsätze", "keine neuen Umsätze" for none), then one per account that a
// run ended early did not fetch ("Sparkonto: nicht abgerufen").
std::string FetchSummaryText(const std::vector<std::pair<std::string, int>>& fetched,
                             const std::vector<std::string>& notFetched = {});

// "<gray>" for a deactivated account or a FinTS account not yet
// synchronised, else "".
std::string AccountRowPrefix(const CBankingKonto& account);

// The six cells of a bank-account row of the bank-accounts page: name and
// kind, detail text, balances, fetch date, new transactions, booking
// account. `today` decides the green fetch date.
std::vector<std::string> BuildBankAccountRow(const CBankingKonto& account, int newCount,
                                             const foundation::CDate& today);

// The account's balance in the program's currency for the page's total:
// its balances whose currency is the program's (IsSameCurrency: "EUR" under
// a book currency "€"; a balance without currency, kept from older
// accounts, counts as one). A balance in another currency is no amount of
// the program's currency and stays out.
int64_t ProgramCurrencyBalance(const CBankingKonto& account);

}  // namespace banking
