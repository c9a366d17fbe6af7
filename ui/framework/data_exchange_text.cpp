/*
 * Converts between the values a dialog field holds and the text it shows, without touching any
 * widget. The formatting functions work on hundredths or whole numbers, while the parsing ones
 * mostly set a number of decimals and a range and leave the reading to foundation. Typed results
 * carry a refusal back to the caller instead of a substitute value. The combo-box searches at the
 * end work on copies of the item data or texts and return -1 when nothing matches.
 */
#include "ui/framework/data_exchange_text.h"

#include <climits>

#include "data/vat_rate.h"
#include "foundation/amounts.h"
#include "foundation/safe_format.h"
#include "foundation/text_token_list.h"
#include "foundation/typed_text.h"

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
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut below
    // falls just before a lead byte.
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

}  // namespace

// Reads a number at the start and ignores what follows: " -12 abc" gives -12, and text without
// leading digits gives 0.
int64_t ReadLeadingInt64(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // Tested before multiplying, as signed overflow is undefined. After 922337203685477580 a digit
    // 7 still fits, while an 8 returns the limit for the sign.
    if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int ReadLeadingInt(std::string_view text) { return ClampToInt(ReadLeadingInt64(text)); }

std::string FormatHundredthsText(int value) {
  // The width counts the minus sign, so negatives need one more place to keep a digit before the
  // separator: 5 becomes "005 " and -5 becomes "-005 ".
  std::string text = foundation::FormatText(value < 0 ? "%04d " : "%03d ", value);
  // Three from the end skips two decimals and the blank: with a comma, "1234 " becomes "12,34 ".
  // The blank stays, so callers append a unit directly.
  text.insert(text.size() - 3, foundation::GetGlobalDecimalSeparator());
  return text;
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

// A refused text and a blank one both give an empty date here; ReadDateField tells them apart.
foundation::CDate ParseDateField(std::string_view text) {
  foundation::CDate date;
  if (!ReadDateField(text, date)) date.Clear();
  return date;
}

bool ReadDateField(std::string_view text, foundation::CDate& date) {
  foundation::CDate read;
  // Blank text skips these checks and stores a default date. Other text is checked in full before
  // the cut to 63 code points, and `date` is written only once everything has passed.
  if (!Trim(text).empty() && (!foundation::ReadsEachDateNumberWhole(text) ||
                              !read.ParseText(CutToCodePoints(text, 63)) || read.IsEmpty())) {
    return false;
  }
  date = read;
  return true;
}

foundation::TypedNumber ParsePercentField(std::string_view text) {
  return ParseDecimalField(text, "%");
}

foundation::TypedNumber ParseDecimalField(std::string_view text, std::string_view unit) {
  return foundation::ReadTypedNumber(text, 2, unit, INT_MIN, INT_MAX);
}

foundation::TypedNumber ParseVatRateField(std::string_view text) {
  return foundation::ReadTypedNumber(text, 2, "%", data::kMinVatRate, data::kMaxVatRate);
}

foundation::TypedNumber ParseOptionalPercentField(std::string_view text, int64_t max) {
  if (!foundation::TrimTyped(foundation::BlanksAsSpaces(text)).empty()) {
    return foundation::ReadTypedNumber(text, 2, "%", 0, max);
  }
  // An empty field counts as a number, so the caller stores -1. That lies outside the accepted 0
  // to `max` and is shown as an empty field again by OptionalPercentText.
  foundation::TypedNumber none;
  none.result = foundation::TypedNumber::kNumber;
  none.value = -1;
  return none;
}

foundation::TypedNumber ParseWholeNumberField(std::string_view text, std::string_view unit,
                                              int64_t min, int64_t max) {
  return foundation::ReadTypedNumber(text, 0, unit, min, max);
}

// `currency` is set even when the amount is then refused, so a caller that must keep its old
// currency passes a temporary.
foundation::TypedAmount ParseAmountAndCurrencyField(std::string_view text,
                                                    std::string_view defaultCurrency,
                                                    std::string& currency) {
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
  // A single word is left as the amount. "USD 12,50" fails this test because its last word has
  // digits, and the next branch takes "USD" from the front.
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
  // The default currency may still be written onto the amount ("12,50EUR").
  return foundation::ReadTypedAmount(amount, defaultCurrency);
}

int FindComboItemByData(const std::vector<uint32_t>& itemData, int value) {
  for (size_t i = 0; i < itemData.size(); ++i) {
    // The low 8 bits are ignored: data 1283 is 5 * 256 + 3 and matches 5. A negative value
    // converts to more than 24 bits can hold and matches nothing.
    if (itemData[i] / 256 == static_cast<uint32_t>(value)) return static_cast<int>(i);
  }
  return -1;
}

int FindBitmapComboItemByNumber(const std::vector<std::string>& itemTexts, int value) {
  for (size_t i = 0; i < itemTexts.size(); ++i) {
    // A text without a leading number reads as 0, so searching for 0 can stop at such an item.
    if (ReadLeadingInt(itemTexts[i]) == value) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ui
