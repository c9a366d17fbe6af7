#include "foundation/amounts_parse.h"

#include <cstdint>
#include <limits>
#include <string>

#include "foundation/text_token_list.h"

namespace foundation {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// atol on the filtered amount text: one optional leading "-", then digits up
// to the first other character. Sets `overflow` when the digits do not fit.
int64_t ReadLeadingNumber(std::string_view text, bool& overflow) {
  size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) pos = 1;
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    const int digit = text[pos] - '0';
    if (value > (kInt64Max - digit) / 10) {
      overflow = true;
      return 0;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

void RemoveAll(std::string& text, char c) { std::erase(text, c); }

}  // namespace

bool TryParseAmountCents(std::string_view text, int32_t& cents) {
  cents = 0;
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-') kept += c;
  }
  if (!kept.empty() && kept.back() == '.') kept.pop_back();

  const size_t comma = kept.find(',');
  const size_t point = kept.find('.');
  const size_t none = std::string::npos;
  std::string separator;
  if ((point != none && comma != none && point < comma) || (comma != none && point == none)) {
    separator = ",";
    if (point != none && point >= 1) RemoveAll(kept, '.');
  } else if ((comma != none && point != none && comma < point) ||
             (point != none && comma == none)) {
    separator = ".";
    if (comma != none && comma >= 1) RemoveAll(kept, ',');
  }

  bool overflow = false;
  int64_t whole = 0;
  int64_t fraction = 0;
  bool negativeZero = false;
  if (!separator.empty()) {
    const CTokenList tokens(kept, separator);
    const std::string wholeText = tokens.GetAt(0);
    const std::string fractionText = tokens.GetAt(1);
    whole = ReadLeadingNumber(wholeText, overflow);
    fraction = ReadLeadingNumber(std::string_view(fractionText).substr(0, 2), overflow);
    if (fractionText.size() == 1) fraction *= 10;
    negativeZero = whole == 0 && !wholeText.empty() && wholeText[0] == '-';
  } else {
    whole = ReadLeadingNumber(kept, overflow);
  }

  // Whole units beyond this bound cannot fit into 32-bit cents in any case;
  // the bound keeps whole * 100 itself from overflowing.
  constexpr int64_t kWholeBound = int64_t{std::numeric_limits<int32_t>::max()} / 100 + 1;
  if (overflow || whole > kWholeBound || whole < -kWholeBound) return false;

  int64_t result;
  if (whole != 0) {
    result = whole * 100 + (whole < 0 ? -fraction : fraction);
  } else {
    result = negativeZero ? -fraction : fraction;
  }
  if (result > std::numeric_limits<int32_t>::max() ||
      result < std::numeric_limits<int32_t>::min()) {
    return false;
  }
  cents = static_cast<int32_t>(result);
  return true;
}

int32_t ParseAmountCents(std::string_view text) {
  int32_t cents = 0;
  TryParseAmountCents(text, cents);
  return cents;
}

}  // namespace foundation
