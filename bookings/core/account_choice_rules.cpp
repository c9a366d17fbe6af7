/*
 * Holds the rules for filtering accounts by tab, listing finance accounts and turning typed text
 * into an account number. Reading splits the text at blanks, tries its outer words and accepts
 * only a number found in the account cache. The picker's tab is kept for the whole program run.
 */
#include "bookings/core/account_choice_rules.h"

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"

namespace bookings {
namespace {

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find(' ', pos);
    const size_t stop = end == std::string::npos ? text.size() : end;
    // Consecutive blanks add no empty part: "12  Bank" gives "12" and "Bank".
    if (stop > pos) parts.push_back(text.substr(pos, stop - pos));
    pos = stop + 1;
  }
  return parts;
}

int32_t NumberOfText(const std::string& text) {
  const std::vector<std::string> parts = SplitAtBlanks(text);
  if (parts.empty()) return 0;
  int32_t number = data::AccountNumberOfWord(parts.front());
  // Words between the first and the last are never tried.
  if (number == 0 && parts.size() > 1) number = data::AccountNumberOfWord(parts.back());
  return number;
}

}  // namespace

bool AccountBelongsToTab(int32_t kind, int tab) {
  switch (tab) {
    case 1:
      return kind == data::kKindFinance;
    case 2:
      return kind == data::kKindIncome;
    case 3:
      return kind == data::kKindExpense;
    default:
      return true;
  }
}

// Kinds 0, 1 and 2 give tabs 1, 2 and 3; any other kind falls back to tab 0, which shows all
// accounts.
int TabOfKind(int32_t kind) { return kind >= 0 && kind <= 2 ? kind + 1 : 0; }

int& AccountPickerTab() {
  static int tab = 0;
  return tab;
}

std::vector<AccountChoiceEntry> FinanceAccountChoices(bool includeCash, bool includeOthers) {
  std::vector<AccountChoiceEntry> entries;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const data::CAccountCacheEntry& entry = cache.GetAt(i);
    if (entry.kind != data::kKindFinance) continue;
    const bool isCash = entry.number == cash;
    // Each flag governs its own group: with includeCash false and includeOthers true, only the
    // cash account drops out.
    if (isCash ? !includeCash : !includeOthers) continue;
    entries.push_back(
        {entry.number, data::FormatAccountNumber(entry.number) + " " + entry.name, entry.symbol});
  }
  return entries;
}

int32_t ReadChosenAccount(const std::string& typed, const std::string& selectedEntry) {
  int32_t number = NumberOfText(typed);
  // The selected entry steps in only for empty or one-word input. Several words without a number
  // give 0, so the selection can't silently replace them.
  if (number == 0 && SplitAtBlanks(typed).size() <= 1) number = NumberOfText(selectedEntry);
  if (number <= 0 || data::GetAccountCache().FindByNumber(number) < 0) return 0;
  return number;
}

}  // namespace bookings
