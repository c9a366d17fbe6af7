/*
 * Reads a typed number by cutting its text down piece by piece: blanks, unit, sign, whole digits,
 * then a mark with decimals. Anything left over makes the text no number. Only after that are the
 * digits scaled to an integer and compared with the range, which keeps a malformed text apart from
 * a number that is too large.
 */
#include "foundation/typed_number.h"

#include <string>

#include "foundation/typed_text.h"

namespace foundation {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the start of `text`, taken off it.
std::string_view TakeDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

// Appends `digit` to `value`; false when the number leaves 64 bits.
bool AddDigit(int digit, int64_t& value) {
  // Tested before multiplying, because signed overflow is undefined in C++.
  if (value > (INT64_MAX - digit) / 10) return false;
  value = value * 10 + digit;
  return true;
}

}  // namespace

TypedNumber ReadTypedNumber(std::string_view input, int decimals, std::string_view unit,
                            int64_t min, int64_t max) {
  TypedNumber read;
  const std::string text = BlanksAsSpaces(input);
  std::string_view rest = TrimTyped(text);
  if (rest.empty()) {
    read.result = TypedNumber::kNumber;
    return read;
  }
  unit = TrimTyped(unit);
  if (!unit.empty() && rest.size() >= unit.size() &&
      SameIgnoringCase(rest.substr(rest.size() - unit.size()), unit)) {
    rest = TrimTyped(rest.substr(0, rest.size() - unit.size()));
  }

  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest = TrimTyped(rest.substr(1));
  }

  const std::string_view whole = TakeDigits(rest);
  std::string_view fraction;
  if (decimals > 0 && !rest.empty() && (rest.front() == ',' || rest.front() == '.')) {
    rest.remove_prefix(1);
    fraction = TakeDigits(rest);
    if (fraction.size() > static_cast<size_t>(decimals)) return read;
  }
  // "7," passes through its whole part, while "," alone has no digit on either side and is
  // refused.
  if (!rest.empty() || (whole.empty() && fraction.empty())) return read;

  // Far beyond any field's range the number is out of it all the same.
  int64_t value = 0;
  bool fits = true;
  // After the first overflow `fits` stays false and the && skips further digits.
  for (char c : whole) fits = fits && AddDigit(c - '0', value);
  // Missing decimals are filled with zeros: "19,5" with two decimals goes from 19 to 195 to 1950.
  for (size_t place = 0; place < static_cast<size_t>(decimals); ++place) {
    fits = fits && AddDigit(place < fraction.size() ? fraction[place] - '0' : 0, value);
  }
  if (negative) value = -value;
  if (!fits || value < min || value > max) {
    read.result = TypedNumber::kOutOfRange;
    return read;
  }
  read.result = TypedNumber::kNumber;
  read.value = value;
  return read;
}

}  // namespace foundation
