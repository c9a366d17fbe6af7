#pragma once
// Small rules on bookings that many pages share: the text a list shows for
// a booking, the bank reference kept in a booking text, the marking by the
// kind of the booking account, and reading an account typed as a number and
// a name (with the offer to create an account that does not exist).

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

class CBuchung;

// The booking text with every line break ("\n", "\r\n" or "\r") replaced
// by one blank and every "ID:" and "ID=" removed (exact case).
std::string GetDisplayText(const CBuchung& booking);
// The same for a booking's text.
std::string GetDisplayText(const std::string& bookingText);

// How a message names a booking: its date, text and amount
// ("07.12.2024 Miete 35,70").
std::string DescribeBooking(const CBuchung& booking);

// The reference of the last line that starts (after trimming) with "ID=" or
// "ID:" in any case: the rest of that line without blanks, upper-cased, at
// most 15 characters. "" when no line has one.
std::string ExtractIdFromBookingText(const std::string& text);

// Marks the booking by the kind of its booking account (income green,
// finance account yellow, other red), or removes the marking when `mark` is
// false. True when the marking changed; the caller stores the booking.
bool MarkByAccountKind(CBuchung& booking, bool mark);

// The account number a word typed for an account names: the whole word
// one number above 0, blanks around it aside ("8400", "0084"); 0 for any
// other word ("8400x", "84a00", "1.200", "-5", a name), which names no
// number, so that no part of a word is taken for an account.
int32_t AccountNumberOfWord(std::string_view word);

// Reads "number name" or "name number" typed for an account (each number a
// whole word, AccountNumberOfWord). `number` is the number read (0 =
// none); `vatRate` and `standardText` come from the account
// (the VAT rate of EU country `euCountryId` for an account with EU-country
// VAT). When the account exists, `text` becomes its formatted number and
// name and the result is true; otherwise `text` stays and the result is
// false.
bool ParseAccountEntryText(std::string& text, int32_t& number, int32_t& vatRate,
                           std::string& standardText, int32_t euCountryId);

// Like ParseAccountEntryText, but offers to create a missing account of
// `kind` (message 153, then the account dialog); a created account is
// stored and added to the account cache. True for an empty text and when an
// account was found or created (`text` and `number` then name it).
bool ParseOrCreateAccountFromText(std::string& text, int32_t& number, int32_t kind, void* parent);

}  // namespace data
