#pragma once
// What the characters of a bank file's texts are, whatever script or
// symbol the bank writes: letters, blanks and dashes, and the words of
// letters a text holds. The readers of account numbers (a mask is any
// other character) and of debit/credit marks ("Dr.", "SEPA-Lastschrift")
// go by them.

#include <string_view>
#include <vector>

namespace banking {

// A letter of any script ("a", "Ü", "ß", "Ж"); not a digit, a blank, a
// punctuation mark or a symbol ("•", "·", "#", "*", "…", "€").
bool IsLetterCodePoint(char32_t cp);

// A blank between words: the ASCII blanks and the other spaces of Unicode
// (no-break, thin, ideographic space).
bool IsBlankCodePoint(char32_t cp);

// A hyphen or dash joining groups ("4111-XXXX", "4111–XXXX"): "-" and the
// hyphens, dashes and minus of Unicode.
bool IsDashCodePoint(char32_t cp);

// The runs of letters in `text`, each a word, every other character a
// break between two ("(Dr)" holds "Dr", "SEPA-Lastschrift" holds "SEPA"
// and "Lastschrift").
std::vector<std::string_view> LetterWords(std::string_view text);

}  // namespace banking
