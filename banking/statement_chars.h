#pragma once
// What the characters of a bank file's texts are, whatever script or
// symbol the bank writes: letters, blanks and dashes, and the words of
// letters a text holds. The readers of account numbers (a mask is any
// other character) and of debit/credit marks ("Dr.", "SEPA-Lastschrift")
// go by them.

#include <string_view>
#include <vector>

namespace banking {

// An ASCII digit, the only digits account numbers and amounts are
// written in.
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A letter A-Z or a-z: the letters of an IBAN, a BIC and a currency code
// (ISO 13616, 9362, 4217), which are ASCII by their standards.
inline bool IsAsciiLetterChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A letter of any script ("a", "Ü", "ß", "Ж"); not a digit, a blank, a
// punctuation mark or a symbol ("•", "·", "#", "*", "…", "€").
bool IsLetterCodePoint(char32_t cp);

// A blank between words: the ASCII blanks and the other spaces of Unicode
// (no-break, thin, ideographic space).
bool IsBlankCodePoint(char32_t cp);

// A hyphen or dash joining groups ("4111-XXXX", "4111–XXXX"): "-" and the
// hyphens, dashes and minus of Unicode.
bool IsDashCodePoint(char32_t cp);

// A character banks write in place of a digit they hide ("•", "*", "#",
// ".", "…", "●"; the letter X aside): not a character of any other use
// ("|", "~", "_", "+").
bool IsMaskCodePoint(char32_t cp);

// A character banks write between two groups of one number's digits,
// hiding none: a dot, comma or apostrophe ("0532.0130.00", "1'234",
// "0532·0130·00").
bool IsGroupMarkCodePoint(char32_t cp);

// The runs of letters in `text`, each a word, every other character a
// break between two ("(Dr)" holds "Dr", "SEPA-Lastschrift" holds "SEPA"
// and "Lastschrift").
std::vector<std::string_view> LetterWords(std::string_view text);

// The words of `text` between blanks of any kind (IsBlankCodePoint).
std::vector<std::string_view> BlankSeparatedWords(std::string_view text);

}  // namespace banking
