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

// Runs the country dialog for country `id` (EuLand::RunEditDialog) and, on
// OK, stores the record (updated when it was stored before, else inserted)
// and takes its id and rates into the list. True when the country changed.
// A record the book holds but cannot give now (another program holds it)
// opens no dialog and is told; one another program stored for the country
// while the dialog was open is told as its change (29971) and taken into
// the list, the user's entry not stored, so the country never has two.
bool EditEuCountry(int id);

}  // namespace app
