#include "banking/ui/banking_page_state.h"

#include <utility>

namespace banking {
namespace {

BankFetchFunction& FetchSlot() {
  static BankFetchFunction fetch;
  return fetch;
}

}  // namespace

BankingPageValues& GetBankingPageValues() {
  static BankingPageValues values;
  return values;
}

void SetBankFetchFunction(BankFetchFunction fetch) { FetchSlot() = std::move(fetch); }

const BankFetchFunction& GetBankFetchFunction() { return FetchSlot(); }

}  // namespace banking
