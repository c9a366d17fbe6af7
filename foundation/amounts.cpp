/*
 * Turns cent counts, plain numbers and pack sizes into display texts. Ungrouped amounts start from
 * the unsigned magnitude, get the separator inserted into the digits and the minus put in front
 * last; the grouped form splits whole units and cents first. Unit and red markup are added to the
 * finished text. Separator and currency are shared by the whole program, so a text shows the
 * values set at the moment of the call.
 */
#include "foundation/amounts.h"

#include <cstdio>

#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Built on the first call, so it is ready however early a caller runs. The reference lets
// GetGlobalDecimalSeparator replace the value in place.
std::string& DecimalSeparator() {
  static std::string separator = ",";
  return separator;
}

std::string& Currency() {
  static std::string currency = "EUR";
  return currency;
}

// |value| without overflow at INT64_MIN.
uint64_t Magnitude(int64_t value) {
  // The cast comes before the negation because -INT64_MIN does not fit into int64_t; unsigned
  // subtraction wraps instead and gives 9223372036854775808.
  return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

// The digits of |cents| with at least three of them, so that one digit stands
// before the separator, and the separator before the last two.
std::string AmountDigits(int64_t cents, std::string_view separator) {
  std::string digits = Decimal(Magnitude(cents));
  // Padding runs before the minus is added, so that only digits are counted: -5 goes from "5" to
  // "005", "0,05" and "-0,05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, separator);
  if (cents < 0) digits.insert(0, 1, '-');
  return digits;
}

std::string WithUnit(std::string text, std::string_view unit) {
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

std::string Red(std::string text) { return "<red>" + text; }

// Strings 29176 and 29177: the units after a size in megabytes and kilobytes.
constexpr unsigned kMegabyteUnitText = 29176;
constexpr unsigned kKilobyteUnitText = 29177;

}  // namespace

std::string GetGlobalDecimalSeparator(const char* newSeparator) {
  std::string& separator = DecimalSeparator();
  if (separator.empty()) separator = ",";
  if (newSeparator != nullptr && *newSeparator != '\0') separator = newSeparator;
  return separator;
}

std::string GetGlobalCurrency(const char* newCurrency) {
  std::string& currency = Currency();
  if (newCurrency != nullptr) currency = newCurrency;
  return currency;
}

std::string FormatAmount(int64_t cents, std::string_view unit) {
  return WithUnit(AmountDigits(cents, GetGlobalDecimalSeparator()), unit);
}

std::string FormatAmountWithCurrency(int64_t cents) {
  return AmountDigits(cents, GetGlobalDecimalSeparator()) + " " + GetGlobalCurrency();
}

std::string FormatAmountWithPoint(int64_t cents) { return AmountDigits(cents, "."); }

std::string FormatAmountCompact(int64_t cents, std::string_view unit) {
  if (cents % 100 == 0) return FormatNumberWithUnit(cents / 100, unit);
  return FormatAmount(cents, unit);
}

std::string FormatAmountRedIfNegative(int64_t cents) {
  std::string text = FormatAmount(cents);
  return cents < 0 ? Red(std::move(text)) : text;
}

std::string FormatAmountGrouped(int64_t cents, std::string_view unit) {
  const std::string separator = GetGlobalDecimalSeparator();
  const char group = separator == "," ? '.' : ',';
  const uint64_t magnitude = Magnitude(cents);
  const std::string whole = Decimal(magnitude / 100);
  std::string grouped;
  grouped.reserve(whole.size() + whole.size() / 3 + 1);
  for (size_t i = 0; i < whole.size(); ++i) {
    // Counts the digits still to come, so that groups line up from the right: "1234567" gets a
    // mark before index 1 (six left) and index 4 (three left).
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += group;
    grouped += whole[i];
  }
  char fraction[3];
  std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(magnitude % 100));
  // The sign comes from cents because the whole part can lose it: -5 cents have the whole part 0
  // and still read "-0,05".
  std::string text = (cents < 0 ? "-" : "") + grouped + separator + fraction;
  return WithUnit(std::move(text), unit);
}

std::string FormatAmountGroupedWithCurrency(int64_t cents) {
  return FormatAmountGrouped(cents, GetGlobalCurrency());
}

std::string FormatAmountGroupedRedIfNegative(int64_t cents, std::string_view unit) {
  std::string text = FormatAmountGrouped(cents, unit);
  return cents < 0 ? Red(std::move(text)) : text;
}

std::string FormatNumberWithUnit(int64_t number, std::string_view unit) {
  return WithUnit(std::to_string(number), unit);
}

std::string FormatSignedNumber(int64_t number, std::string_view unit) {
  const char* sign = number < 0 ? "-" : (number > 0 ? "+" : "");
  return WithUnit(sign + Decimal(Magnitude(number)), unit);
}

std::string FormatInteger(int value) { return std::to_string(value); }

std::string FormatPackSize(uint64_t bytes) {
  const uint64_t kilobytes = bytes >> 10;
  // A small pack read "(0 MB)": below one megabyte the size is whole
  // kilobytes, rounded up so that a pack of a few bytes is not "0 KB".
  if (kilobytes < 1024) {
    return std::to_string((bytes + 1023) >> 10) + " " +
           ConstructTranslatedString(kKilobyteUnitText);
  }
  // Hundredths of a megabyte are cut, not rounded, and then formatted as if they were cents: 1100
  // kilobytes give 107.42, so 107 and "1,07".
  const auto hundredths =
      static_cast<int64_t>(static_cast<double>(kilobytes) * (1.0 / 1024.0) * 100.0);
  std::string text = FormatAmount(hundredths);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The separator ended the loop above, so "10,00" is now "10," and keeps the zero of the ten. It
  // is compared as a whole because it may be longer than one character.
  const std::string separator = GetGlobalDecimalSeparator();
  if (text.size() >= separator.size() &&
      text.compare(text.size() - separator.size(), separator.size(), separator) == 0) {
    text.erase(text.size() - separator.size());
  }
  return text + " " + ConstructTranslatedString(kMegabyteUnitText);
}

}  // namespace foundation
