#pragma once
// The booking text as the exports write it: one line of text without the
// lines that carry the customer's VAT identification number ("ID:" or
// "ID=" at the start of a line), which come out separately.

#include <cstddef>
#include <string>
#include <string_view>

namespace evaluations {

struct ExportBookingText {
  std::string text;   // the other non-empty lines, joined by one blank
  std::string vatId;  // the last "ID:"/"ID=" line's number, or ""
};

// Removes every CR, turns double quotes into apostrophes and splits the text
// at LF; each line is trimmed. A line starting with "ID=" or "ID:" (any
// case) gives the VAT id: the rest trimmed, without blanks, upper-cased and
// cut to 15 characters (a later line wins). The other non-empty lines are
// joined with one blank and cut to `maxTextChars` characters.
ExportBookingText PrepareExportBookingText(std::string_view bookingText, size_t maxTextChars);

// The first `maxChars` characters (code points) of a UTF-8 text.
std::string CutToChars(std::string_view text, size_t maxChars);

// The first three characters of the program-wide currency, upper-cased.
std::string ExportCurrencyCode();

}  // namespace evaluations
