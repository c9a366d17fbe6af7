/*
 * Turns stored transactions and bank accounts into the cell texts, totals and counts that the
 * banking pages show. BuildTransactionRow writes a transaction as six cells with colour tags, and
 * BuildTransactionTotals reads cells of that layout back as text, so column positions and the
 * amount format must change in both together. The functions that walk the store ask
 * data::WalkWasWhole at the end and give up a partial result when the walk was cut short. Nothing
 * is kept between calls.
 */
#include "banking/ui/banking_rows.h"

#include <algorithm>
#include <cstdlib>

#include "banking/bank_account_ops.h"
#include "banking/sepa_purpose.h"
#include "data/account_cache.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"

namespace banking {
namespace {

constexpr unsigned kTextRecognisedCount = 249;
constexpr unsigned kTextOneTransaction = 192;
constexpr unsigned kTextTransactions = 193;
constexpr unsigned kTextDeactivated = 491;
constexpr unsigned kTextKindFirst = 4280;
constexpr unsigned kTextStripe = 29956;
constexpr unsigned kTextFetchFinished = 31351;
constexpr unsigned kTextNoneFetched = 31352;
constexpr unsigned kTextOneFetched = 31353;
constexpr unsigned kTextSomeFetched = 31354;
constexpr unsigned kTextNotFetched = 31358;

std::string Translated(unsigned id) { return foundation::ConstructTranslatedString(id); }

// Splits at line feeds; a piece keeps a carriage return before its feed.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t feed = text.find('\n', start);
    if (feed == std::string::npos) {
      // The rest after the last feed is added even when it is empty, so there is at least one
      // piece and pieces[0] needs no check.
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
}

// Reads an amount cell ("-1.234,56 EUR") as cents and currency.
void ReadAmountCell(const std::string& cell, int64_t& cents, std::string& currency) {
  const std::string text = StripMarkup(cell);
  std::string amount;
  currency.clear();
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && text[i] != ' ') amount += text[i++];
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && text[i] != ' ') currency += text[i++];
  // Dropping both separators turns "-1.234,56" into "-123456", which is the value in cents. This
  // relies on two decimals in the cell: "5,0" would read as 50. An empty cell gives 0 and an empty
  // currency.
  std::string digits;
  for (char c : amount) {
    if (c != '.' && c != ',') digits += c;
  }
  cents = std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

// Drops the text from a '<' up to the next '>', so "<green>Miete" becomes "Miete". A '>' outside a
// tag is kept, while a '<' that is never closed swallows the rest.
std::string StripMarkup(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
    } else if (!inTag) {
      out += c;
    }
  }
  return out;
}

TransactionRow BuildTransactionRow(const CBankingItem& item, int tab,
                                   const foundation::CIdStringList& ruleNames,
                                   const RuleSymbols& ruleSymbols) {
  TransactionRow row;
  row.cells.resize(6);
  // A row on tab 1, or one without a rule, keeps the default image of TransactionRow.
  if (tab == 0 && item.m_ruleId != 0) row.image = ruleSymbols.GetSymbol(item.m_ruleId);
  row.cells[0] = item.m_date.Format();
  // Texts from the bank stand in the list's colour markup: escaped, a
  // payer's "<red>" shows as written and colours nothing.
  row.cells[1] = foundation::EscapeMarkup(item.m_bookingText);

  const std::string& purpose = HasSepaPurpose(item) ? item.m_sepaPurpose : item.m_purpose;
  std::vector<std::string> pieces = SplitLines(purpose);
  // Escaping comes after the split and before the cell is put together, so the line feed added
  // below stays a real one.
  for (std::string& piece : pieces) piece = foundation::EscapeMarkup(piece);
  if (!item.m_counterpartyName.empty()) {
    row.cells[2] = foundation::EscapeMarkup(item.m_counterpartyName) + "\n" + pieces[0];
  } else {
    // Without a name the first two lines are joined with no separator: "Rechnung" and "4711" show
    // as "Rechnung4711". Further lines are left out, and with a name only the first line is shown.
    row.cells[2] = pieces[0];
    if (pieces.size() >= 2) row.cells[2] += pieces[1];
  }

  if (tab == 1) {
    row.cells[3] = item.m_bookingAccounts;
  } else if (item.m_ruleId != 0) {
    row.cells[3] = "<green>" + ruleNames.GetTextById(static_cast<uint32_t>(item.m_ruleId));
  }

  int64_t amount = item.m_amount;
  int64_t fee = item.m_fee;
  // An outgoing transaction with a compensation shows its two parts instead of its own amount:
  // -1050 with original 1000 and compensation 50 gives -1000 and -50. Both come out negative
  // whatever sign they were stored with.
  if (item.m_amount < 0 && item.m_compensationAmount != 0) {
    amount = -std::llabs(int64_t{item.m_originalAmount});
    fee = -std::llabs(int64_t{item.m_compensationAmount});
  }
  row.cells[4] = foundation::FormatAmountGroupedRedIfNegative(amount, item.m_currency);
  if (fee != 0) row.cells[5] = foundation::FormatAmountGroupedRedIfNegative(fee, item.m_currency);
  return row;
}

