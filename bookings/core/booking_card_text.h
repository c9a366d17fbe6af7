#pragma once
// The texts of the booking card: the long date, the account headings, the
// type, the gross, VAT and net lines with their markup, the booking text
// with the VAT id or the EU country, and the text the card prints.

#include <string>

#include "data/booking_list_entry.h"

namespace bookings {

struct BookingCardTexts {
  std::string longDate;
  std::string financeHeading;  // "<h1>number name</h1>"
  std::string typeText;        // "Einnahmen" or "Ausgaben"
  std::string gross;           // "<h1>45,60 EUR</h1>", red when negative
  std::string rateLabel;       // "USt. 19 %"
  std::string vat;             // "<gray>-</gray>" when there is none
  std::string net;
  std::string bookingHeading;
  std::string body;       // booking text lines joined by "<br>", with id or country
  std::string printText;  // all of it, one block
};

// The card texts of `info` (a booking seen from the page's account).
BookingCardTexts BuildBookingCardTexts(const data::CBuchungInfo& info);

// The booking text as the card shows it: non-empty trimmed lines joined by
// "<br>"; a line starting "ID=" or "ID:" (any case) gives the VAT id, shown
// after the lines as "USt.ID"; else, for an income on an account taxed with
// another EU country's VAT, that country.
std::string BuildCardBodyText(const std::string& text, bool euCountryVat, int32_t kind,
                              int32_t euCountry);

}  // namespace bookings
