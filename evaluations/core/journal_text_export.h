#pragma once
// The journal's text export and its list file in the ANSI form: the export
// options of the accounts, the lines of the text export with collective
// bookings on merge accounts, and writing lines as Windows-1252 with CR LF.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/booking.h"
#include "foundation/period.h"

namespace evaluations {

inline constexpr unsigned kIdsCollectiveBooking = 265;

// The export options of the accounts, collected in one pass over them.
struct JournalExportAccounts {
  std::map<int32_t, int32_t> replacements;  // number -> replacement number
  std::set<int32_t> automatic;              // DATEV automatic accounts
  std::set<int32_t> merge;                  // collective bookings
};

// Refills the account cache from the stored accounts and collects their
// export options. Nothing when the walk was cut short (the user has been
// told), as for LoadPeriodBookings.
std::optional<JournalExportAccounts> CollectJournalExportAccounts();

// Every stored booking dated in `period`, by record id.
std::optional<std::unordered_map<int32_t, data::CBuchung>> LoadPeriodBookings(
    const foundation::CPeriod& period);

// The booking text as a field: ";" becomes ",", the separator is removed,
// CR removed and LF becomes a blank.
std::string CleanJournalExportText(const std::string& text, const std::string& separator);

// The header line: the titles of the date, document, account, contra
// account, amount, VAT rate and text columns, upper-cased.
std::string JournalTextExportHeader(const std::string& separator);

// One line of `booking` (accounts already replaced), without line end.
std::string JournalTextExportLine(const data::CBuchung& booking, const std::string& separator);

// The lines of the text export (header first) for the list rows in display
// order; a null row is not among the period bookings and is skipped. On a
// merge account the later rows with the same finance account, booking
// account and VAT rate form one collective booking unless they sum to 0.
std::vector<std::string> BuildJournalTextExport(const std::vector<const data::CBuchung*>& rows,
                                                const JournalExportAccounts& accounts,
                                                const std::string& separator);

}  // namespace evaluations
