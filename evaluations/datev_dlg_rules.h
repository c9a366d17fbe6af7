#pragma once
// What the DATEV export dialog and the export options decide, without Qt:
// the stored length and lock choice, the check of the consultant and client
// numbers, and the texts of the choice links and of the options list.

#include <string>
#include <vector>

#include "evaluations/core/datev_export.h"

namespace data {
class CKonto;
}

namespace evaluations {

// Controls of dialog 181 a refusal focuses.
inline constexpr int kIdDatevConsultant = 1144;
inline constexpr int kIdDatevClient = 1145;

// The account-number length of the DATEV file for a stored option 14:
// missing gives 4, below 4 gives 4, above 8 gives 8.
int DatevLengthFromOption(bool present, int stored);

// The refusal of the two numbers as typed: text 261 (focus the consultant
// edit) for an empty consultant number, 262 for an empty client number,
// 263 and 267 for a number that is not 1..7 (1..5) plain digits, since any
// other character could break the header line. 0 when both are fine;
// `focusId` then stays unchanged.
unsigned CheckDatevNumbers(const std::string& consultant, const std::string& client, int& focusId);

// The link text of the account-number length (4..8, clamped) in DATEV mode,
// of the separator (0 tab, 1 semicolon) in text/CSV mode.
std::string DatevLengthText(int length);
std::string SeparatorText(int semicolon);
// Text 525 or 526 for the lock choice.
std::string LockChoiceText(int lock);
// "<b><green>1 Buchung", "<b><green>3 Buchungen", "<b><red>0 Buchungen".
std::string BookingCountText(int count);

// The four cells of the export options list for `account`: "number name",
// merge, automatic account, the number written at export.
std::vector<std::string> ExportOptionCells(const data::CKonto& account);

}  // namespace evaluations
