#pragma once
// Reading a number a user typed into a percentage, decimal or whole-number
// field: the text is read as typed, or told apart as no number or as one
// outside what the field takes, instead of being turned into another
// figure. Money is read by ReadTypedAmount (typed_amount.h).

#include <cstdint>
#include <string_view>

namespace foundation {

struct TypedNumber {
  enum Result {
    kNumber,      // `value` holds the number
    kNotNumber,   // the text is none of the forms below
    kOutOfRange,  // a number, but outside the range the field takes
  };
  Result result = kNotNumber;
  int64_t value = 0;  // in hundredths or whole units; 0 unless kNumber

  bool IsNumber() const { return result == kNumber; }
};

// Reads `text` as a number with at most `decimals` (0 or 2) decimals, in
// hundredths when `decimals` is 2. Taken, blanks around it aside:
// - an optional sign ("-19", "+2,5", "- 3");
// - digits, then with `decimals` 2 optionally one decimal mark, "," or "."
//   whatever the program-wide separator, and one or two decimals ("19,5",
//   "7.25", ",5"); a mark without decimals counts as none ("7,");
// - `unit` after it, any case, with or without a blank ("19 %", "19%",
//   "12 MM"); an empty `unit` takes none.
// An empty text is 0. Anything else, a second mark, a third decimal that
// would be cut or a letter above all ("1,2,3", "19.0.0", "7,125", "19a"),
// is kNotNumber; a number outside `min` to `max` is kOutOfRange.
TypedNumber ReadTypedNumber(std::string_view text, int decimals, std::string_view unit, int64_t min,
                            int64_t max);

}  // namespace foundation