// Tab 0 ignores the period. On tab 1 both ends of the period are included, an empty start date
// sets no lower limit, an open end switches off the upper one, and a booked item without a date is
// not shown.
bool ShowsOnTab(const CBankingItem& item, int tab, const foundation::CPeriod& period) {
  const bool booked = item.m_flags[kItemFlagBooked] != 0;
  if (tab == 0) return !booked;
  if (!booked || item.m_date.IsEmpty()) return false;
  if (!period.m_dateFrom.IsEmpty() && item.m_date < period.m_dateFrom) return false;
  return period.m_bOpenEnd != 0 || !(item.m_date > period.m_dateTo);
}

TransactionTotals BuildTransactionTotals(const std::vector<std::vector<std::string>>& rows) {
  const std::string programCurrency = foundation::GetGlobalCurrency();
  // The program currency takes index 0 before any row is read; the totals at the end rely on that
  // position.
  std::vector<std::string> currencies{programCurrency};
  std::vector<int64_t> amounts{0};
  std::vector<int64_t> fees{0};
  // Finds the index of a currency or appends it to all three vectors at once, which keeps their
  // indexes in step.
  auto indexOf = [&](const std::string& currency) {
    for (size_t i = 0; i < currencies.size(); ++i) {
      if (IsSameCurrency(currencies[i], currency)) return i;
    }
    currencies.push_back(currency);
    amounts.push_back(0);
    fees.push_back(0);
    return currencies.size() - 1;
  };
  int recognised = 0;
  for (const std::vector<std::string>& cells : rows) {
    // The tag must go before the test: a rule with an empty name leaves just "<green>" in the cell
    // and is not counted.
    if (cells.size() > 3 && !StripMarkup(cells[3]).empty()) ++recognised;
    for (size_t column : {size_t{4}, size_t{5}}) {
      if (cells.size() <= column) continue;
      int64_t cents = 0;
      std::string currency;
      ReadAmountCell(cells[column], cents, currency);
      if (currency.empty()) currency = programCurrency;
      const size_t index = indexOf(currency);
      (column == 4 ? amounts : fees)[index] += cents;
    }
  }
  TransactionTotals totals;
  if (recognised > 0) {
    foundation::FormatTranslatedString(totals.recognised, kTextRecognisedCount, recognised);
    totals.recognised = "<green>" + totals.recognised;
  }
  // Sums in other currencies stay out of these two totals, but their rows still count in the
  // number of transactions.
  totals.amount = foundation::FormatAmountGroupedRedIfNegative(amounts[0], programCurrency);
  totals.fee = foundation::FormatAmountGroupedRedIfNegative(fees[0], programCurrency);
  const int count = static_cast<int>(rows.size());
  if (count == 1) {
    totals.count = Translated(kTextOneTransaction);
  } else {
    foundation::FormatTranslatedString(totals.count, kTextTransactions, count);
  }
  return totals;
}

// With an account id only that account's entry is renewed, with 0 the whole map. An account
// without new transactions gets no entry.
bool CountNewTransactions(NewTransactionCounts& counts, int32_t accountId) {
  NewTransactionCounts recounted;
  CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_flags[kItemFlagBooked] != 0) continue;
    if (accountId != 0 && item.m_bankAccountId != accountId) continue;
    ++recounted[item.m_bankAccountId];
  }
  const bool whole = data::WalkWasWhole(item);
  // The old entry must go first, because merge keeps an existing key and would ignore the new
  // count. After a cut walk it stays removed, so neither a stale nor a partial number is left.
  if (accountId != 0) {
    counts.erase(accountId);
  } else {
    counts.clear();
  }
  if (whole) counts.merge(recounted);
  return whole;
}

std::vector<CBankingKonto> ReadBankAccountsInOrder(bool* whole) {
  std::vector<CBankingKonto> accounts;
  CBankingKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  const bool read = data::WalkWasWhole(account);
  if (whole) *whole = read;
  // An empty result can mean no accounts or a cut walk; only `whole` tells them apart.
  if (!read) return {};
  std::stable_sort(accounts.begin(), accounts.end(),
                   [](const CBankingKonto& a, const CBankingKonto& b) {
                     return a.GetRecordId() < b.GetRecordId();
                   });
  return accounts;
}

std::string BankKindLabel(int32_t kind) {
  // This text lies outside the run that starts at kTextKindFirst, so the kind is handled before
  // the id is calculated.
  if (kind == kBankKindStripe) return Translated(kTextStripe);
  if (kind < kBankKindFinTs || kind > kBankKindStripe) return {};
  return Translated(kTextKindFirst + static_cast<unsigned>(kind));
}

