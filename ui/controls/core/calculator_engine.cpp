/*
 * Runs a left-to-right calculator on two texts, the typed entry and the running result. Keys
 * extend the entry; an operation key reads it, combines it with the result by the operation
 * pressed before, and stores the outcome as text again. Results are therefore rounded to two
 * decimals after each step. The flag typing_ tells whether there is an entry to compute with, and
 * the display follows whichever text changed last.
 */
#include "ui/controls/core/calculator_engine.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/amounts.h"

namespace controls {

namespace {
constexpr size_t kEntryLimit = 12;
}

void CalculatorEngine::Append(char c) {
  // The limit counts separators as well as digits. A result taken over by Clear counts too, so one
  // of 12 or more characters cannot be extended.
  if (entry_.size() >= kEntryLimit) return;
  typing_ = true;
  entry_ += c;
  display_ = entry_;
}

void CalculatorEngine::Digit(int digit) {
  if (digit < 0 || digit > 9) return;
  Append(static_cast<char>('0' + digit));
}

void CalculatorEngine::DecimalPoint() {
  Append(foundation::GetGlobalDecimalSeparator() == "." ? '.' : ',');
}

void CalculatorEngine::Mark(char mark) {
  if (mark == ',' || mark == '.') Append(mark);
}

foundation::TypedAmount CalculatorEngine::ReadEntry() const {
  // A number whose decimal key was just pressed ends there: "7," is 7.
  std::string_view entry = entry_;
  const std::string decimal = foundation::GetGlobalDecimalSeparator();
  // Only one separator is cut, and only the program-wide one.
  if (!entry.empty() && entry.back() == (decimal == "." ? '.' : ',')) entry.remove_suffix(1);
  return foundation::ReadTypedAmount(entry, {});
}

// For 7 + 3 =, the plus finds nothing pending and takes 7 as the result; the equals key then
// applies the pending plus and stores "10". After that kCalcEquals is pending, which falls to the
// default case, so a newly typed number replaces the result.
bool CalculatorEngine::Operation(int op) {
  if (typing_) {
    const foundation::TypedAmount read = ReadEntry();
    // Returning before anything is changed keeps the entry, the result and the pending operation
    // for a correction.
    if (!read.IsAmount()) return false;
    const double result = ReadNumber(result_);
    const double entry = read.cents / 100.0;
    double value = result;
    switch (pending_) {
      case kCalcAdd:
        value = result + entry;
        break;
      case kCalcSubtract:
        value = result - entry;
        break;
      case kCalcMultiply:
        value = entry * result;
        break;
      case kCalcDivide:
        // Dividing by zero gives 0, not infinity.
        value = entry == 0 ? 0 : result / entry;
        break;
      case kCalcPercent: {
        // Rounds the result half away from zero to a whole number, then divides by 100: 12.5
        // becomes 125, 130, 13 and finally 0.13. The entry plays no part.
        double r = std::trunc(result * 10);
        r = r >= 0 ? r + 5 : r - 5;
        value = std::trunc(r / 10) / 100;
        break;
      }
      default:
        value = entry;
        break;
    }
    result_ = FormatResult(value);
  }
  // Without a typed entry only this part runs, so pressing another operation key just replaces the
  // pending one.
  typing_ = false;
  pending_ = op;
  entry_.clear();
  display_ = result_.empty() ? "0" : result_;
  return true;
}

bool CalculatorEngine::Percent() {
  if (!Operation(kCalcPercent)) return false;
  // The first call has cleared typing_; setting it makes the second call enter the computing
  // branch, where the percent case is now pending. For 200 * 19 % the first call stores 3800 and
  // the second 38.
  typing_ = true;
  return Operation(kCalcEquals);
}

void CalculatorEngine::Clear() {
  pending_ = kCalcNone;
  // A half-typed entry is dropped: 5 + 3 followed by Clear leaves 5 as the entry, and further
  // digits are appended to it.
  entry_ = result_;
  typing_ = true;
  result_.clear();
  display_ = entry_.empty() ? "0" : entry_;
}

void CalculatorEngine::ClearAll() {
  entry_.clear();
  result_.clear();
  typing_ = false;
  pending_ = kCalcNone;
  display_ = "0";
}

double CalculatorEngine::ReadNumber(std::string_view text) {
  // The longest prefix of a sign, digits and at most one point.
  size_t end = 0;
  if (end < text.size() && text[end] == '-') ++end;
  bool point = false;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
  }
  std::string number(text.substr(0, end));
  if (number.empty() || number == "-" || number == "." || number == "-.") return 0;
  // Brings the text into a plain form before conversion: "5." becomes "5", ".5" becomes "0.5" and
  // "-.5" becomes "-0.5".
  if (number.back() == '.') number.pop_back();
  if (number.front() == '.') number.insert(0, "0");
  if (number.size() > 1 && number[0] == '-' && number[1] == '.') number.insert(1, "0");
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

std::string CalculatorEngine::FormatResult(double value) {
  if (!std::isfinite(value)) return "0";
  // The largest double has 309 digits before the point, so sign, point and two decimals fit as
  // well.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  // Zeros are cut only back to the point, so "100.00" becomes "100" and keeps its own zeros.
  if (text.find('.') != std::string::npos) {
    while (text.size() >= 2 && text.back() == '0') text.pop_back();
    while (text.size() >= 2 && text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

namespace {

// The result text with exactly two decimals, the point removed, as an
// integer; beyond 2^40 it stays there.
int64_t CentsOfResultText(std::string_view input) {
  std::string text(input);
  // "38" becomes "3800" and "0.6" becomes "060", which reads as 60. Further decimals are cut, not
  // rounded: "1.239" gives 123.
  const size_t point = text.find('.');
  if (point == std::string::npos || point + 1 == text.size()) {
    text += "00";
  } else {
    const size_t decimals = text.size() - point - 1;
    if (decimals == 1) text += "0";
    if (decimals > 2) text.resize(point + 3);
  }
  if (point != std::string::npos) text.erase(point, 1);
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here prevents overflow on long texts, and the value is already far outside the
    // 32-bit range the callers test.
    if (value > int64_t{1} << 40) break;
  }
  return negative ? -value : value;
}

}  // namespace

bool CalculatorEngine::ResultTextFits(std::string_view text) {
  const int64_t value = CentsOfResultText(text);
  // The range is symmetric, so -2147483648 does not fit; CentsFromResultText limits to the same
  // two bounds.
  return value <= std::numeric_limits<int32_t>::max() &&
         value >= -int64_t{std::numeric_limits<int32_t>::max()};
}

int32_t CalculatorEngine::CentsFromResultText(std::string_view text) {
  const int64_t value = CentsOfResultText(text);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < -int64_t{std::numeric_limits<int32_t>::max()}) {
    return -std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

}  // namespace controls
