#pragma once
// What a selected report line stands for: the page turns the line's link
// value into the program-wide booking search filter or booking selection
// and names the main-window command that opens the journal page on it.

#include <cstdint>
#include <string>

#include "foundation/period.h"
#include "ui/framework/command_ids.h"

namespace evaluations {

// Main-window commands that open the journal page.

// Fills the search filter or the booking selection for the line with link
// value `link` of report `type` (3 profit and loss, 4 VAT, 5 EU countries)
// over `period`; returns the command to post to the main window, 0 when the
// line opens nothing (no link, another report, a group line of an account
// without group).
unsigned FillBookingsOfReportLine(int type, uint32_t link, const foundation::CPeriod& period);

// Fills the booking selection with the bookings of account `account` and
// kind `kind` (1 income, 2 expenses) in month `month` (1..12; else the
// whole year) of `year`, titled "<label> <year>"; returns the command.
unsigned FillBookingsOfMonthsRow(int32_t account, int kind, int month, int year,
                                 const std::string& label);

}  // namespace evaluations
