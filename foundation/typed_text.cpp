/*
 * Byte-level helpers for typed UTF-8 text; BlanksAsSpaces has to run before TrimTyped, which
 * removes only plain blanks and tabs.
 */
#include "foundation/typed_text.h"

namespace foundation {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string BlanksAsSpaces(std::string_view input) {
  std::string text;
  text.reserve(input.size());
  for (size_t at = 0; at < input.size();) {
    if (input.substr(at, 2) == "\xC2\xA0") {
      text += ' ';
      at += 2;
    } else if (input.substr(at, 3) == "\xE2\x80\xAF") {
      text += ' ';
      at += 3;
    } else {
      text += input[at++];
    }
  }
  return text;
}

// The result points into the caller's text, which must outlive it.
std::string_view TrimTyped(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Bytes outside ASCII must match exactly, so "Ä" and "ä" differ.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace foundation
