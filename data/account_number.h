#pragma once
// The numbers an account of the chart can have: 1 to 999.999.999, at most
// nine digits, the widest account number the DATEV export's account field
// holds (account-number length 4 to 8, a personal account one digit more).

#include <cstdint>

namespace data {

inline constexpr int32_t kMinAccountNumber = 1;
inline constexpr int32_t kMaxAccountNumber = 999999999;

}  // namespace data
