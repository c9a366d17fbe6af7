#include "ui/framework/data_exchange_text.h"

#include <climits>

#include "foundation/amounts.h"
#include "foundation/safe_format.h"
#include "foundation/text_token_list.h"

namespace ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts `text` to at most `maxChars` code points without splitting one.
std::string_view CutToCodePoints(std::string_view text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

bool HasDigit(std::string_view text) {
  for (char c : text) {
    if (IsDigit(c)) return true;
  }
  return false;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The hundredths of a fraction text: one digit is tenths, otherwise the
// first two digits; further digits are ignored.
int64_t FractionHundredths(std::string_view fraction) {
  size_t digits = 0;
  while (digits < fraction.size() && IsDigit(fraction[digits])) ++digits;
  if (digits == 0) return 0;
  if (digits == 1) return (fraction[0] - '0') * 10;
  return (fraction[0] - '0') * 10 + (fraction[1] - '0');
}

// True when `text` (digits, marks and signs only) is a whole number grouped
// in thousands by `other`, the mark that is not the decimal separator:
// "8.000", "-1.234.567" with the decimal comma. A lone "0" before the mark
// ("0.125") or a group of other than three digits ("8.50", "1.234.56")
// leaves the mark to the splitting rules.
bool IsGroupedWhole(std::string_view text, char decimal, char other) {
  if (text.find(decimal) != std::string_view::npos || text.find(other) == std::string_view::npos) {
    return false;
  }
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  size_t lead = 0;
  while (lead < text.size() && IsDigit(text[lead])) ++lead;
  if (lead < 1 || lead > 3 || text[0] == '0') return false;
  for (size_t at = lead; at < text.size(); at += 4) {
    if (text.size() - at < 4 || text[at] != other) return false;
    if (!IsDigit(text[at + 1]) || !IsDigit(text[at + 2]) || !IsDigit(text[at + 3])) return false;
  }
  return true;
}

// A character of a unit next to an amount ("EUR", "€", "%"): none of the
// digits, marks, signs and blanks of the amount itself.
bool IsUnitChar(char c) {
  return !IsDigit(c) && c != ',' && c != '.' && c != '-' && c != '+' && !IsBlank(c);
}

// `text` without `unit` or any run of unit characters at its start and end.
std::string_view WithoutUnit(std::string_view text, std::string_view unit) {
  text = Trim(text);
  if (!unit.empty()) {
    if (text.ends_with(unit))
      text.remove_suffix(unit.size());
    else if (text.starts_with(unit))
      text.remove_prefix(unit.size());
    text = Trim(text);
  }
  while (!text.empty() && IsUnitChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsUnitChar(text.back())) text.remove_suffix(1);
  return Trim(text);
}

}  // namespace

int64_t ReadLeadingInt64(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int ReadLeadingInt(std::string_view text) { return ClampToInt(ReadLeadingInt64(text)); }

std::string FormatHundredthsText(int value) {
  std::string text = foundation::FormatText(value < 0 ? "%04d " : "%03d ", value);
  text.insert(text.size() - 3, foundation::GetGlobalDecimalSeparator());
  return text;
}

int ParseHundredths(std::string_view input, DecimalRules rules, bool removeGrouping) {
  const std::string separator = foundation::GetGlobalDecimalSeparator();
  const char decimal = separator.empty() ? ',' : separator[0];
  const char other = decimal == ',' ? '.' : ',';

  std::string text;
  const bool hasBoth =
      input.find('.') != std::string_view::npos && input.find(',') != std::string_view::npos;
  for (char c : input) {
    if (removeGrouping && hasBoth && c == other) continue;
    if (IsDigit(c) || c == ',' || c == '.' || c == '-' || c == '+') text += c;
  }
  if (removeGrouping && IsGroupedWhole(text, decimal, other)) std::erase(text, other);

  std::string integer;
  std::string fraction;
  if (rules == DecimalRules::kPercent) {
    size_t at = text.find(decimal);
    if (at == std::string::npos) at = text.find(other);
    if (at == std::string::npos || at + 1 == text.size()) {
      integer = text.substr(0, at);
    } else {
      integer = text.substr(0, at);
      fraction = text.substr(at + 1);
    }
  } else {
    const std::vector<std::string> pieces =
        SplitAt(text, text.find('.') != std::string::npos ? '.' : ',');
    if (pieces.size() == 1) {
      integer = pieces[0];
    } else if (rules == DecimalRules::kAmount && pieces.size() >= 3) {
      for (size_t i = 0; i + 1 < pieces.size(); ++i) integer += pieces[i];
      fraction = pieces.back();
    } else {
      integer = pieces[0];
      fraction = pieces[1];
    }
  }

  const int64_t whole = ReadLeadingInt(integer);
  const int64_t hundredths = FractionHundredths(fraction);
  const bool negative = whole < 0 || (whole == 0 && integer.find('-') != std::string::npos);
  return ClampToInt(negative ? whole * 100 - hundredths : whole * 100 + hundredths);
}

std::string DateFieldText(const foundation::CDate& date) { return date.Format(); }

std::string IntWithUnitText(int value, std::string_view unit) {
  return foundation::FormatText("%d %s", value, unit);
}

std::string LongWithUnitText(int64_t value, std::string_view unit) {
  return foundation::FormatText("%lld %s", value, unit);
}

std::string PositiveIntText(int value) {
  return value > 0 ? foundation::FormatText("%d", value) : std::string();
}

std::string PercentText(int hundredths) { return FormatHundredthsText(hundredths) + "%"; }

std::string DecimalWithUnitText(int hundredths, std::string_view unit) {
  return FormatHundredthsText(hundredths) + std::string(unit);
}

std::string OptionalPercentText(int hundredths) {
  return hundredths < 0 ? std::string() : DecimalWithUnitText(hundredths, "%");
}

std::string AmountText(int cents, std::string_view unit) {
  return foundation::FormatAmountGrouped(cents, unit);
}

std::string AmountAndCurrencyText(int cents, std::string_view currency,
                                  std::string_view defaultCurrency) {
  return FormatHundredthsText(cents) + std::string(currency.empty() ? defaultCurrency : currency);
}

foundation::CDate ParseDateField(std::string_view text) {
  foundation::CDate date;
  const std::string_view cut = CutToCodePoints(text, 63);
  if (cut.empty() || !date.ParseText(cut)) date.Clear();
  return date;
}

int ParsePercentField(std::string_view text) {
  return ParseHundredths(text, DecimalRules::kPercent);
}

int ParseDecimalField(std::string_view text) {
  return ParseHundredths(text, DecimalRules::kDecimal);
}

int ParseOptionalPercentField(std::string_view text) {
  return Trim(text).empty() ? -1 : ParseDecimalField(text);
}

int ParseAmountField(std::string_view text) {
  return ParseHundredths(text, DecimalRules::kAmount, true);
}

bool IsOneAmountText(std::string_view text, std::string_view unit) {
  std::string_view rest = WithoutUnit(text, unit);
  if (rest.empty()) return Trim(text).empty();
  if (rest.front() == '-' || rest.front() == '+') rest = Trim(rest.substr(1));
  bool digit = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (IsDigit(c)) {
      digit = true;
    } else if (c == ' ') {
      // A blank groups thousands: a digit before it, three digits after it.
      const bool group = i > 0 && IsDigit(rest[i - 1]) && rest.size() - i >= 4 &&
                         IsDigit(rest[i + 1]) && IsDigit(rest[i + 2]) && IsDigit(rest[i + 3]) &&
                         (rest.size() - i == 4 || !IsDigit(rest[i + 4]));
      if (!group) return false;
    } else if (c != ',' && c != '.') {
      return false;
    }
  }
  return digit;
}

bool ParseAmountAndCurrencyField(std::string_view text, std::string_view defaultCurrency,
                                 int& cents, std::string& currency) {
  // Runs of blanks count as one, so "12,50  USD" still names its currency.
  std::vector<std::string> words;
  const foundation::CTokenList tokens(Trim(text), " ");
  for (const std::string& token : tokens.Tokens()) {
    if (!token.empty()) words.push_back(token);
  }
  // A last (or else first) word without a digit names the currency; the
  // other words are the amount, so "1 234,56 USD" keeps its blank-grouped
  // thousands.
  currency = defaultCurrency;
  if (words.size() >= 2 && !HasDigit(words.back())) {
    currency = words.back();
    words.pop_back();
  } else if (words.size() >= 2 && !HasDigit(words.front())) {
    currency = words.front();
    words.erase(words.begin());
  }
  std::string amount;
  for (const std::string& word : words) {
    if (!amount.empty()) amount += ' ';
    amount += word;
  }
  cents = ParseAmountField(amount);
  return IsOneAmountText(amount, {});
}

int FindComboItemByData(const std::vector<uint32_t>& itemData, int value) {
  for (size_t i = 0; i < itemData.size(); ++i) {
    if (itemData[i] / 256 == static_cast<uint32_t>(value)) return static_cast<int>(i);
  }
  return -1;
}

int FindBitmapComboItemByNumber(const std::vector<std::string>& itemTexts, int value) {
  for (size_t i = 0; i < itemTexts.size(); ++i) {
    if (ReadLeadingInt(itemTexts[i]) == value) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ui
