// Feeds arbitrary bytes to the MT940 statement parser; every entry it gives
// is read once so that the sanitizers see each text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "banking/mt940_parser.h"
#include "banking/sepa_purpose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  banking::CMt940Parser parser(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<banking::CMt940Entry> entries;
  const int count = parser.Parse(entries);
  if (count != static_cast<int>(entries.size())) __builtin_trap();
  size_t total = 0;
  for (const banking::CMt940Entry& entry : entries) {
    total += entry.purpose.size() + entry.counterpartyName.size() + entry.bookingText.size() +
             entry.currency.size() + entry.bankCode.size() + entry.accountNumber.size();
    banking::CBankingItem item;
    item.m_amount = entry.amount;
    item.m_purpose = entry.purpose;
    banking::ParseSepaPurpose(item);
  }
  return total == static_cast<size_t>(-1) ? 1 : 0;
}