int32_t BankKindSymbol(int32_t kind) {
  constexpr int32_t kBankSymbol = 5;
  constexpr int32_t kWalletSymbol = 1;
  constexpr int32_t kCardSymbol = 10;
  return kind == kBankKindStripe   ? kCardSymbol
         : kind == kBankKindPaypal ? kWalletSymbol
                                   : kBankSymbol;
}

int32_t ShownBankSymbol(const CBankingKonto& account) {
  // Symbol 0 is a valid choice of its own; only a negative value falls back to the symbol of the
  // kind.
  return account.m_symbol >= 0 ? account.m_symbol : BankKindSymbol(account.m_kind);
}

// The match with the lowest record id wins. `found` is left untouched when the result is false,
// which also happens after a cut walk, so check `whole` before treating the booking account as
// free.
bool FindBankAccountOnBookingAccount(int32_t bookingAccount, int32_t exceptRecordId,
                                     CBankingKonto& found, bool* whole) {
  for (CBankingKonto& account : ReadBankAccountsInOrder(whole)) {
    if (account.GetRecordId() != exceptRecordId && account.m_bookingAccount == bookingAccount) {
      found = std::move(account);
      return true;
    }
  }
  return false;
}

// Counts booked and new transactions alike. FetchNoting subtracts two of these counts, so -1 has
// to be checked first and must not enter the difference.
int CountStoredTransactions(int32_t accountId) {
  int count = 0;
  CBankingItem item;
  while (item.ReadNext()) count += item.m_bankAccountId == accountId ? 1 : 0;
  return data::WalkWasWhole(item) ? count : -1;
}

std::string FetchSummaryText(const std::vector<std::pair<std::string, int>>& fetched,
                             const std::vector<std::string>& notFetched) {
  std::string lines;
  for (const auto& [name, count] : fetched) {
    std::string line;
    const std::string shown = foundation::EscapeMarkup(name);
    // The count is a difference of two counts, so it can be negative when transactions were
    // removed during the fetch.
    if (count <= 0) {
      foundation::FormatTranslatedString(line, kTextNoneFetched, shown);
    } else if (count == 1) {
      foundation::FormatTranslatedString(line, kTextOneFetched, shown);
    } else {
      foundation::FormatTranslatedString(line, kTextSomeFetched, shown, count);
    }
    if (!lines.empty()) lines += "<br>";
    lines += line;
  }
  for (const std::string& name : notFetched) {
    std::string line;
    foundation::FormatTranslatedString(line, kTextNotFetched, foundation::EscapeMarkup(name));
    if (!lines.empty()) lines += "<br>";
    lines += line;
  }
  std::string text;
  foundation::FormatTranslatedString(text, kTextFetchFinished, lines);
  return text;
}

std::string AccountRowPrefix(const CBankingKonto& account) {
  if (account.m_deactivated != 0) return "<gray>";
  if (account.m_kind == kBankKindFinTs && !IsFinTsSynchronized(account)) return "<gray>";
  return std::string();
}

std::vector<std::string> BuildBankAccountRow(const CBankingKonto& account, int newCount,
                                             const foundation::CDate& today) {
  const std::string prefix = AccountRowPrefix(account);
  std::vector<std::string> cells(6);
  // Each line of a cell gets the prefix again after its line feed.
  cells[0] = prefix + account.m_name + "\n" + prefix;
  cells[0] += BankKindLabel(account.m_kind);
  cells[1] = prefix + GetDetailText(account);
  if (account.m_deactivated != 0) cells[1] += "\n" + prefix + Translated(kTextDeactivated);
  // At most two balances are shown, although ProgramCurrencyBalance goes through all of them.
  for (int i = 0; i < account.m_balances.GetCount() && i < 2; ++i) {
    if (i > 0) cells[2] += "\n";
    cells[2] += prefix + foundation::FormatAmountGroupedRedIfNegative(
                             account.m_balances.GetValueAt(i), account.m_balances.GetKeyAt(i));
  }
  if (!account.m_fetchDate.IsEmpty()) {
    // A date of today or later counts as current. Its green replaces the prefix, so the date is
    // green even in a gray row.
    const bool current = !(account.m_fetchDate < today);
    cells[3] = (current ? std::string("<green>") : prefix) + account.m_fetchDate.Format();
  }
  if (newCount != 0) cells[4] = prefix + std::to_string(newCount);
  cells[5] = prefix + data::FormatAccountNumber(account.m_bookingAccount);
  return cells;
}

int64_t ProgramCurrencyBalance(const CBankingKonto& account) {
  const std::string programCurrency = foundation::GetGlobalCurrency();
  int64_t sum = 0;
  for (int i = 0; i < account.m_balances.GetCount(); ++i) {
    const std::string currency = account.m_balances.GetKeyAt(i);
    // A balance without a currency counts as program currency, and others are skipped, not
    // converted: with EUR as program currency, 10000 EUR and 5000 USD give 10000.
    if (currency.empty() || IsSameCurrency(currency, programCurrency))
      sum += account.m_balances.GetValueAt(i);
  }
  return sum;
}

}  // namespace banking
