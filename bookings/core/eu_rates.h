#pragma once
// The VAT rate a booking takes from its EU country and booking account, and
// the country-code shortcut of the VAT field.

#include <cstdint>
#include <string>

namespace bookings {

// The normal rate of `country` (0..27), or its reduced rate when `reduced`;
// 0 for an unknown country. Loads the country list when it is empty.
int32_t EuCountryRate(int32_t country, bool reduced);

// The country whose code is `text` (two letters, any case, the first A..Z
// after upper-casing); -1 when the text is no such code.
int32_t FindEuCountryByCode(const std::string& text);

// The rate a booking on `account` takes when `country` is chosen: the
// country's normal rate when the account is not known, else the reduced
// rate when the account asks for it.
int32_t RateForCountry(int32_t country, int32_t account);

}  // namespace bookings
