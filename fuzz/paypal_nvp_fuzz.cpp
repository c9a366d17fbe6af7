// Feeds arbitrary bytes to the PayPal client as the service's answer: the
// split into pairs, the error check and the item keys, with a list as long
// as the answer asks for.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "onlinebanking/paypal_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<onlinebanking::PaypalPair> pairs = onlinebanking::SplitPaypalReply(text);
  onlinebanking::CPaypalApi api(nullptr);
  api.m_bIgnoreFees = size % 2;
  if (api.CheckReplyForError(pairs)) return 0;
  const int count = onlinebanking::CountKeysWithPrefix(pairs, "L_TRANSACTIONID");
  onlinebanking::CPaypalTransactionList list;
  list.AddEmptyItems(count);
  api.ParseItems(pairs, list);
  foundation::CPeriod period;
  list.GetDateRange(period);
  onlinebanking::CPaypalTransaction holder;
  list.GetLatestTime(holder);
  onlinebanking::CPaypalTransactionList page;
  page.AddEmptyItems(count / 2);
  list.MergePage(page);
  return 0;
}
