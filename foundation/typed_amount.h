#pragma once
// Reading an amount a user typed: every money field and the amount search
// read typed money here, so one text means one figure everywhere, and a
// text that is no amount, or one beyond what a record holds, is told apart
// from an amount instead of being turned into another figure.

#include <cstdint>
#include <string_view>

namespace foundation {

struct TypedAmount {
  enum Result {
    kAmount,       // `cents` holds the amount
    kNotAmount,    // the text is none of the forms below
    kBeyondRange,  // an amount, but beyond what 32-bit cents hold
  };
  Result result = kNotAmount;
  int32_t cents = 0;  // 0 unless the result is kAmount

  bool IsAmount() const { return result == kAmount; }
};

// Reads `text` with the program-wide decimal separator (D, "," or ".";
// the other mark is O). Taken, blanks around it aside:
// - a whole part of plain digits ("8000") or grouped in threes by O or by
//   blanks, one of them throughout ("8.000", "1.234.567", "8 000");
// - then optionally D and one or two decimals (",50" alone too), or D and
//   "-" for whole units ("50,-", "1.000,-"); a text without D may write
//   its decimals or the "-" after one O ("8.50", ".50", "1 234.50");
// - an optional sign before it ("-8,00", "- 8,00", "+8,00");
// - `unit` before or after it, any case, with or without a blank ("8,00
//   EUR", "EUR 8,00", "8,00EUR"); "EUR", "Euro" and the euro sign name one
//   another. An empty `unit` takes none.
// An empty text is the amount 0. Anything else, a third decimal or a group
// of other than three digits above all ("8,000", "8.00.0", "1,000.50"), is
// kNotAmount; an amount outside -21.474.836,48 to 21.474.836,47 is
// kBeyondRange.
TypedAmount ReadTypedAmount(std::string_view text, std::string_view unit);

// The largest amount in cents a money field takes.
inline constexpr int32_t kLargestTypedAmount = INT32_MAX;

}  // namespace foundation
