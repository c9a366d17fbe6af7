#pragma once
// The DATEV export run without its dialogs: the per-account export options
// applied to the bookings of a list (merging into collective bookings,
// automatic accounts, replaced account numbers) and handed to a booking
// exporter in list order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/booking.h"
#include "foundation/containers_small.h"
#include "foundation/date.h"

namespace evaluations {

class CDatevExport;

// The export options of the book's accounts.
struct DatevAccountOptions {
  foundation::CIntMap replacements;  // number -> replacement number (> 0)
  std::vector<int32_t> automaticAccounts;
  std::vector<int32_t> mergeAccounts;
};

// Rebuilds the account cache from the stored accounts (sorted by number)
// and collects their export options; nothing when the walk was cut short
// (the user has been told).
std::optional<DatevAccountOptions> CollectDatevAccountOptions();

// Writes `bookings` (the list's bookings of the period in list order, as
// LoadListedBookings gives them) to `writer`, which has been begun:
// amount-0 bookings are skipped; a booking on a merge account takes in the
// later bookings with the same finance account, booking account, VAT rate
// and EU country unless their sum is 0 (text 265 when more than one, the
// latest date); income or expense comes from the booking account's kind,
// else from the sign. A private line with VAT (a withdrawal for private use
// and its reversal, whose VAT is owed, or a deposit, which owes none) is
// written without tax key and EU rate, as no line against a finance
// account can carry the VAT report's figure; `privateVatLines`
// (when given) receives them as written. Stops at the first line that
// cannot be written and returns false then; `written` (when given)
// receives the lines written.
bool WriteDatevBookings(CDatevExport& writer, const std::vector<data::CBuchung>& bookings,
                        const DatevAccountOptions& options, int* written = nullptr,
                        std::vector<data::CBuchung>* privateVatLines = nullptr);

// The settings of one DATEV file.
struct DatevFileSettings {
  std::string consultantNumber;
  std::string clientNumber;
  int accountNumberLength = 4;
  int lockFlag = 0;
  foundation::CDate periodStart;
  foundation::CDate periodEnd;
};

// The settings from the book's options 14, 15, 16 and 50 (the length
// limited to 4..8) with the given period.
DatevFileSettings ReadDatevFileSettings(const foundation::CDate& periodStart,
                                        const foundation::CDate& periodEnd);

// The whole file: begins `path` with `settings`, writes `bookings` with the
// options of the book's accounts and ends the file. A period or bookings
// that reach into a second fiscal year are refused before anything is
// written (CheckDatevBatchWithinOneYear); the header's period ends at the
// last booking when one lies past `settings.periodEnd` (a period open at its
// end). Every failure has been
// shown to the user when this returns false (a walk over the accounts cut
// short included); the target is then unchanged. After a written file a
// message names the bookings written without tax key although they carry
// VAT: those at a rate DATEV has no key for, and the private lines with VAT,
// whose VAT the tax adviser books.
bool ExportDatevFile(const std::string& path, const DatevFileSettings& settings,
                     const std::vector<data::CBuchung>& bookings);

// The default file name for the settings' period ("EXTF_Januar_2024.csv").
std::string GetDatevDefaultFileName(const DatevFileSettings& settings);

}  // namespace evaluations
