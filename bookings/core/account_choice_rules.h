#pragma once
// The rules of the account choice dialogs: which accounts a tab of the
// account picker shows, which finance accounts the finance-account choice
// offers, and how a typed account text is read.

#include <cstdint>
#include <string>
#include <vector>

namespace bookings {

// Tabs of the account picker: 0 all, 1 finance, 2 income, 3 expense.
bool AccountBelongsToTab(int32_t kind, int tab);
// The tab of an account kind (finance 1, income 2, expense 3).
int TabOfKind(int32_t kind);
// The program-wide current tab of the account picker (0 at start).
int& AccountPickerTab();

// The finance accounts of the cache that the choice offers, as "number
// name" with their numbers: the cash account (setting 4) only with
// `includeCash`, the others only with `includeOthers`.
struct AccountChoiceEntry {
  int32_t number = 0;
  std::string text;
  int32_t symbol = -1;
};
std::vector<AccountChoiceEntry> FinanceAccountChoices(bool includeCash, bool includeOthers);

// Reads the account number from a typed choice: the first blank-separated
// part; when that is 0 and there are several parts, the last one; when there
// is one part giving 0, `selectedEntry` read the same way. Returns the
// number when it is above 0 and in the account cache, else 0.
int32_t ReadChosenAccount(const std::string& typed, const std::string& selectedEntry);

}  // namespace bookings
