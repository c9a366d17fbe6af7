#include "foundation/scramble_text.h"

#include <string_view>

#include "platform/codepage.h"

namespace foundation {
namespace {

constexpr size_t kSymbols = 36;
// The plain numbering of the symbols and the scramble alphabet: two orders
// of a-z and 0-9. Stored books depend on both; never change them.
constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kAlphabet = "m4qz0xk8wtc1ipv5bfy7jlh3n9rgo2eu6das";

constexpr bool IsOrderOfAllSymbols(std::string_view order) {
  if (order.size() != kSymbols) return false;
  for (const char c : kPlain) {
    if (order.find(c) == std::string_view::npos) return false;
  }
  return true;
}
static_assert(IsOrderOfAllSymbols(kPlain) && IsOrderOfAllSymbols(kAlphabet));

}  // namespace

std::string ScrambleText(const std::string& text, bool scramble) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  size_t index = 0;  // character position
  while (pos < text.size()) {
    char32_t cp;
    const size_t n = platform::DecodeUtf8At(text, pos, cp);
    if (n == 1 && cp < 0x80) {
      char c = static_cast<char>(cp);
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const std::string_view from = scramble ? kPlain : kAlphabet;
      const size_t at = from.find(c);
      if (at != std::string_view::npos) {
        const size_t shift = index % kSymbols;
        c = scramble ? kAlphabet[(at + shift) % kSymbols]
                     : kPlain[(at + kSymbols - shift) % kSymbols];
      }
      out += c;
    } else {
      out.append(text, pos, n);  // other characters (and stray bytes) stay
    }
    pos += n;
    ++index;
  }
  return out;
}

}  // namespace foundation
