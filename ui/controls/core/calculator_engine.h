#pragma once
// The pocket calculator behind the calculator popup: an entry that is being
// typed, a running result kept as text, and the pending operation. The four
// basic operations chain from left to right, "%" takes a percentage of the
// running result, and the result is handed over as a count of cents.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/typed_amount.h"

namespace controls {

// Pending operations.
enum CalcOperation : int {
  kCalcNone = 0,
  kCalcAdd = 1,
  kCalcSubtract = 2,
  kCalcMultiply = 3,
  kCalcDivide = 4,
  kCalcEquals = 5,
  kCalcPercent = 8,
};

class CalculatorEngine {
 public:
  // Appends digit 0..9; ignored when the entry already has 12 characters.
  void Digit(int digit);
  // The decimal key: appends the program-wide decimal separator (same
  // limit).
  void DecimalPoint();
  // Appends the mark "," or "." as typed (same limit): the entry is read as
  // the money fields read it, so "8.000,00" is eight thousand.
  void Mark(char mark);
  // An operation key: with a typed entry, combines result and entry by the
  // pending operation; then `op` becomes pending and the entry is emptied.
  // An entry that is no amount as every money field reads it
  // (foundation::ReadTypedAmount; a decimal separator at its end aside),
  // or one beyond what a field takes, is left as typed and nothing is
  // computed: false.
  bool Operation(int op);
  // "%": completes the pending operation, then takes the percentage; false
  // as Operation.
  bool Percent();
  // "C": the current value becomes the entry of a new calculation.
  void Clear();
  // "CL": everything back to the start.
  void ClearAll();

  // What the display shows.
  const std::string& Display() const { return display_; }
  const std::string& Entry() const { return entry_; }
  const std::string& ResultText() const { return result_; }
  int Pending() const { return pending_; }
  // The result text as a count of cents.
  int32_t ResultCents() const { return CentsFromResultText(result_); }
  // The typed entry read as an amount: what Operation refuses it as.
  foundation::TypedAmount ReadEntry() const;
  // False when the result is more than a money field takes.
  bool ResultFits() const { return ResultTextFits(result_); }

  // The leading decimal number of `text` ("-" allowed first; the number ends
  // at the second point or any other character); 0 for an empty text.
  static double ReadNumber(std::string_view text);
  // "%.2f" of `value` without trailing zeros and point ("38", "0.6");
  // "0" for a value that is not finite.
  static std::string FormatResult(double value);
  // The text with exactly two decimals, the point removed, as an integer;
  // limited to the 32-bit range; 0 for an empty text.
  static int32_t CentsFromResultText(std::string_view text);
  // True when CentsFromResultText reads `text` without limiting it.
  static bool ResultTextFits(std::string_view text);

 private:
  void Append(char c);

  std::string entry_;
  bool typing_ = false;
  std::string result_;
  int pending_ = kCalcNone;
  std::string display_ = "0";
};

}  // namespace controls
