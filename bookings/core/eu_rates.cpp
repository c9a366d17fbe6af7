/*
 * Looks up VAT rates and country ids in the shared list of EU countries. Both searches go through
 * LoadedCountries, which fills the list when it is empty, and RateForCountry settles on the normal
 * or reduced rate from the account before it calls EuCountryRate.
 */
#include "bookings/core/eu_rates.h"

#include "data/account_cache.h"
#include "data/eu_country.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

data::EuLandArray& LoadedCountries() {
  data::EuLandArray& countries = data::GetEuLandArray();
  if (countries.GetCount() == 0) countries.Load();
  return countries;
}

}  // namespace

int32_t EuCountryRate(int32_t country, bool reduced) {
  data::EuLandArray& countries = LoadedCountries();
  for (int i = 0; i < countries.GetCount(); ++i) {
    const data::EuItem* item = &countries.GetAt(i);
    if (item && item->m_nId == country) return reduced ? item->reducedRate : item->normalRate;
  }
  return 0;
}

int32_t FindEuCountryByCode(const std::string& text) {
  const std::string code = platform::ToUpperUtf8(text);
  // The size counts bytes, and a single "Ä" has two in UTF-8; the range test on the first byte
  // turns it away.
  if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z') return -1;
  data::EuLandArray& countries = LoadedCountries();
  for (int i = 0; i < countries.GetCount(); ++i) {
    const data::EuItem* item = &countries.GetAt(i);
    if (item && item->code == code) return item->m_nId;
  }
  return -1;
}

int32_t RateForCountry(int32_t country, int32_t account) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = account > 0 ? cache.FindByNumber(account) : -1;
  const bool reduced = index >= 0 && cache.GetAt(index).euRateChoice == 1;
  return EuCountryRate(country, reduced);
}

}  // namespace bookings
