#pragma once
// The bookings page prints through the pages' print output
// (printing/page_print_output.h); these are its names for it.

#include "printing/page_print_output.h"

namespace bookings {

using IBookingsPrintOutput = printing::IPagePrintOutput;

inline IBookingsPrintOutput* GetBookingsPrintOutput() { return printing::GetPagePrintOutput(); }
inline void SetBookingsPrintOutput(IBookingsPrintOutput* output) {
  printing::SetPagePrintOutput(output);
}

}  // namespace bookings
