#pragma once
// The VAT rates a booking, an account, an EU country or a rule can mean, in
// hundredths of a percent: 0 to 100 % (10000: the whole amount is VAT).

#include <cstdint>

namespace data {

inline constexpr int32_t kMinVatRate = 0;
inline constexpr int32_t kMaxVatRate = 10000;

}  // namespace data
