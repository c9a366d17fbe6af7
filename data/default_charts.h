#pragma once
// The default charts of accounts of a new book: six small predefined charts
// (German SKR03 and SKR04 style, Dutch, British, French, Spanish numbering)
// and the chart of only a cash and a bank account.

#include <cstdint>
#include <vector>

#include "data/account.h"

namespace data {

// Chart types (texts 4144 + type, help texts 4176 + type).
enum ChartType : int {
  kChartEmpty = 0,
  kChartSkr03 = 1,
  kChartSkr04 = 2,
  kChartNetherlands = 3,
  kChartBritain = 4,
  kChartFrance = 5,
  kChartSpain = 6,
  kChartFromBook = 7,
  kChartTypeCount = 8,
};

// The cash account number of a predefined chart; 1000 for any other type.
int32_t GetChartCashAccount(int chartType);

// The accounts of `chartType` in their order of creation, names and
// standard texts translated into the user-interface language; accounts
// marked for the standard VAT get `standardVatRate`. Types other than 1..6
// give the chart of type 0.
std::vector<CKonto> BuildDefaultChart(int chartType, int32_t standardVatRate);

// The chart type for the regional settings' country (`countryIndex`, the
// numbering of foundation/regional_defaults.cpp) and language
// (`languageIndex`, 0 German .. 6 Polish): the Netherlands, Great Britain,
// France and Spain take their own charts; a country without a chart of its
// own takes the chart of its language where the program has one (Dutch,
// English, French, Spanish), else the SKR03 chart.
int ChartTypeForCountry(int countryIndex, int languageIndex);

}  // namespace data
