#pragma once
// The VAT rates a booking, an account, an EU country or a rule can mean, in
// hundredths of a percent: 0 to 100 % (10000: the whole amount is VAT).

#include <cstdint>
#include <string>

namespace data {

inline constexpr int32_t kMinVatRate = 0;
inline constexpr int32_t kMaxVatRate = 10000;

// True when `rate` is one a VAT rate can be. A booking is never stored with
// any other: a rule, account or EU country an earlier version stored with
// one books nothing until it is corrected.
inline constexpr bool IsVatRate(int32_t rate) { return rate >= kMinVatRate && rate <= kMaxVatRate; }

// "150,00 %": a rate in hundredths as the messages name it.
std::string VatRateText(int32_t rate);

}  // namespace data
