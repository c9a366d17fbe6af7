#include "foundation/text_scrambler.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <random>

namespace foundation {
namespace {

// The order of these 36 characters is part of the stored format: texts
// scrambled with one order read back only with the same order.
constexpr std::string_view kScrambleAlphabet = "q7m2xk9dw4ej0vr8ta5lhz1cop6snu3fyibg";
constexpr int kAlphabetSize = 36;

constexpr bool HoldsEachDigitAndLetterOnce(std::string_view alphabet) {
  if (alphabet.size() != kAlphabetSize) return false;
  for (char wanted : std::string_view("0123456789abcdefghijklmnopqrstuvwxyz")) {
    int count = 0;
    for (char c : alphabet) count += c == wanted ? 1 : 0;
    if (count != 1) return false;
  }
  return true;
}
static_assert(HoldsEachDigitAndLetterOnce(kScrambleAlphabet));

// The position of `c` in the alphabet; characters outside it count as 0.
int AlphabetPosition(char c) {
  static const std::array<int, 256> index = [] {
    std::array<int, 256> table{};
    for (int i = 0; i < kAlphabetSize; ++i) {
      table[static_cast<unsigned char>(kScrambleAlphabet[i])] = i;
    }
    return table;
  }();
  return index[static_cast<unsigned char>(c)];
}

// Value of a hexadecimal or decimal digit as ScrambleString writes it.
int DigitValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// The running value after byte `c`: small values always grow; above that,
// "A", "E", "a" and "e" lower it and every other byte raises it.
int NextRunningValue(int n, unsigned char c) {
  if (n < 6) return n + 1;
  return (c == 'A' || c == 'E' || c == 'a' || c == 'e') ? n - 1 : n + 1;
}

int RandomStart() {
  static std::mt19937 generator(static_cast<unsigned>(
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
  return std::uniform_int_distribution<int>(0, 48)(generator);
}

}  // namespace

std::string ScrambleString(std::string_view text, int start) {
  int n = (start > 0 && start <= 99) ? start : RandomStart();
  const size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);

  std::string digits;
  digits.reserve(2 + 2 * text.size());
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  digits += buffer;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    int b = n + c;
    if (b >= 256) b = ((b - 256) % 255) + 1;
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    digits += buffer;
    n = NextRunningValue(n, c);
  }
  for (size_t i = 0; i < digits.size(); ++i) {
    digits[i] = kScrambleAlphabet[(DigitValue(digits[i]) + i) % kAlphabetSize];
  }
  return digits;
}

void UnscrambleString(std::string_view scrambled, std::string& out) {
  out.clear();
  auto value = [&](size_t i) -> int {
    if (i >= scrambled.size()) return 0;
    const int shift = static_cast<int>(i % kAlphabetSize);
    return (AlphabetPosition(scrambled[i]) - shift + kAlphabetSize) % kAlphabetSize;
  };
  int n = 10 * value(0) + value(1);
  for (size_t i = 2; i < scrambled.size(); i += 2) {
    const int d = 16 * value(i) + value(i + 1) - n;
    int c = d >= 0 ? d : 254 - ((-d - 1) % 255);
    // Byte 255 comes out of the wrap-around as a multiple of 255 away from
    // its code; a scrambled text never holds a zero byte, so 0 means 255.
    if (c == 0) c = 255;
    if (c > 255) c %= 256;  // only damaged input gets here
    if (c == 0) break;
    out += static_cast<char>(c);
    n = NextRunningValue(n, static_cast<unsigned char>(c));
  }
}

}  // namespace foundation
