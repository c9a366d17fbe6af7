// Feeds arbitrary bytes to what the Stripe run does with the service's JSON
// answers: the balance sums and the mapping of balance transactions onto
// work items.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "banking/banking_item.h"
#include "foundation/json_reader.h"
#include "onlinebanking/run/stripe_run_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  foundation::XJsonValue value;
  if (!value.ParseUtf8(text)) return 0;
  std::vector<std::pair<std::string, int32_t>> sums;
  onlinebanking::SumStripeBalance(value, sums);
  foundation::XJsonValue& list = value.GetMember("data");
  for (int i = 0; i < list.GetCount(); ++i) {
    banking::CBankingItem item;
    onlinebanking::StripeTransactionToItem(list.GetAt(i), item);
  }
  banking::CBankingItem item;
  onlinebanking::StripeTransactionToItem(value, item);
  return 0;
}
