#pragma once
// Helpers shared by the report builders: the walk over the book's bookings,
// texts of the string table, account labels and the integer rounding of
// percentages and VAT amounts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/var_data.h"
#include "evaluations/core/report_model.h"

namespace data {
class CBuchung;
}  // namespace data

namespace evaluations {

// Calls `visit` for every booking of the open book, in the store's order.
// False when the walk was cut short (another program held the book past the
// wait; the user has been told): what `visit` gathered is then part of the
// book only, and the caller shows and writes nothing from it.
[[nodiscard]] bool ForEachBooking(const std::function<void(const data::CBuchung&)>& visit);

// A record source for a Load that takes one (the account cache, the EU
// countries): reads with the store's cursor and, when the walk ends, sets
// `whole` as data::WalkWasWhole tells it (the user told of a cut walk).
data::RecordSource WholeWalkSource(bool& whole);

// `numerator` / `denominator` rounded half away from zero; 0 when the
// denominator is 0.
int64_t DivideRoundedHalfAway(int64_t numerator, int64_t denominator);

// The translated string-table text `id` ("" when there is none).
std::string ReportText(unsigned id);

// "<number> <name>" of an account of the cache, the number padded to the
// book's width; account 0 is named "Ohne Angabe", an unknown account has an
// empty name.
std::string AccountLabel(int32_t account);

// True when `accounts` holds `account`.
bool ListHoldsAccount(const std::vector<int32_t>& accounts, int32_t account);

// Texts of the string table used by several reports.
inline constexpr unsigned kTextTotalColon = 149;    // "Gesamt:"
inline constexpr unsigned kTextAllAmountsIn = 151;  // "Alle Angaben in %s"
inline constexpr unsigned kTextNotGiven = 167;      // "Ohne Angabe"
inline constexpr unsigned kTextNoBookings = 172;    // "Keine Buchungen vorhanden"
inline constexpr unsigned kTextIncome = 173;        // "Einnahmen"
inline constexpr unsigned kTextExpenses = 174;      // "Ausgaben"
inline constexpr unsigned kTextSumColon = 214;      // "Summe:"
inline constexpr unsigned kTextNetAmountsIn = 441;  // "Alle Angaben sind Nettowerte in %s"

// What a report shows when its walk over the book was cut short: "Buch
// nicht gelesen" where its figures would stand, so that it does not read as
// a period without bookings.
ReportModel BookNotReadModel();

// The closing lines of the reports: `fillLines` "<fill>" lines, the note
// of text `noteId` formatted with the program-wide currency in small grey,
// and two "<fill>" lines.
void AddCurrencyFooter(ReportModel& model, int fillLines, unsigned noteId);

}  // namespace evaluations
