#pragma once
// The card of one bank transaction that the details dialog shows and
// prints: a markup text for the rich-text control, with a heading, the
// date, purpose, amount and fee, the booking text, the SEPA references,
// the counterparty and, once booked, the booking accounts.

#include <string>

namespace banking {

class CBankingItem;

// Horizontal positions of the card's labels and values (rich-text "<tab").
inline constexpr int kDetailsLabelPosition = 50;
inline constexpr int kDetailsValuePosition = 165;
// Pictures of the card's headings.
inline constexpr int kDetailsPictureTransaction = 168;
inline constexpr int kDetailsPictureCounterparty = 169;

// The markup of the card of `item` ("<bmp", "<tab" and "<newline" tags with
// their numbers, "<br>" line ends). A transaction with a SEPA purpose shows
// that purpose, its references and its bank as "Bank". The transaction's
// texts are escaped (foundation::EscapeMarkup): they never act as markup.
std::string RenderTransactionDetails(const CBankingItem& item);

}  // namespace banking
