#pragma once
// Code-page conversions at the program's edges. Inside the program text is
// UTF-8 in std::string; files and formats defined as "ANSI" speak
// Windows-1252, system interfaces that want wide text speak UTF-16.
// None of these functions fails: malformed input is replaced, never dropped
// silently into undefined behaviour.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The replacement for a code point that UTF-16 or UTF-8 input cannot express.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the UTF-8 sequence at `pos`. Stores the code point in `cp` and
// returns the number of bytes taken (at least 1 when pos < text.size()).
// An invalid or cut-off sequence yields kReplacementChar and length 1.
// Returns 0 only when pos >= text.size().
size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t& cp);

// Appends the UTF-8 form of `cp` (surrogates and values above 0x10FFFF become
// kReplacementChar).
void AppendUtf8(std::string& out, char32_t cp);

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 holding at least one multi-byte
// sequence: such bytes are taken as UTF-8 wherever a text may be either.
bool IsMultiByteUtf8(std::string_view bytes);

// Number of code points of a UTF-8 text (an invalid byte counts as one).
size_t CountCodePoints(std::string_view utf8);

// Byte offset of code point number `index` (text.size() when beyond the end).
size_t OffsetOfCodePoint(std::string_view utf8, size_t index);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Windows-1252 <-> UTF-8. The five bytes that Windows-1252 leaves undefined
// map to the C1 control of the same value, so every byte round-trips.
std::string Cp1252ToUtf8(std::string_view cp1252);
// Cp1252ToUtf8 into `out` (replacing its content), so that a string reused
// for many texts keeps its memory. `cp1252` must not view `out` itself.
void Cp1252ToUtf8Into(std::string_view cp1252, std::string& out);
// Characters without a Windows-1252 byte become `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
// True when every character of the UTF-8 text has a Windows-1252 byte.
bool FitsCp1252(std::string_view utf8);
// The Windows-1252 byte of a code point, or -1 when there is none.
int CodePointToCp1252(char32_t cp);
char32_t Cp1252ToCodePoint(unsigned char byte);

// Texts stored in files that were once written in Windows-1252: a text is
// written as Windows-1252 bytes when every character fits and those bytes do
// not themselves read as UTF-8, otherwise as UTF-8. Reading takes valid UTF-8
// with a multi-byte sequence as UTF-8 and anything else as Windows-1252, so
// every text reads back exactly as it was written.
std::string EncodeStoredText(std::string_view utf8);
std::string DecodeStoredText(std::string_view bytes);
// DecodeStoredText into `out` (replacing its content); `bytes` must not
// view `out` itself.
void DecodeStoredTextInto(std::string_view bytes, std::string& out);

}  // namespace platform
