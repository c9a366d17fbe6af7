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

namespace {

// The amount text as TryParseAmountCents looks at it: digits, ",", "." and
// "-", without one final ".".
std::string KeptAmountText(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-') kept += c;
  }
  if (!kept.empty() && kept.back() == '.') kept.pop_back();
  return kept;
}

// How the marks stand in a kept amount text.
struct MarkShape {
  size_t commas = 0;
  size_t points = 0;
  char later = 0;          // the mark written last
  size_t after = 0;        // digits after a single mark
  bool ambiguous = false;  // one mark once, three digits after it, a group before
};

MarkShape ShapeOf(const std::string& kept) {
  MarkShape shape;
  const size_t last = kept.find_last_of(",.");
  if (last == std::string::npos) return shape;
  shape.later = kept[last];
  for (char c : kept) {
    if (c == ',') ++shape.commas;
    if (c == '.') ++shape.points;
  }
  if (shape.commas + shape.points == 1) {
    size_t after = 0;
    while (last + 1 + after < kept.size() && kept[last + 1 + after] >= '0' &&
           kept[last + 1 + after] <= '9') {
      ++after;
    }
    const size_t start = kept[0] == '-' ? 1 : 0;
    const size_t before = last - start;
    shape.after = after;
    shape.ambiguous = after == 3 && before >= 1 && before <= 3 && kept[start] != '0';
  }
  return shape;
}

DecimalMark MarkOf(char c) { return c == ',' ? DecimalMark::kComma : DecimalMark::kPoint; }
DecimalMark OtherMark(char c) { return c == ',' ? DecimalMark::kPoint : DecimalMark::kComma; }

// What the cell's own marks say: both marks or one written twice decide.
DecimalMark OwnMark(const MarkShape& shape) {
  if (shape.commas > 0 && shape.points > 0) return MarkOf(shape.later);
  if (shape.commas > 1 || shape.points > 1) return OtherMark(shape.later);
  return DecimalMark::kUnknown;
}

}  // namespace

DecimalMark DecimalMarkOf(std::string_view text) {
  const MarkShape shape = ShapeOf(KeptAmountText(text));
  if (shape.later == 0) return DecimalMark::kUnknown;
  const DecimalMark own = OwnMark(shape);
  if (own != DecimalMark::kUnknown) return own;
  return shape.ambiguous ? DecimalMark::kUnknown : MarkOf(shape.later);
}

DecimalMark DecideDecimalMark(const std::vector<std::string_view>& cells) {
  size_t commas = 0;
  size_t points = 0;
  for (std::string_view cell : cells) {
    const DecimalMark mark = DecimalMarkOf(cell);
    if (mark == DecimalMark::kComma) ++commas;
    if (mark == DecimalMark::kPoint) ++points;
  }
  if (commas == points) return DecimalMark::kUnknown;
  return commas > points ? DecimalMark::kComma : DecimalMark::kPoint;
}

bool TryParseImportedAmount(std::string_view text, DecimalMark mark, int32_t& cents) {
  std::string kept = KeptAmountText(text);
  const MarkShape shape = ShapeOf(kept);
  if (shape.later != 0) {
    // The cell's own form decides where it can: both marks, one mark twice,
    // one or two decimals, or a group of three digits (an amount has at
    // most two decimals). The column decides the rest ("0.125", "12,").
    DecimalMark decimal = OwnMark(shape);
    if (decimal == DecimalMark::kUnknown && shape.ambiguous) decimal = OtherMark(shape.later);
    if (decimal == DecimalMark::kUnknown && (shape.after == 1 || shape.after == 2)) {
      decimal = MarkOf(shape.later);
    }
    if (decimal == DecimalMark::kUnknown) decimal = mark;
    if (decimal == DecimalMark::kUnknown) decimal = MarkOf(shape.later);
    // Only the last decimal mark stays; every other mark groups thousands.
    const char keep = static_cast<char>(decimal);
    const size_t decimalAt = keep == 0 ? std::string::npos : kept.rfind(keep);
    std::string plain;
    for (size_t i = 0; i < kept.size(); ++i) {
      if ((kept[i] == ',' || kept[i] == '.') && i != decimalAt) continue;
      plain += kept[i];
    }
    kept = std::move(plain);
  }
  return TryParseAmountCents(kept, cents);
}

int32_t ParseAmountCents(std::string_view text) {
  int32_t cents = 0;
  TryParseAmountCents(text, cents);
  return cents;
}

}  // namespace foundation
