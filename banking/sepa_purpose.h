#pragma once
// Reading the SEPA fields out of a transaction's purpose: German banks send
// the purpose as lines that begin with four-letter keywords and "+" (SVWZ+,
// EREF+, MREF+, CRED+ ...). The parser fills the SEPA fields of the
// transaction and, for return debits, the original and compensation amounts
// with the reason flags.

#include <cstdint>
#include <string_view>

#include "banking/banking_item.h"

namespace banking {

// Clears and refills flag 8 (SEPA), flags 9 and 10 (return reasons), the
// four SEPA texts and the two return-debit amounts from the item's purpose;
// an empty counterparty IBAN or BIC is taken from IBAN+ / BIC+. Without an
// SVWZ+ line the item has no SEPA fields. A keyword counts at the start of
// a line; in a purpose of one line that begins with a keyword, also after a
// blank (fields joined with blanks). The purpose is not changed.
void ParseSepaPurpose(CBankingItem& item);

// True when `next`, a piece of purpose that follows `line`, begins with a
// SEPA keyword, or a keyword begins at the end of `line` and runs on into
// `next`: the keyword needs the start of a line of its own.
bool SepaKeywordAtBorder(std::string_view line, std::string_view next);

// True when flag 8 is set and the SEPA purpose is not empty.
bool HasSepaPurpose(const CBankingItem& item);

// False when HasSepaPurpose; else true when the raw purpose holds "SVWZ+" or
// "svwz+" and ParseSepaPurpose would change the item's SEPA fields (so a
// transaction parsed and stored once is not parsed again).
bool NeedsSepaParsing(const CBankingItem& item);

// The amount in cents written after `keyword` (found ignoring case) and
// before the next "EUR" (ignoring case), truncated to whole cents; 0 when
// there is no such amount or it does not fit into 32 bits.
int32_t ParseAmountBeforeEur(std::string_view keyword, std::string_view text);

// True when `text` contains one of `words` as a substring, ignoring case.
bool ContainsAnyWord(std::string_view text, const std::string_view* words, int count);

}  // namespace banking
