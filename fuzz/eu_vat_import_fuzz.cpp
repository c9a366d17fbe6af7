// Feeds arbitrary text to the reader of EU VAT payment files (the shop's
// order export) and to the texts made from what it found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bookings/core/eu_vat_import.h"
#include "foundation/date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bookings::EuVatPayments payments =
      bookings::ParseEuVatPayments(text, foundation::CDate(15, 6, 2024));
  size_t total = bookings::EuVatPaymentsError(payments).size();
  if (payments.status == bookings::EuVatPayments::Status::kOk) {
    total += bookings::EuVatImportQuestion(payments).size();
  }
  return total == static_cast<size_t>(-1) ? 1 : 0;
}
