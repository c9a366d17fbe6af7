#include "data/vat_rate.h"

#include "foundation/amounts.h"

namespace data {

std::string VatRateText(int32_t rate) { return foundation::FormatAmount(rate) + " %"; }

}  // namespace data
