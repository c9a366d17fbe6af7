#pragma once
// The label words bank files write beside the numbers above their columns
// ("Konto-Nr.", "IBAN", "BLZ", "Kundennummer", "Kontoinhaber"), in one
// place for every reader of those lines: the account number's, the bank
// code's and the holder's. A label may stand before its number or after it
// ("37040044 (BLZ) 0532013000 (Konto-Nr.)"); labels only tell which of a
// line's numbers is what, never whether the line speaks of an account.

#include <string_view>

namespace banking {

enum StatementLabel : int {
  kNoStatementLabel = 0,  // no label the reader knows (a name, a foreign word, a typo)
  kAccountNumberLabel,    // the account's own number ("Konto-Nr.", "IBAN", "Kreditkarte")
  kBankLabel,             // the bank beside the number ("BLZ", "BIC", "SWIFT")
  kOtherAccountLabel,     // an account that is not the file's own ("Unterkonto", "Depot")
  kOtherNumberLabel,      // a number that is no account's ("Kundennummer", "Gläubiger-ID")
  kHolderLabel,           // the account's holder ("Kontoinhaber", "Kunde", "Name")
};

// What the label `text` names, by its words as JoinedCsvTitleWords spells
// them ("Konto-Nr.:" is "konto nr"): a label of several words names what
// its words name together ("Kontonummer/IBAN", "Kunden-Nr.", "BIC/SWIFT");
// "Nr." or "No." alone names a number. Words of different kinds, or a word
// the list does not hold, make no label the reader knows.
StatementLabel StatementLabelOf(std::string_view text);

// Whether `word` names the kind, brand or tier of a card and may stand
// before its number ("VISA", "Mastercard Gold", "Business"): no label of a
// line, but a word the reader places.
bool IsCardWord(std::string_view word);

// Whether the label `text` names a card ("Kreditkarte", "Karte",
// "Kartennummer", "Card No."), or `text` is a card's kind ("Visa"): four
// digits after it may be a card's last four.
bool IsCardLabel(std::string_view text);

// Whether `word` is one of those that tell that a card's last digits
// follow ("endet auf", "Endziffern", "ending in", "letzte vier Ziffern"):
// a word the reader places before a card's last four.
bool IsCardEndWord(std::string_view word);

// Whether `word` alone tells that a card's last digits follow ("endet",
// "Endziffern", "ending"), unlike the words beside it ("auf", "in").
bool NamesCardEnd(std::string_view word);

}  // namespace banking
