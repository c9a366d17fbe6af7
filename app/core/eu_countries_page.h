#pragma once
// The rows of the EU countries page and the storing of an edited country.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The country that the list leaves out (Grossbritannien).
inline constexpr int kLeftOutCountry = 26;

struct EuCountryRow {
  int id = 0;  // country id = picture index
  std::string name;
  std::string code;
  std::string normalRate;   // "19,00 %"
  std::string reducedRate;  // "7,00 %"
};

// The rate as shown: two decimals, the program-wide separator and " %".
std::string FormatRate(int32_t hundredths);

// One row per country of the loaded EU list except Grossbritannien, in the
// list's order.
std::vector<EuCountryRow> BuildEuCountryRows();
// The row of the country `id`.
EuCountryRow BuildEuCountryRow(int id);

// Runs the country dialog for country `id` (EuLand::RunEditDialog) with its
// rates as the book holds them, and stores on OK the rates the user changed
// into the country's record as the book holds it then (inserted when it has
// none); the list takes what the book holds. A rate another program changed
// meanwhile stays unless the user changed it too; a rate both changed is
// told, naming what the book holds, and the dialog stays open with the
// entry, which another OK stores over it. A country never gets two
// records: after an insert the country's records are looked at again, and
// when another program's came first, this one goes and the entry is stored
// into that one. A record the book holds but cannot give now (another
// program holds it) opens no dialog and is told. True when the country's
// row changed.
bool EditEuCountry(int id);

}  // namespace app
