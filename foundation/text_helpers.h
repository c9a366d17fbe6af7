#pragma once
// Small text helpers used all over the program: conversions between the
// program's text (UTF-8, called "ANSI" by its callers), UTF-8 bytes and
// UTF-16, a file-name-safe form of a text, a number read from the end of a
// text, link markup, IBAN grouping and URL percent encoding. None keeps state,
// none shows a message, none throws; a failed conversion gives an empty text.

#include <string>
#include <string_view>

namespace foundation {

// The program's text is UTF-8, so "ANSI" and UTF-8 are the same encoding
// inside the program. Every conversion replaces a malformed UTF-8 sequence or
// a lone UTF-16 surrogate by U+FFFD, so the result is always well-formed.
std::u16string ConvertAnsiToWide(std::string_view text);
std::string ConvertWideToAnsi(std::u16string_view text);
std::u16string ConvertUtf8ToWide(std::string_view utf8);
std::string ConvertWideToUtf8(std::u16string_view text);
// Well-formed UTF-8 comes back unchanged; malformed sequences become U+FFFD.
std::string ConvertAnsiToUtf8(std::string_view text);
std::string ConvertUtf8ToAnsi(std::string_view utf8);

// A form of `text` that can stand in a file name: German umlauts, ß, é and è
// become one plain letter each; then only ASCII letters, digits, "_", "-" and
// blanks are kept. The result may be empty.
std::string MakeAsciiFileName(std::string_view text);

// The number at the end of `text` ("Beleg 17" -> 17, "R-2024-0815" -> 815):
// the run of at most 10 digits and blanks before the last digit is read; a
// sign before the run is not taken. When the run reaches the start of the
// text, or there is no digit, the whole text is read as a leading integer.
// Values beyond the int range saturate.
int ParseTrailingNumber(std::string_view text);

// The leading decimal integer of `text` as atoi reads it: white space, one
// optional sign, then digits up to the first other character; 0 when there
// are none. Values beyond the int range saturate instead of overflowing.
int ReadLeadingInt(std::string_view text);

// The value 0..15 of a hexadecimal digit of either case, -1 for any other
// character.
int HexDigitValue(char c);

// True when every byte is "0" to "9"; also true for an empty text.
bool IsDigitsOnly(std::string_view text);

// The link markup of the rich-text controls around `text`.
std::string MakeLinkMarkup(std::string_view text);

// Removes every blank and puts one blank between groups of four characters
// ("DE89370400440532013000" -> "DE89 3704 0044 0532 0130 00").
std::string FormatIbanGroups(std::string_view text);

// Percent encoding for query values: ASCII letters, digits and ".", "/",
// ":", "_" stay; every other byte of the UTF-8 text becomes "%" and two
// lower-case hexadecimal digits ("a b" -> "a%20b", "ä" -> "%c3%a4").
std::string UrlEncode(std::string_view text);

// The inverse: "%" followed by two hexadecimal digits becomes that byte;
// everything else, "+" included, is copied (also a "%" without two hex
// digits after it). Decoded bytes are read as UTF-8 when they are valid
// UTF-8 and as Windows-1252 otherwise, so "%e4" and "%c3%a4" both give "ä".
std::string UrlDecode(std::string_view text);

}  // namespace foundation
