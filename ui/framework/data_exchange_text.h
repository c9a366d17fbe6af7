#pragma once
// The texts of the dialogs' own field kinds and how typed text is read back:
// amounts in cents, percentages and decimals in hundredths with the
// program-wide decimal separator, numbers with a unit, dates and combo-box
// item values. A typed number is read as typed or told as none, or as one
// beyond what its field holds (foundation::ReadTypedNumber, and for money
// foundation::ReadTypedAmount); which values a field takes its dialog checks
// afterwards. No Qt here.

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date.h"
#include "foundation/typed_amount.h"
#include "foundation/typed_number.h"

namespace ui {

// `value` hundredths with the decimal separator before the last two digits
// and a blank after them: 1900 "19,00 ", 5 "0,05 ", -50 "-0,50 ".
std::string FormatHundredthsText(int value);

// The leading integer of `text` as atoi reads it (blanks, sign, digits),
// saturated to the int range; 0 when there is none.
int ReadLeadingInt(std::string_view text);
int64_t ReadLeadingInt64(std::string_view text);

// Texts shown by the data exchange (variable to control).
std::string DateFieldText(const foundation::CDate& date);
std::string IntWithUnitText(int value, std::string_view unit);       // "%d %s"
std::string LongWithUnitText(int64_t value, std::string_view unit);  // "%ld %s"
std::string PositiveIntText(int value);                              // "" for 0 or less
std::string PercentText(int hundredths);                             // "19,00 %"
std::string DecimalWithUnitText(int hundredths, std::string_view unit);
std::string OptionalPercentText(int hundredths);  // "" for a negative value
std::string AmountText(int cents, std::string_view unit);
std::string AmountAndCurrencyText(int cents, std::string_view currency,
                                  std::string_view defaultCurrency);

// Values read back by the data exchange (control to variable).
// The date of at most 63 characters of `text`; the empty date when the text
// is empty or not a date.
foundation::CDate ParseDateField(std::string_view text);
// Reads a date field's text into `date`: the empty date for a blank text,
// else the date CDate::ParseText reads from at most 63 characters (short
// forms completed from today, a day beyond the month's end its last day).
// False, `date` unchanged, for a text that names no date ("31.13.2026"),
// and for one of which the reader would take only part of a number or
// leave a number out (foundation::ReadsEachDateNumberWhole: "12.03.2o26",
// "1 2.03.2026", "12.03/2026", "12.03.2026.7").
bool ReadDateField(std::string_view text, foundation::CDate& date);
// A percentage or decimal in hundredths, with at most two decimals and "%"
// or `unit` after it, within the int range; the optional percentage is -1
// for an empty field and takes 0 to `max` (foundation::ReadTypedNumber).
foundation::TypedNumber ParsePercentField(std::string_view text);
foundation::TypedNumber ParseDecimalField(std::string_view text, std::string_view unit);
foundation::TypedNumber ParseOptionalPercentField(std::string_view text, int64_t max = INT_MAX);
// A VAT rate in hundredths: a percentage of 0 to 100 %.
foundation::TypedNumber ParseVatRateField(std::string_view text);
// A whole number with `unit` after it, within `min` to `max`.
foundation::TypedNumber ParseWholeNumberField(std::string_view text, std::string_view unit,
                                              int64_t min, int64_t max);
// Splits "12,50 USD" into 1250 and "USD" (the currency may also come first);
// without a word naming one the currency is `defaultCurrency`. The rest is
// read as every money field reads its text (foundation::ReadTypedAmount).
foundation::TypedAmount ParseAmountAndCurrencyField(std::string_view text,
                                                    std::string_view defaultCurrency,
                                                    std::string& currency);

// Index of the first item whose data divided by 256 equals `value`; -1 when
// none does.
int FindComboItemByData(const std::vector<uint32_t>& itemData, int value);
// Index of the first item whose text starts with the number `value` (atoi of
// the text equals it); -1 when none does.
int FindBitmapComboItemByNumber(const std::vector<std::string>& itemTexts, int value);

}  // namespace ui
