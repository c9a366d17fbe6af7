#include "foundation/typed_amount.h"

#include <array>
#include <string>

#include "foundation/amounts.h"
#include "foundation/typed_text.h"

namespace foundation {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return !text.empty();
}

// The names a field's unit may be typed as: the unit itself, and for the
// euro each of its usual names.
std::array<std::string_view, 3> UnitNames(std::string_view unit) {
  static constexpr std::array<std::string_view, 3> kEuro = {"EUR", "Euro", "\xE2\x82\xAC"};
  for (std::string_view name : kEuro) {
    if (SameIgnoringCase(unit, name)) return kEuro;
  }
  return {unit, {}, {}};
}

// `text` without one name of `unit` at its end or, failing that, at its
// start. False when the text names none.
bool StripUnit(std::string_view& text, std::string_view unit) {
  for (std::string_view name : UnitNames(unit)) {
    if (name.empty() || text.size() < name.size()) continue;
    if (SameIgnoringCase(text.substr(text.size() - name.size()), name)) {
      text = TrimTyped(text.substr(0, text.size() - name.size()));
      return true;
    }
  }
  for (std::string_view name : UnitNames(unit)) {
    if (name.empty() || text.size() < name.size()) continue;
    if (SameIgnoringCase(text.substr(0, name.size()), name)) {
      text = TrimTyped(text.substr(name.size()));
      return true;
    }
  }
  return false;
}

// Adds the digits of `digits` to `value`, saturating far beyond any amount.
void AddDigits(std::string_view digits, int64_t& value) {
  constexpr int64_t kSaturated = int64_t{1} << 50;
  for (char c : digits) {
    if (!IsDigit(c)) continue;
    value = value >= kSaturated ? kSaturated : value * 10 + (c - '0');
  }
}

// True when `whole` is plain digits or digits grouped in threes by
// `group` or by blanks, one mark throughout, the first group of one to
// three digits without a leading 0.
bool IsWholePart(std::string_view whole, char group) {
  if (AllDigits(whole)) return true;
  const size_t first = whole.find_first_not_of("0123456789");
  if (first == 0 || first > 3 || whole[0] == '0') return false;
  const char mark = whole[first];
  if (mark != group && mark != ' ') return false;
  for (size_t at = first; at < whole.size(); at += 4) {
    if (whole.size() - at < 4 || whole[at] != mark || !AllDigits(whole.substr(at + 1, 3))) {
      return false;
    }
  }
  return true;
}

}  // namespace

TypedAmount ReadTypedAmount(std::string_view input, std::string_view unit) {
  TypedAmount read;
  // A blank that does not break a line groups like a blank.
  const std::string text = BlanksAsSpaces(input);
  std::string_view rest = TrimTyped(text);
  if (rest.empty()) {
    read.result = TypedAmount::kAmount;
    return read;
  }
  if (!unit.empty()) StripUnit(rest, TrimTyped(unit));

  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest = TrimTyped(rest.substr(1));
  }

  const std::string separator = GetGlobalDecimalSeparator();
  const char decimal = separator == "." ? '.' : ',';
  const char other = decimal == ',' ? '.' : ',';
  // The decimal mark: D, or in a text without D a single O that the
  // decimals or the "-" of whole units follow.
  char mark = 0;
  if (rest.find(decimal) != std::string_view::npos) {
    mark = decimal;
  } else if (const size_t at = rest.find(other);
             at != std::string_view::npos && at == rest.rfind(other)) {
    const std::string_view after = rest.substr(at + 1);
    if (after == "-" || (after.size() <= 2 && AllDigits(after))) mark = other;
  }

  std::string_view whole = rest;
  std::string_view fraction;
  if (mark != 0) {
    const size_t at = rest.find(mark);
    if (at != rest.rfind(mark)) return read;
    whole = rest.substr(0, at);
    fraction = rest.substr(at + 1);
    if (fraction == "-") {
      if (whole.empty()) return read;
      fraction = {};
    } else if (fraction.empty() || fraction.size() > 2 || !AllDigits(fraction)) {
      return read;
    }
  }
  if (!(whole.empty() && !fraction.empty()) && !IsWholePart(whole, other)) return read;

  int64_t cents = 0;
  AddDigits(whole, cents);
  cents *= 100;
  if (fraction.size() == 1) cents += (fraction[0] - '0') * 10;
  if (fraction.size() == 2) cents += (fraction[0] - '0') * 10 + (fraction[1] - '0');
  if (negative) cents = -cents;
  if (cents > INT32_MAX || cents < INT32_MIN) {
    read.result = TypedAmount::kBeyondRange;
    return read;
  }
  read.result = TypedAmount::kAmount;
  read.cents = static_cast<int32_t>(cents);
  return read;
}

}  // namespace foundation
